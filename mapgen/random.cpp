/*
 * Steps mapgen's random generator and picks the seed for a run.
 */
#include "mapgen/random.h"

#include <cstdlib>
#include <ctime>

#include "common/numbers.h"

int next_random(random_generator& generator) {
  generator.state = generator.state * 1103515245u + 12345u;
  // From state 1 the new state is 1103527590, and 1103527590 / 65536 gives 16838.
  return static_cast<int>((generator.state / 65536u) % 32768u);
}

uint32_t clock_seed() {
  return static_cast<uint32_t>(time(nullptr)) & 0xFFFFu;
}

uint32_t seed_for_run() {
  const char* text = getenv("MAPGEN_SEED");
  int seed;
  if (text && scan_int(text, &seed)) return static_cast<uint32_t>(seed);
  return clock_seed();
}

#include "mapgen/random.h"

#include <cstdlib>
#include <ctime>

#include "common/numbers.h"

// Per thread: a training seeds the generator at its start and draws from it on its own thread
// only (the shuffles and the start values, never in the team), so that trainings on two threads
// at once draw what each would draw alone.
static thread_local uint32_t state = 1;

void seed_random(uint32_t seed) {
  state = seed;
}

int next_random() {
  state = state * 1103515245u + 12345u;
  return static_cast<int>((state / 65536u) % 32768u);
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

#include "mapgen/random.h"

#include <cstdlib>
#include <ctime>

#include "common/numbers.h"

static uint32_t state = 1;

void seed_random(uint32_t seed) {
  state = seed;
}

int next_random() {
  state = state * 1103515245u + 12345u;
  return static_cast<int>((state / 65536u) % 32768u);
}

uint32_t seed_for_run() {
  const char* text = getenv("MAPGEN_SEED");
  int seed;
  if (text && scan_int(text, &seed)) return static_cast<uint32_t>(seed);
  return static_cast<uint32_t>(time(nullptr)) & 0xFFFFu;
}

// The random generator of mapgen: the C standard's portable example, so that a run with a fixed
// seed is repeatable on every platform.
//   random_generator   the generator's state, seeded by setting it; each training holds its own
//   next_random        the next uniform integer from 0 to 32767
//   clock_seed         the low 16 bits of the time in seconds
//   seed_for_run       MAPGEN_SEED when it holds an integer, else clock_seed
#pragma once

#include <cstdint>

struct random_generator {
  uint32_t state = 1;
};

int next_random(random_generator& generator);
uint32_t clock_seed();
uint32_t seed_for_run();

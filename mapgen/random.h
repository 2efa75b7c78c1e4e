// The random generator of mapgen: the C standard's portable example, so that a run with a fixed
// seed is repeatable on every platform.
//   seed_random        sets the generator's state, the calling thread's own
//   next_random        the next uniform integer from 0 to 32767
//   clock_seed         the low 16 bits of the time in seconds
//   seed_for_run       MAPGEN_SEED when it holds an integer, else clock_seed
#pragma once

#include <cstdint>

void seed_random(uint32_t seed);
int next_random();
uint32_t clock_seed();
uint32_t seed_for_run();

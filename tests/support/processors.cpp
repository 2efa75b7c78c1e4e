/*
 * Walks the processor numbers upwards, so the n lowest in the set are kept.
 */
#include "tests/support/processors.h"

cpu_set_t first_processors(const cpu_set_t& all, int n) {
  cpu_set_t some;
  CPU_ZERO(&some);
  for (int cpu = 0; cpu < CPU_SETSIZE && n > 0; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &some);
      --n;
    }
  }
  return some;
}

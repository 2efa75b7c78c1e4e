// The processors a test or benchmark pins itself or a child to.
//   first_processors   the first n of the processors in all (fewer when all has fewer)
#pragma once

#include <sched.h>

cpu_set_t first_processors(const cpu_set_t& all, int n);

// Times the worker team's hand-off alone: run_parts with one part for every member of the team
// and a job that only marks its part done, in nanoseconds per hand-off, on teams of 2, 4, 8 and
// all the processors that this process may use (the first n of them; the team's threads
// inherit that set). Each figure is the median of several rounds of many hand-offs.
//   team_handoff [hand-offs per round]
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/worker_team.h"
#include "tests/support/processors.h"

namespace {

// One line per part, so that the parts do not share the line they write.
struct alignas(64) part_mark {
  unsigned long count = 0;
};

void mark_part(void* context, int part) {
  ++static_cast<part_mark*>(context)[part].count;
}

// Median nanoseconds per hand-off on a team of n, over `rounds` rounds.
double handoff_ns(int n, int per_round, int rounds) {
  worker_team team = start_team(n);
  std::vector<part_mark> marks(static_cast<size_t>(n));
  for (int i = 0; i < per_round; ++i) run_parts(team, n, mark_part, marks.data());  // warm-up
  std::vector<double> ns;
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < per_round; ++i) run_parts(team, n, mark_part, marks.data());
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    ns.push_back(took.count() / per_round);
  }
  bool complete = team.size == n;
  for (const part_mark& mark : marks)
    complete = complete && mark.count == 1ul * per_round * (rounds + 1);
  stop_team(team);
  if (!complete) {
    fprintf(stderr, "team of %d: a part did not run on every hand-off, or the team is short\n", n);
    exit(1);
  }
  std::sort(ns.begin(), ns.end());
  return ns[ns.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int per_round = argc > 1 ? atoi(argv[1]) : 20000;
  if (per_round < 1) per_round = 20000;
  const int rounds = 9;
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) {
    perror("sched_getaffinity");
    return 1;
  }
  int available = CPU_COUNT(&all);
  std::vector<int> sizes;
  for (int n : {2, 4, 8}) {
    if (n < available) sizes.push_back(n);
  }
  if (available >= 2) sizes.push_back(available);
  printf("hand-off of the worker team, median of %d rounds of %d:\n", rounds, per_round);
  printf("  %10s %14s\n", "processors", "ns/hand-off");
  for (int n : sizes) {
    cpu_set_t some = first_processors(all, n);
    if (sched_setaffinity(0, sizeof some, &some) != 0) {
      perror("sched_setaffinity");
      return 1;
    }
    printf("  %10d %14.0f\n", n, handoff_ns(n, per_round, rounds));
  }
  sched_setaffinity(0, sizeof all, &all);
  return 0;
}

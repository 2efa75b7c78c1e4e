#include "mapgen/way_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const int vectors_of_way[2] = {4, 16};
constexpr double us = 1e-6;

// A simulated machine: each way's time per vector in batch i, and a stop of the process that
// hits whichever way runs: stop seconds every period seconds of the run (none when 0).
struct machine {
  const char* name;
  std::function<double(int way, int batch)> per_vector;
  double period = 0, stop = 0;
};

struct simulated_run {
  std::vector<int> ways;  // the way of each batch
  double seconds = 0;
  long long vectors = 0;
};

// batches from batch first on, by the choice or (fixed 0 or 1) always one way.
simulated_run simulate(way_timing& t, const machine& m, int batches, int first = 0,
                       int fixed = -1) {
  simulated_run run;
  for (int i = first; i < first + batches; ++i) {
    int way = fixed >= 0 ? fixed : choose_way(t, 50, 2, vectors_of_way);
    double seconds = m.per_vector(way, i) * vectors_of_way[way];
    if (m.period > 0 && static_cast<long long>((run.seconds + seconds) / m.period) >
                            static_cast<long long>(run.seconds / m.period)) {
      seconds += m.stop;
    }
    if (fixed < 0) note_way_time(t, way, seconds, vectors_of_way[way]);
    run.ways.push_back(way);
    run.seconds += seconds;
    run.vectors += vectors_of_way[way];
  }
  return run;
}

double per_vector(const simulated_run& run) {
  return run.seconds / static_cast<double>(run.vectors);
}

double share_on_team(const simulated_run& run, size_t from = 0) {
  int team = 0;
  for (size_t i = from; i < run.ways.size(); ++i) team += run.ways[i];
  return static_cast<double>(team) / static_cast<double>(run.ways.size() - from);
}

}  // namespace

// The machines a run may meet: the choice runs about as fast as the faster way alone would,
// and that way runs most batches. A team held up in every fourth batch is slower than its usual
// batch says; stops of the whole process, whichever way runs, leave the faster way faster.
TEST(WayChoice, TheFasterWayRunsNearlyEveryBatch) {
  const machine machines[] = {
      {"quiet, team eight times faster", [](int way, int) { return way ? 1 * us : 8 * us; }},
      {"busy, team twice as slow", [](int way, int) { return way ? 4 * us : 2 * us; }},
      {"team held up every fourth batch",
       [](int way, int i) { return way ? (i % 4 == 0 ? 300 * us : 0.5 * us) : 2 * us; }},
      {"stopped 1 ms in every 10, whichever way",
       [](int way, int) { return way ? 4 * us : 1 * us; }, 0.01, 0.001},
  };
  for (const machine& m : machines) {
    SCOPED_TRACE(m.name);
    way_timing t;
    simulated_run run = simulate(t, m, 20000);
    double alone = per_vector(simulate(t, m, 20000, 0, 0));
    double team = per_vector(simulate(t, m, 20000, 0, 1));
    EXPECT_LT(per_vector(run), 1.1 * std::min(alone, team));
    if (team < alone) {
      EXPECT_GT(share_on_team(run, 100), 0.9);
    } else {
      EXPECT_LT(share_on_team(run, 100), 0.4);
    }
  }
}

// The load changes during the run: the team is faster, then held up for a while, then faster
// again. The choice follows within a few batches when the team slows down, and comes back to
// the team once it is faster again, while the thread alone has run for a bounded time only.
TEST(WayChoice, TheChoiceFollowsTheLoadAsItChanges) {
  way_timing t;
  machine quiet{"quiet", [](int way, int) { return way ? 1 * us : 8 * us; }};
  machine busy{"busy", [](int way, int i) { return way ? (i % 2 ? 400 * us : 1 * us) : 8 * us; }};
  simulated_run before = simulate(t, quiet, 2000);
  EXPECT_EQ(before.ways.back(), 1);
  simulated_run held = simulate(t, busy, 2000, 2000);
  int switched = 0;
  while (switched < 2000 && held.ways[switched] == 1) ++switched;
  EXPECT_LE(switched, 8) << "batches on the held-up team";
  EXPECT_LT(share_on_team(held, 8), 0.1);
  simulated_run after = simulate(t, quiet, 100000, 4000);
  int back = 0;
  while (back < 100000 && after.ways[back] == 0) ++back;
  EXPECT_LT(back, 100000) << "never back on the team";
  // Alone for at most about probe_share times what a probe of the held-up team cost.
  EXPECT_LT(back * 8 * us * 4, 16 * 9 * 16 * 400 * us * 1.5);
  EXPECT_GT(share_on_team(after, static_cast<size_t>(back)), 0.95);
}

// A new map size starts the timing afresh: both ways are timed before either is chosen.
TEST(WayChoice, ANewMapSizeTimesBothWaysAgain) {
  way_timing t;
  simulate(t, machine{"quiet", [](int way, int) { return way ? 1 * us : 8 * us; }}, 500);
  EXPECT_GT(way_estimate(t, 1), 0);
  int ways_seen[2] = {};
  for (int i = 0; i < 20; ++i) {
    int way = choose_way(t, 51, 2, vectors_of_way);
    ++ways_seen[way];
    note_way_time(t, way, 1e-5, vectors_of_way[way]);
  }
  EXPECT_GE(ways_seen[0], 9);
  EXPECT_GE(ways_seen[1], 9);
}

// Of three ways, the team of middle size is the fastest: the choice settles on it, and times the
// other two in turn.
TEST(WayChoice, ASmallerTeamWhenItIsFaster) {
  const int vectors[3] = {4, 16, 16};
  const double per_vector[3] = {8 * us, 2 * us, 5 * us};
  way_timing t;
  int runs[3] = {};
  double seconds = 0;
  for (int i = 0; i < 20000; ++i) {
    int way = choose_way(t, 50, 3, vectors);
    ++runs[way];
    seconds += per_vector[way] * vectors[way];
    note_way_time(t, way, per_vector[way] * vectors[way], vectors[way]);
  }
  EXPECT_GT(runs[1], 0.9 * 20000);
  EXPECT_GT(runs[0], 9);
  EXPECT_GT(runs[2], 9);
  long long all = 4LL * runs[0] + 16LL * (runs[1] + runs[2]);
  EXPECT_LT(seconds / static_cast<double>(all), 1.15 * per_vector[1]);
}

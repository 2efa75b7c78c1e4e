#include "mapgen/way_choice.h"

#include <algorithm>

namespace {

// Batches of a probe: the first is left out, as the caches still hold what the other way left
// there, and the next fill half the window.
constexpr int probe_batches = 1 + way_window / 2;
// The way in use runs at least this many times as long as a probe of another costs.
constexpr double probe_share = 16;

int known(const way_timing& t, int way) {
  return std::min(t.recorded[way], way_window);
}

int start_probe(way_timing& t, int way) {
  t.probing = way;
  t.probe_left = probe_batches;
  t.recorded[way] = 0;
  t.last_probed = way;
  return way;
}

}  // namespace

double way_estimate(const way_timing& t, int way) {
  int n = known(t, way);
  if (n < way_window / 2) return 0;
  double times[way_window];
  std::copy(t.recent[way], t.recent[way] + n, times);
  if (way > 0) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += times[i];
    return sum / n;
  }
  std::nth_element(times, times + n / 2, times + n);
  return times[n / 2];
}

int choose_way(way_timing& t, int map_size, int ways, const int* vectors) {
  if (t.size != map_size || t.ways != ways) {
    t = way_timing{};
    t.size = map_size;
    t.ways = ways;
  }
  if (t.probing >= 0) return t.probing;
  double estimates[most_ways];
  int fastest = 0;
  for (int way = 0; way < ways; ++way) {
    estimates[way] = way_estimate(t, way);
    if (estimates[way] == 0) return start_probe(t, way);
    if (estimates[way] < estimates[fastest]) fastest = way;
  }
  if (ways == 1) return 0;
  // The other ways in turn.
  int other = t.last_probed;
  do {
    other = (other + 1) % ways;
  } while (other == fastest);
  double probe_cost = probe_batches * estimates[other] * vectors[other];
  if (t.since_probe < probe_share * probe_cost) return fastest;
  t.since_probe = 0;
  return start_probe(t, other);
}

void note_way_time(way_timing& t, int way, double seconds, int count) {
  bool probe = t.probing == way;
  if (probe && t.probe_left-- == probe_batches) return;
  if (probe && t.probe_left == 0) t.probing = -1;
  if (!probe) t.since_probe += seconds;
  t.recent[way][t.recorded[way] % way_window] = seconds / count;
  ++t.recorded[way];
}

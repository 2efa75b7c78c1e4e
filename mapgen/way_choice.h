// The choice between the ways of running a batch of the training, this thread alone (way 0) or
// the team with more members the higher the way, made again and again as the epochs run, so
// that it follows the load of the machine. The way in use is timed batch by batch; each other
// way in turn is timed again for a few batches whenever the time spent since the last such
// timing is large beside what those batches cost. A way's time per vector is the median of its
// latest batches alone, the mean on a team: a team's batch waits for its slowest member, and a
// team held up by a busy machine now and then is slower in all than its usual batch says. So a
// team gives way to a smaller one or to one thread within a few batches, and takes over again
// once it is faster.
//   choose_way      the way of the next batch, of ways ways (1 .. most_ways); vectors[w] is how
//                   many vectors a batch of way w takes
//   note_way_time   the seconds that a batch of count vectors took in that way
//   way_estimate    the time per vector of a way, 0 while it is not yet known
// A new map size, or another number of ways, starts the timing afresh.
#pragma once

constexpr int way_window = 16;  // latest batches of each way that count
constexpr int most_ways = 12;

struct way_timing {
  int size = 0;  // the map's size that the times belong to
  int ways = 0;
  double recent[most_ways][way_window] = {};
  int recorded[most_ways] = {};  // batches recorded of each way since its times were cleared
  double since_probe = 0;
  int probing = -1;  // the way timed again now, -1 for none
  int probe_left = 0;
  int last_probed = 0;
};

int choose_way(way_timing& t, int map_size, int ways, const int* vectors);
void note_way_time(way_timing& t, int way, double seconds, int count);
double way_estimate(const way_timing& t, int way);

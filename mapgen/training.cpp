#include "mapgen/training.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "common/allocation.h"
#include "common/call_control.h"
#include "common/vector_file.h"
#include "mapgen/batch_winners.h"
#include "mapgen/random.h"
#include "mapgen/winner_search.h"

void shuffle_vectors(vector_table& table, random_generator& random) {
  for (int i = table.count - 1; i >= 2; --i) {
    int j = next_random(random) % i;
    std::swap(table.entries[i], table.entries[j]);
  }
}

typedef float float2 __attribute__((vector_size(8)));
typedef double double2 __attribute__((vector_size(16)));

// The cells of rows x_first .. x_last in the neighbourhood of (wx, wy) moved towards v.
static void move_rows(som_map& map, int wx, int wy, const float* v, float a, int x_first,
                      int x_last) {
  int y_first = std::max(wy - 1, 1), y_last = std::min(wy + 1, map.size);
  double fy[3];
  for (int y = y_first; y <= y_last; ++y) fy[y - y_first] = y == wy ? 1 : neighbour_factor;
  x_first = std::max({wx - 1, 1, x_first});
  x_last = std::min({wx + 1, map.size, x_last});
  // The cells lie in a plane of their own for each component, too far apart for the
  // processor to fetch them ahead by itself: asked for all at once, they arrive side by side.
  for (int k = 0; k < map.length; ++k) {
    for (int x = x_first; x <= x_last; ++x) __builtin_prefetch(&cell_value(map, x, y_first, k), 1);
  }
  // Component by component, the cells of a row side by side in the plane, two at a time.
  int cells = y_last - y_first + 1;
  double2 fy2 = {fy[0], fy[1]};
  for (int k = 0; k < map.length; ++k) {
    double component = v[k];
    for (int x = x_first; x <= x_last; ++x) {
      double fx = x == wx ? 1 : neighbour_factor;
      float* m = &cell_value(map, x, y_first, k);
      int i = 0;
      if (cells >= 2) {
        float2 pair;
        memcpy(&pair, m, sizeof pair);
        double2 wide = __builtin_convertvector(pair, double2);
        pair = __builtin_convertvector(moved_toward(wide, component, a, fx, fy2), float2);
        memcpy(m, &pair, sizeof pair);
        i = 2;
      }
      for (; i < cells; ++i) {
        m[i] = static_cast<float>(moved_toward(static_cast<double>(m[i]), component, a, fx, fy[i]));
      }
    }
  }
}

void update_neighbourhood(som_map& map, int wx, int wy, const float* v, float a) {
  move_rows(map, wx, wy, v, a, 1, map.size);
}

// Vectors a batch on the team takes: enough that a hand-off is small beside the parts' work,
// few enough that the winners' bounds stay tight.
constexpr int team_batch_vectors = 16;
static_assert(team_batch_vectors <= most_batch_vectors);

// The team measures one batch while the caller takes the winners of the batch before it.
constexpr int team_buffers = 2;

static int batch_room_vectors(const worker_team& team) {
  return team.size > 1 ? team_buffers * team_batch_vectors : batch_vectors;
}

// Floats of one vector's distances: its cells' and its rows' least, rounded up to whole cache
// lines, so that the parts of a team that write the rows of two vectors, or two rows of one,
// never write one line.
constexpr size_t line_floats = 64 / sizeof(float);

static size_t distance_floats(const som_map& map) {
  return (map.plane_size + map.final_size + line_floats - 1) / line_floats * line_floats;
}

void make_training_room(training_room& room, const som_map& map, const worker_team& team) {
  size_t floats = distance_floats(map);
  size_t vectors = static_cast<size_t>(batch_room_vectors(team));
  if (floats > (SIZE_MAX - line_floats) / vectors) out_of_memory();
  room.block = checked_array<float>(vectors * floats + line_floats);
  uintptr_t start = reinterpret_cast<uintptr_t>(room.block);
  room.distances = room.block + (line_floats - start / sizeof(float) % line_floats) % line_floats;
  if (team.size > 1) make_batch_room(room.batch, map);
}

void free_training_room(training_room& room) {
  free(room.block);
  free_batch_room(room.batch);
  room = training_room{};
}

namespace {

// A batch measured on the team whose winners are still to be taken.
struct measured_batch {
  int first = 0, count = 0;
  int buffer = 0;
};

struct epoch_state {
  som_map* map = nullptr;
  vector_table* table = nullptr;
  float a = 0;
  worker_team* team = nullptr;
  training_room* room = nullptr;
  void (*no_winner)(const vector_entry&) = nullptr;
  cell_distances distances[team_buffers][team_batch_vectors];
  // The last batch whose winners were taken from the team's distances: the map owes its
  // updates while owed is set.
  batch_state batch;
  bool owed = false;
  bool pending = false;  // a batch measured, its winners not taken
  measured_batch measured;
  int next_buffer = 0;
  int caller_rows = -1;  // rows that the caller measures beside the winners; -1 not yet set
};

// The distances of count vectors to the cells of rows x_first .. x_last, columns y_first ..
// y_last, batch_vectors at a time.
void measure_cells(const som_map& map, const float* const* vectors, int count, int x_first,
                   int x_last, int y_first, int y_last, const cell_distances* out) {
  for (int b = 0; b < count; b += batch_vectors) {
    batch_distances(map, vectors + b, std::min(batch_vectors, count - b), x_first, x_last, y_first,
                    y_last, out + b);
  }
}

void batch_vectors_of(const epoch_state& e, int first, int count, const float** vectors) {
  for (int b = 0; b < count; ++b) vectors[b] = e.table->entries[first + b].values;
}

// Rows of the map a part of the team measures at least, so that a part is worth handing out.
constexpr int rows_per_part = 4;

int team_parts(const epoch_state& e) {
  return std::max(1, std::min(e.team->size, e.map->size / rows_per_part));
}

// One job of the team: its parts measure a batch against their rows (none when count is 0),
// then, once the caller has taken the winners of the batch before and published them, make
// those winners' updates in their rows and measure the batch again against the cells that the
// updates moved, so that its distances are those to the map with the updates. Part 0, the
// caller's, holds caller_rows rows, the other parts share the rest.
struct team_batch {
  epoch_state* e;
  const float* const* vectors;
  int count;
  const cell_distances* out;
  int parts;
  int caller_rows;
  std::atomic<bool> published{false};
};

void part_rows(const team_batch& t, int part, int* first, int* last) {
  int size = t.e->map->size;
  if (part == 0) {
    *first = 1;
    *last = t.caller_rows;
    return;
  }
  long long rest = size - t.caller_rows;
  *first = t.caller_rows + 1 + static_cast<int>(rest * (part - 1) / (t.parts - 1));
  *last = t.caller_rows + static_cast<int>(rest * part / (t.parts - 1));
}

// Each cell is written and measured only by the thread that owns its row, where it is at hand.
void batch_part(void* context, int part) {
  team_batch& t = *static_cast<team_batch*>(context);
  const epoch_state& e = *t.e;
  som_map& map = *e.map;
  int first, last;
  part_rows(t, part, &first, &last);
  if (first > last) return;
  measure_cells(map, t.vectors, t.count, first, last, 1, map.size, t.out);
  for (int spin = 0; !t.published.load(std::memory_order_acquire); ++spin) {
    if (spin % 1024 == 1023) std::this_thread::yield();
  }
  for (int u = 0; e.owed && u < e.batch.update_count; ++u) {
    const batch_update& owed = e.batch.updates[u];
    move_rows(map, owed.x, owed.y, owed.v, e.a, first, last);
  }
  for (int u = 0; e.owed && t.count > 0 && u < e.batch.update_count; ++u) {
    const batch_update& owed = e.batch.updates[u];
    int x_first = std::max(owed.x - 1, first), x_last = std::min(owed.x + 1, last);
    if (x_first > x_last) continue;
    measure_cells(map, t.vectors, t.count, x_first, x_last, std::max(owed.y - 1, 1),
                  std::min(owed.y + 1, map.size), t.out);
  }
}

// The winners of the batch measured last, one after the other from its distances
// (batch_winners.h); the map owes their updates from now on.
void take_measured(epoch_state& e) {
  const measured_batch& m = e.measured;
  start_batch(e.batch, *e.map, e.a, e.room->batch);
  for (int b = 0; b < m.count; ++b) {
    const float* v = e.table->entries[m.first + b].values;
    winner w = next_batch_winner(e.batch, e.distances[m.buffer][b], v);
    if (!w.found) e.no_winner(e.table->entries[m.first + b]);
    note_batch_update(e.batch, e.distances[m.buffer][b], w, v);
  }
  end_batch(e.batch);
  e.pending = false;
  e.owed = true;
}

// One job of the team with one hand-off: the parts measure vectors first .. first + count - 1
// (none when count is 0) while this thread takes the winners of the batch measured before;
// then the parts make those winners' updates. The caller's share of the rows follows its
// share of the time: more when it waits for the parts, fewer when they wait for it.
void team_step(epoch_state& e, int first, int count) {
  const float* vectors[team_batch_vectors];
  batch_vectors_of(e, first, count, vectors);
  int parts = team_parts(e);
  int equal_share = e.map->size / parts;
  if (e.caller_rows < 0 || e.caller_rows > equal_share) e.caller_rows = equal_share;
  if (parts == 1) e.caller_rows = e.map->size;
  int buffer = e.next_buffer;
  team_batch t{&e, vectors, count, e.distances[buffer], parts, e.caller_rows};
  start_parts(*e.team, parts, batch_part, &t);
  bool taking = e.pending;
  try {
    if (taking) take_measured(e);
  } catch (...) {
    // A vector without a winner ends the run: the parts finish with no updates to make, and
    // no part is left running on this job.
    e.owed = false;
    t.published.store(true, std::memory_order_release);
    finish_parts(*e.team);
    throw;
  }
  t.published.store(true, std::memory_order_release);
  batch_part(&t, 0);
  auto caller_done = std::chrono::steady_clock::now();
  finish_parts(*e.team);
  auto all_done = std::chrono::steady_clock::now();
  e.owed = false;
  if (count > 0) {
    e.pending = true;
    e.measured = measured_batch{first, count, buffer};
    e.next_buffer = (buffer + 1) % team_buffers;
  }
  if (parts > 1) {
    bool caller_waited = all_done - caller_done > std::chrono::microseconds(2);
    e.caller_rows += caller_waited ? 1 : -1;
    e.caller_rows = std::clamp(e.caller_rows, 0, equal_share);
  }
}

// The batch measured on the team, if any, taken, and its updates made in the map.
void drain(epoch_state& e) {
  if (e.pending) take_measured(e);
  if (e.owed) team_step(e, 0, 0);
}

// Vectors first .. first + count - 1 in one batch on this thread: the batch measured, then the
// vectors taken in order, each with its winner and its update; the distances of the later
// vectors to the cells that an update moves are measured again, so that each winner is that of
// a search after the updates before it.
void train_batch(epoch_state& e, int first, int count) {
  drain(e);
  som_map& map = *e.map;
  const float* vectors[batch_vectors];
  batch_vectors_of(e, first, count, vectors);
  cell_distances* distances = e.distances[0];
  measure_cells(map, vectors, count, 1, map.size, 1, map.size, distances);
  for (int b = 0; b < count; ++b) {
    winner w = least_distance(map, distances[b]);
    if (!w.found) e.no_winner(e.table->entries[first + b]);
    update_neighbourhood(map, w.x, w.y, vectors[b], e.a);
    int x_first = std::max(w.x - 1, 1), x_last = std::min(w.x + 1, map.size);
    int y_first = std::max(w.y - 1, 1), y_last = std::min(w.y + 1, map.size);
    for (int later = b + 1; later < count; ++later) {
      vector_distances(map, vectors[later], x_first, x_last, y_first, y_last, distances[later]);
    }
  }
}

// Batches of an epoch run each way, the first of each left out of the timing (the caches
// still hold what the other way left there), before the faster way is kept; and the epochs
// that then keep it at most, while the map keeps its size.
constexpr int timed_batches = 8;
constexpr int epochs_per_timing = 10;

}  // namespace

void train_epoch(som_map& map, vector_table& table, float a, worker_team& team, training_room& room,
                 void (*no_winner)(const vector_entry&), batch_way way) {
  epoch_state e;
  e.map = &map;
  e.table = &table;
  e.a = a;
  e.team = &team;
  e.room = &room;
  e.no_winner = no_winner;
  int buffers = team.size > 1 ? team_buffers : 1;
  int vectors = team.size > 1 ? team_batch_vectors : batch_vectors;
  for (int buffer = 0; buffer < buffers; ++buffer) {
    for (int b = 0; b < vectors; ++b) {
      cell_distances& d = e.distances[buffer][b];
      d.cells = room.distances + (buffer * vectors + b) * distance_floats(map);
      d.row_least = d.cells + map.plane_size;
    }
  }
  bool may_share = team.size > 1 && way != batch_way::one_thread &&
                   (way == batch_way::team ||
                    (map.size * map.size >= shared_search_cells && map.size / rows_per_part >= 2));
  bool timed_choice = may_share && way == batch_way::timed;
  bool timing_epoch = timed_choice && (room.timed_size != map.size ||
                                       room.epochs_since_timing >= epochs_per_timing);
  // In a timed epoch the first timed_batches batches run on this thread, the next as many on
  // the team; the faster way runs the rest, and the next epochs.
  std::chrono::steady_clock::duration timed[2] = {};
  long long timed_vectors[2] = {};
  for (int first = 0, batch = 0, count = 0; first < table.count; first += count, ++batch) {
    poll_cancel();
    bool timing = timing_epoch && batch < 2 * timed_batches;
    if (timing_epoch && batch == 2 * timed_batches) {
      room.team_faster = timed[1] * timed_vectors[0] < timed[0] * timed_vectors[1];
    }
    bool share =
        may_share && (!timed_choice || (timing ? batch >= timed_batches : room.team_faster));
    count = std::min(share ? team_batch_vectors : batch_vectors, table.count - first);
    auto start = std::chrono::steady_clock::now();
    if (share) {
      team_step(e, first, count);
    } else {
      train_batch(e, first, count);
    }
    if (timing && batch % timed_batches > 0) {
      timed[share] += std::chrono::steady_clock::now() - start;
      timed_vectors[share] += count;
    }
  }
  drain(e);
  if (timing_epoch) {
    room.timed_size = map.size;
    room.epochs_since_timing = 0;
  } else if (timed_choice) {
    ++room.epochs_since_timing;
  }
}

#include "mapgen/training.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/allocation.h"
#include "common/vector_file.h"
#include "mapgen/batch_winners.h"
#include "mapgen/random.h"
#include "mapgen/winner_search.h"

void shuffle_vectors(vector_table& table) {
  for (int i = table.count - 1; i >= 2; --i) {
    int j = next_random() % i;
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

static int batch_capacity(const worker_team& team) {
  return team.size > 1 ? team_batch_vectors : batch_vectors;
}

training_room make_training_room(const som_map& map, const worker_team& team) {
  training_room room;
  size_t floats = map.plane_size + map.final_size;
  size_t vectors = static_cast<size_t>(batch_capacity(team));
  if (floats > SIZE_MAX / vectors) out_of_memory();
  room.distances = checked_array<float>(vectors * floats);
  if (team.size > 1) room.batch = make_batch_room(map);
  return room;
}

void free_training_room(training_room& room) {
  free(room.distances);
  free_batch_room(room.batch);
  room = training_room{};
}

namespace {

struct epoch_state {
  som_map* map = nullptr;
  vector_table* table = nullptr;
  float a = 0;
  worker_team* team = nullptr;
  training_room* room = nullptr;
  void (*no_winner)(const vector_entry&) = nullptr;
  cell_distances distances[team_batch_vectors];
  // The last batch on the team, whose updates the map owes while owed is set.
  batch_state batch;
  bool owed = false;
};

// The distances of count vectors to the cells of rows x_first .. x_last, batch_vectors at a
// time.
void measure_rows(const som_map& map, const float* const* vectors, int count, int x_first,
                  int x_last, const cell_distances* out) {
  for (int b = 0; b < count; b += batch_vectors) {
    batch_distances(map, vectors + b, std::min(batch_vectors, count - b), x_first, x_last, out + b);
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

struct team_batch {
  epoch_state* e;
  const float* const* vectors;
  int count;
  int parts;
};

// A part of the team makes the updates that the map owes in its rows and measures the batch
// against them: each cell is written and measured only by the thread that owns its row, where
// it is at hand.
void batch_part(void* context, int part) {
  const team_batch& t = *static_cast<team_batch*>(context);
  const epoch_state& e = *t.e;
  som_map& map = *e.map;
  int first = 1 + static_cast<int>(static_cast<long long>(map.size) * part / t.parts);
  int last = static_cast<int>(static_cast<long long>(map.size) * (part + 1) / t.parts);
  for (int u = 0; e.owed && u < e.batch.update_count; ++u) {
    const batch_update& owed = e.batch.updates[u];
    move_rows(map, owed.x, owed.y, owed.v, e.a, first, last);
  }
  measure_rows(map, t.vectors, t.count, first, last, e.distances);
}

// The updates that the map owes, made by the parts of the team in their rows.
void pay(epoch_state& e) {
  if (!e.owed) return;
  team_batch t{&e, nullptr, 0, team_parts(e)};
  run_parts(*e.team, t.parts, batch_part, &t);
  e.owed = false;
}

// Vectors first .. first + count - 1 in one batch on this thread: the batch measured, then the
// vectors taken in order, each with its winner and its update; the distances of the later
// vectors to the cells that an update moves are measured again, so that each winner is that of
// a search after the updates before it.
void train_batch(epoch_state& e, int first, int count) {
  pay(e);
  som_map& map = *e.map;
  const float* vectors[team_batch_vectors];
  batch_vectors_of(e, first, count, vectors);
  measure_rows(map, vectors, count, 1, map.size, e.distances);
  for (int b = 0; b < count; ++b) {
    winner w = least_distance(map, e.distances[b]);
    if (!w.found) e.no_winner(e.table->entries[first + b]);
    update_neighbourhood(map, w.x, w.y, vectors[b], e.a);
    int x_first = std::max(w.x - 1, 1), x_last = std::min(w.x + 1, map.size);
    int y_first = std::max(w.y - 1, 1), y_last = std::min(w.y + 1, map.size);
    for (int later = b + 1; later < count; ++later) {
      vector_distances(map, vectors[later], x_first, x_last, y_first, y_last, e.distances[later]);
    }
  }
}

// The same on the team, with one hand-off: each part makes the updates that the map owes in
// its rows and measures the whole batch against them; then this thread takes the vectors in
// order, the winners from those distances (batch_winners.h), and the map owes their updates.
void train_batch_on_team(epoch_state& e, int first, int count) {
  const float* vectors[team_batch_vectors];
  batch_vectors_of(e, first, count, vectors);
  team_batch t{&e, vectors, count, team_parts(e)};
  run_parts(*e.team, t.parts, batch_part, &t);
  start_batch(e.batch, *e.map, e.a, e.room->batch);
  for (int b = 0; b < count; ++b) {
    winner w = next_batch_winner(e.batch, e.distances[b], vectors[b]);
    if (!w.found) e.no_winner(e.table->entries[first + b]);
    note_batch_update(e.batch, e.distances[b], w, vectors[b]);
  }
  end_batch(e.batch);
  e.owed = true;
}

// Batches of an epoch timed each way before the faster way is kept.
constexpr int timed_batches = 8;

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
  for (int b = 0; b < batch_capacity(team); ++b) {
    e.distances[b].cells = room.distances + b * (map.plane_size + map.final_size);
    e.distances[b].row_least = e.distances[b].cells + map.plane_size;
  }
  bool may_share = team.size > 1 && way != batch_way::one_thread &&
                   (way == batch_way::team ||
                    (map.size * map.size >= shared_search_cells && map.size / rows_per_part >= 2));
  bool timed_choice = may_share && way == batch_way::timed;
  // On this thread, on the team: the time of the timed batches and their vectors.
  std::chrono::steady_clock::duration timed[2] = {};
  long long timed_vectors[2] = {};
  for (int first = 0, batch = 0, count = 0; first < table.count; first += count, ++batch) {
    bool timing = timed_choice && batch < 2 * timed_batches;
    bool share =
        may_share &&
        (!timed_choice ||
         (timing ? batch % 2 == 1 : timed[1] * timed_vectors[0] < timed[0] * timed_vectors[1]));
    count = std::min(share ? team_batch_vectors : batch_vectors, table.count - first);
    auto start = std::chrono::steady_clock::now();
    if (share) {
      train_batch_on_team(e, first, count);
    } else {
      train_batch(e, first, count);
    }
    if (timing) {
      timed[share] += std::chrono::steady_clock::now() - start;
      timed_vectors[share] += count;
    }
  }
  pay(e);
}

#include "mapgen/training.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/allocation.h"
#include "common/call_control.h"
#include "common/vector_file.h"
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
  const double side = 0.6;
  int y_first = std::max(wy - 1, 1), y_last = std::min(wy + 1, map.size);
  double fy[3];
  for (int y = y_first; y <= y_last; ++y) fy[y - y_first] = y == wy ? 1 : side;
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
      double fx = x == wx ? 1 : side;
      float* m = &cell_value(map, x, y_first, k);
      int i = 0;
      if (cells >= 2) {
        float2 pair;
        memcpy(&pair, m, sizeof pair);
        double2 wide = __builtin_convertvector(pair, double2);
        pair = __builtin_convertvector(wide + ((component - wide) * a) * fx * fy2, float2);
        memcpy(m, &pair, sizeof pair);
        i = 2;
      }
      for (; i < cells; ++i) {
        m[i] = static_cast<float>(m[i] + ((component - m[i]) * a) * fx * fy[i]);
      }
    }
  }
}

void update_neighbourhood(som_map& map, int wx, int wy, const float* v, float a) {
  move_rows(map, wx, wy, v, a, 1, map.size);
}

float* batch_storage(const som_map& map) {
  size_t floats = map.plane_size + map.final_size;
  if (floats > SIZE_MAX / batch_vectors) out_of_memory();
  return checked_array<float>(batch_vectors * floats);
}

namespace {

// The update that a vector's winner still owes the map.
struct owed_update {
  const float* v = nullptr;  // none owed
  int x = 0, y = 0;
};

struct epoch_state {
  som_map* map;
  vector_table* table;
  float a;
  worker_team* team;
  cell_distances distances[batch_vectors];
  void (*no_winner)(const vector_entry&);
  owed_update owed;
};

void pay(epoch_state& e) {
  if (e.owed.v) update_neighbourhood(*e.map, e.owed.x, e.owed.y, e.owed.v, e.a);
  e.owed = owed_update{};
}

// Vectors first .. first + count - 1 in one batch on this thread.
void train_batch(epoch_state& e, int first, int count) {
  som_map& map = *e.map;
  pay(e);
  const float* vectors[batch_vectors];
  for (int b = 0; b < count; ++b) vectors[b] = e.table->entries[first + b].values;
  batch_distances(map, vectors, count, 1, map.size, e.distances);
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

// Rows of the map a part of the team searches at least, so that a part is worth handing out.
constexpr int rows_per_part = 4;

// Parts of the team at most, so that their winners fit a table on the stack.
constexpr int most_parts = 64;

struct alignas(64) part_winner {
  winner found;  // a line of its own: each thread writes one
};

struct team_step {
  epoch_state* e;
  const float* v;
  int parts;
  part_winner* found;
};

// A part of the team first makes the update owed in its rows, then measures v's distances to
// them and finds their winner: every cell is written only by the thread that searches it,
// where it is at hand.
void step_part(void* context, int part) {
  team_step& s = *static_cast<team_step*>(context);
  som_map& map = *s.e->map;
  int first = 1 + static_cast<int>(static_cast<long long>(map.size) * part / s.parts);
  int last = static_cast<int>(static_cast<long long>(map.size) * (part + 1) / s.parts);
  const owed_update& owed = s.e->owed;
  if (owed.v) move_rows(map, owed.x, owed.y, owed.v, s.e->a, first, last);
  vector_distances(map, s.v, first, last, 1, map.size, s.e->distances[0]);
  s.found[part].found = least_distance(map, s.e->distances[0], first, last);
}

// Vectors first .. first + count - 1 one after the other on the team; the last one's update
// stays owed.
void train_on_team(epoch_state& e, int first, int count) {
  int parts = std::min({e.team->size, e.map->size / rows_per_part, most_parts});
  part_winner found[most_parts];
  for (int i = first; i < first + count; ++i) {
    team_step step{&e, e.table->entries[i].values, parts, found};
    run_parts(*e.team, parts, step_part, &step);
    winner w = found[0].found;
    for (int part = 1; part < parts; ++part) w = earlier_winner(w, found[part].found);
    if (!w.found) e.no_winner(e.table->entries[i]);
    e.owed = owed_update{step.v, w.x, w.y};
  }
}

// Batches of an epoch timed each way before the faster way is kept.
constexpr int timed_batches = 8;

}  // namespace

void train_epoch(som_map& map, vector_table& table, float a, worker_team& team, float* storage,
                 void (*no_winner)(const vector_entry&)) {
  epoch_state e{&map, &table, a, &team, {}, no_winner, {}};
  for (int b = 0; b < batch_vectors; ++b) {
    e.distances[b].cells = storage + b * (map.plane_size + map.final_size);
    e.distances[b].row_least = e.distances[b].cells + map.plane_size;
  }
  bool may_share =
      team.size > 1 && map.size * map.size >= shared_search_cells && map.size / rows_per_part >= 2;
  std::chrono::steady_clock::duration timed[2] = {};  // on this thread, on the team
  for (int first = 0, batch = 0; first < table.count; first += batch_vectors, ++batch) {
    poll_cancel();
    bool timing = may_share && batch < 2 * timed_batches;
    bool share = may_share && (timing ? batch % 2 == 1 : timed[1] < timed[0]);
    auto start = std::chrono::steady_clock::now();
    int count = std::min(batch_vectors, table.count - first);
    if (share) {
      train_on_team(e, first, count);
    } else {
      train_batch(e, first, count);
    }
    if (timing) timed[share] += std::chrono::steady_clock::now() - start;
  }
  pay(e);
}

// The scheduling of an epoch: its batches, on this thread alone or on the team, the timing that
// chooses between the two, and the team's hand-off. The rules of the epoch itself are
// training.cpp's.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "common/allocation.h"
#include "common/call_control.h"
#include "common/vector_file.h"
#include "mapgen/batch_winners.h"
#include "mapgen/training.h"
#include "mapgen/training_steps.h"
#include "mapgen/way_choice.h"
#include "mapgen/winner_search.h"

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
// lines, so that the members of a team that write the rows of two vectors, or two rows of one,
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

// A team's batch is measured in pieces of a few rows each, taken by whichever member is free.
constexpr int most_pieces = 256;
constexpr int pieces_per_part = 4;
constexpr int rows_per_piece = 2;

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
  // The number of the team's last job, and per piece the last job whose batch the piece has
  // measured.
  int job = 0;
  std::atomic<int> piece_measured[most_pieces] = {};
};

void batch_vectors_of(const epoch_state& e, int first, int count, const float** vectors) {
  for (int b = 0; b < count; ++b) vectors[b] = e.table->entries[first + b].values;
}

// Rows of the map a member of the team measures at least, so that a member is worth waking.
constexpr int rows_per_part = 4;

int team_parts(const epoch_state& e) {
  return std::max(1, std::min(e.team->size, e.map->size / rows_per_part));
}

// The members of the team for each way of running a batch: way 0 none (this thread alone), then
// 2, 4, 8 ... up to all that team_parts allows and other programs leave room for as the epoch
// starts. Returns the number of ways.
int team_ways(const epoch_state& e, int* members) {
  int all = std::min(team_parts(e), members_now(*e.team)), ways = 0;
  members[ways++] = 1;
  for (int m = 2; m < all && ways < most_ways - 1; m *= 2) members[ways++] = m;
  if (all > 1) members[ways++] = all;
  return ways;
}

// One job of the team: its members measure a batch against the map, piece by piece (none when
// count is 0), then, once the caller has taken the winners of the batch before and published
// them, make those winners' updates, piece by piece again, and measure the batch again against
// the cells that the updates moved, so that its distances are those to the map with the
// updates. Each part of the job is one member's share: it takes pieces until none is left.
struct team_batch {
  epoch_state* e;
  const float* const* vectors;
  int count;
  const cell_distances* out;
  int pieces;
  int job;
  std::atomic<int> next_to_measure{0};
  std::atomic<int> next_to_update{0};
  std::atomic<int> published{0};
};

void piece_rows(const team_batch& t, int piece, int* first, int* last) {
  long long size = t.e->map->size;
  *first = 1 + static_cast<int>(size * piece / t.pieces);
  *last = static_cast<int>(size * (piece + 1) / t.pieces);
}

// The owed updates in the rows of a piece, and the batch measured again against the cells of
// those rows that they moved. The piece's first measuring is done by then, whoever ran it.
void update_piece(const team_batch& t, int piece) {
  const epoch_state& e = *t.e;
  som_map& map = *e.map;
  int first, last;
  piece_rows(t, piece, &first, &last);
  for (int u = 0; u < e.batch.update_count; ++u) {
    const batch_update& owed = e.batch.updates[u];
    move_rows(map, owed.x, owed.y, owed.v, e.a, first, last);
  }
  for (int u = 0; t.count > 0 && u < e.batch.update_count; ++u) {
    const batch_update& owed = e.batch.updates[u];
    int x_first = std::max(owed.x - 1, first), x_last = std::min(owed.x + 1, last);
    if (x_first > x_last) continue;
    measure_cells(map, t.vectors, t.count, x_first, x_last, std::max(owed.y - 1, 1),
                  std::min(owed.y + 1, map.size), t.out);
  }
}

// A member's share of the job. Pieces are measured before the winners are published, and
// updated after, each by whichever member takes it: a member that the system holds up in one
// piece leaves the rest to the others.
void batch_part(void* context, int) {
  team_batch& t = *static_cast<team_batch*>(context);
  epoch_state& e = *t.e;
  const som_map& map = *e.map;
  for (int piece; (piece = t.next_to_measure.fetch_add(1, std::memory_order_relaxed)) < t.pieces;) {
    if (e.room->before_piece) e.room->before_piece(piece);
    int first, last;
    piece_rows(t, piece, &first, &last);
    measure_cells(map, t.vectors, t.count, first, last, 1, map.size, t.out);
    raise_flag(e.piece_measured[piece], t.job);
  }
  wait_for_flag(t.published, 0);
  if (!e.owed) return;
  for (int piece; (piece = t.next_to_update.fetch_add(1, std::memory_order_relaxed)) < t.pieces;) {
    for (int seen; (seen = e.piece_measured[piece].load(std::memory_order_acquire)) != t.job;) {
      wait_for_flag(e.piece_measured[piece], seen);
    }
    update_piece(t, piece);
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

// One job of the team with one hand-off, on parts members: they measure vectors first .. first +
// count - 1 (none when count is 0) while this thread takes the winners of the batch measured
// before; then this thread joins them, and they make those winners' updates.
void team_step(epoch_state& e, int first, int count, int parts) {
  const float* vectors[team_batch_vectors];
  batch_vectors_of(e, first, count, vectors);
  int pieces =
      std::min({most_pieces, parts * pieces_per_part, std::max(1, e.map->size / rows_per_piece)});
  int buffer = e.next_buffer;
  team_batch t{&e, vectors, count, e.distances[buffer], pieces, ++e.job};
  start_parts(*e.team, parts, batch_part, &t);
  try {
    if (e.pending) take_measured(e);
  } catch (...) {
    // A vector without a winner ends the run: the members finish with no updates to make, and
    // none is left running on this job.
    e.owed = false;
    raise_flag(t.published, 1);
    finish_parts(*e.team);
    throw;
  }
  raise_flag(t.published, 1);
  finish_parts(*e.team);
  e.owed = false;
  if (count > 0) {
    e.pending = true;
    e.measured = measured_batch{first, count, buffer};
    e.next_buffer = (buffer + 1) % team_buffers;
  }
}

// The batch measured on the team, if any, taken, and its updates made in the map.
void drain(epoch_state& e) {
  if (e.pending) take_measured(e);
  if (e.owed) team_step(e, 0, 0, team_parts(e));
}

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
  int members[most_ways], vectors_of_way[most_ways];
  int ways = timed_choice ? team_ways(e, members) : 1;
  for (int w = 0; w < ways; ++w) vectors_of_way[w] = w == 0 ? batch_vectors : team_batch_vectors;
  for (int first = 0, count = 0; first < table.count; first += count) {
    poll_cancel();
    // -1: the team, every batch (for the tests), with as many members as the map allows.
    int chosen = !may_share     ? 0
                 : timed_choice ? choose_way(room.timing, map.size, ways, vectors_of_way)
                                : -1;
    bool share = chosen != 0;
    count = std::min(share ? team_batch_vectors : batch_vectors, table.count - first);
    auto start = std::chrono::steady_clock::now();
    if (share) {
      team_step(e, first, count, chosen < 0 ? team_parts(e) : members[chosen]);
    } else {
      drain(e);
      train_alone(map, table.entries + first, count, a, e.distances[0], no_winner);
    }
    if (timed_choice) {
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      note_way_time(room.timing, chosen, took.count(), count);
    }
  }
  drain(e);
}

#include "mapgen/batch_winners.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/allocation.h"
#include "common/vector_file.h"

void make_batch_room(batch_room& room, const som_map& map) {
  room.cell_index = checked_array<int>(map.plane_size);
  std::fill(room.cell_index, room.cell_index + map.plane_size, -1);
  room.row_head = checked_array<int>(map.final_size);
  std::fill(room.row_head, room.row_head + map.final_size, -1);
  room.row_still = checked_array<float>(map.final_size);
  room.row_copy = checked_array<float>(map.final_size);
  size_t cells = 9 * most_batch_vectors;
  if (static_cast<size_t>(map.length) > SIZE_MAX / cells) out_of_memory();
  room.values = checked_array<float>(cells * map.length);
}

void free_batch_room(batch_room& room) {
  free(room.cell_index);
  free(room.row_head);
  free(room.row_still);
  free(room.row_copy);
  free(room.values);
  room = batch_room{};
}

namespace {

// A float's rounding, relative, with room for the double rounding of each step of a sum.
constexpr double unit = 0x1p-24 * (1 + 0x1p-28);
// Room for the rounding of the bounds themselves, which are computed in double.
constexpr double margin = 1 + 1e-12;
constexpr float no_winner_distance = 3.37e38f;

size_t cell_at(const som_map& map, int x, int y) {
  return static_cast<size_t>(x - 1) * map.row_stride + (y - 1);
}

// The values of moved cell i after the updates noted so far, made again from the map's values.
const float* current_values(batch_state& s, int i) {
  moved_cell& cell = s.cells[i];
  int length = s.map->length;
  float* m = s.room.values + static_cast<size_t>(i) * length;
  if (cell.applied < 0) {
    copy_cell(*s.map, cell.x, cell.y, m);
    cell.applied = 0;
  }
  for (; cell.applied < s.update_count; ++cell.applied) {
    const batch_update& u = s.updates[cell.applied];
    if (std::abs(u.x - cell.x) > 1 || std::abs(u.y - cell.y) > 1) continue;
    double fx = u.x == cell.x ? 1 : neighbour_factor, fy = u.y == cell.y ? 1 : neighbour_factor;
    for (int k = 0; k < length; ++k) {
      m[k] = static_cast<float>(moved_toward(static_cast<double>(m[k]), u.v[k], s.a, fx, fy));
    }
  }
  return m;
}

// Bound on the exact distance |v - m| of a vector from a cell, from its squared_distance.
double farthest(const batch_state& s, float squared) {
  return std::sqrt((static_cast<double>(squared) + s.epsilon) / (1 - s.gamma)) * margin;
}

}  // namespace

void start_batch(batch_state& s, const som_map& map, float a, const batch_room& room) {
  s.map = &map;
  s.a = a;
  s.room = room;
  s.gamma = std::expm1((map.length + 2) * std::log1p(unit)) * margin;
  s.epsilon = (map.length + 2) * 0x1p-149;
  s.vectors = 0;
  s.update_count = 0;
  s.cell_count = 0;
  s.row_count = 0;
}

winner next_batch_winner(batch_state& s, const cell_distances& d, const float* v) {
  const som_map& map = *s.map;
  // The least distance of the cells that did not move, in the rows with moved cells and in all.
  for (int r = 0; r < s.row_count; ++r) {
    int x = s.rows[r];
    const float* row = d.cells + cell_at(map, x, 1);
    float least = d.row_least[x - 1];
    bool moved_least = false;
    for (int i = s.room.row_head[x - 1]; i >= 0; i = s.cells[i].next_in_row) {
      moved_least = moved_least || row[s.cells[i].y - 1] == least;
    }
    if (moved_least) {
      float* others = s.room.row_copy;
      std::copy(row, row + map.size, others);
      for (int i = s.room.row_head[x - 1]; i >= 0; i = s.cells[i].next_in_row) {
        others[s.cells[i].y - 1] = INFINITY;
      }
      least = *std::min_element(others, others + map.size);
    }
    s.room.row_still[x - 1] = least;
  }
  float still = INFINITY;
  for (int x = 1; x <= map.size; ++x) {
    still =
        std::min(still, s.room.row_head[x - 1] < 0 ? d.row_least[x - 1] : s.room.row_still[x - 1]);
  }
  // The moved cells that may come as close, measured again.
  float least = still;
  double reach = farthest(s, std::min(still, no_winner_distance));
  for (int i = 0; i < s.cell_count; ++i) {
    moved_cell& cell = s.cells[i];
    double start = std::min(d.cells[cell_at(map, cell.x, cell.y)], FLT_MAX);
    double near = cell.reach + reach;
    if (s.gamma < 0.5 && start > (1 + s.gamma) * near * near * margin + s.epsilon) continue;
    cell.distance = squared_distance(current_values(s, i), v, map.length);
    cell.measured_for = s.vectors;
    least = std::min(least, cell.distance);
    s.room.row_still[cell.x - 1] = std::min(s.room.row_still[cell.x - 1], cell.distance);
  }
  winner w;
  if (!(least < no_winner_distance)) return w;
  // The first row with that distance, then its first cell with it; in a row with moved cells
  // those not measured again are passed over.
  int x = 1;
  while ((s.room.row_head[x - 1] < 0 ? d.row_least[x - 1] : s.room.row_still[x - 1]) != least) ++x;
  const float* row = d.cells + cell_at(map, x, 1);
  for (int y = 1;; ++y) {
    int i = s.room.row_head[x - 1] < 0 ? -1 : s.room.cell_index[cell_at(map, x, y)];
    bool at_least = i < 0 ? row[y - 1] == least
                          : s.cells[i].measured_for == s.vectors && s.cells[i].distance == least;
    if (at_least) return winner{true, x, y, least};
  }
}

void note_batch_update(batch_state& s, const cell_distances& d, const winner& w, const float* v) {
  const som_map& map = *s.map;
  // The squares are exact in double; their sum's rounding grows with the length.
  double norm = 0;
  for (int k = 0; k < map.length; ++k) norm += static_cast<double>(v[k]) * v[k];
  norm = std::sqrt(norm * (1 + (map.length + 1) * 0x1p-52)) * margin;
  for (int x = std::max(w.x - 1, 1); x <= std::min(w.x + 1, map.size); ++x) {
    for (int y = std::max(w.y - 1, 1); y <= std::min(w.y + 1, map.size); ++y) {
      int& index = s.room.cell_index[cell_at(map, x, y)];
      if (index < 0) {
        index = s.cell_count++;
        if (s.room.row_head[x - 1] < 0) s.rows[s.row_count++] = x;
        s.cells[index] = moved_cell{x, y, 0, -1, s.room.row_head[x - 1], -1, 0};
        s.room.row_head[x - 1] = index;
      }
      moved_cell& cell = s.cells[index];
      // The move: at most a * fx * fy of the distance from v, plus the rounding of the value.
      double factor = s.a * (x == w.x ? 1 : neighbour_factor) * (y == w.y ? 1 : neighbour_factor);
      double apart = farthest(s, d.cells[cell_at(map, x, y)]) + cell.reach;
      cell.reach =
          (cell.reach + (factor * margin + unit * margin) * apart + unit * margin * norm) * margin;
    }
  }
  s.updates[s.update_count++] = batch_update{w.x, w.y, v, norm};
  ++s.vectors;
}

void end_batch(batch_state& s) {
  for (int i = 0; i < s.cell_count; ++i) {
    s.room.cell_index[cell_at(*s.map, s.cells[i].x, s.cells[i].y)] = -1;
  }
  for (int r = 0; r < s.row_count; ++r) s.room.row_head[s.rows[r] - 1] = -1;
  s.cell_count = 0;
  s.row_count = 0;
}

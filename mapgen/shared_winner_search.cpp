#include "mapgen/shared_winner_search.h"

#include <algorithm>

namespace {

// Rows of the map a part computes at least, so that a part is worth handing out.
constexpr int rows_per_part = 4;

struct batch_search {
  const som_map* map;
  const float* const* vectors;
  int count;
  int parts;
  const cell_distances* out;
};

void search_rows(void* context, int part) {
  batch_search& s = *static_cast<batch_search*>(context);
  int size = s.map->size;
  int first = 1 + static_cast<int>(static_cast<long long>(size) * part / s.parts);
  int last = static_cast<int>(static_cast<long long>(size) * (part + 1) / s.parts);
  batch_distances(*s.map, s.vectors, s.count, first, last, s.out);
}

struct vector_search {
  const som_map* map;
  const float* const* vectors;
  int count;
  winner_measure measure;
  int parts;
  winner* winners;
};

void search_vectors(void* context, int part) {
  vector_search& s = *static_cast<vector_search*>(context);
  int first = static_cast<int>(static_cast<long long>(s.count) * part / s.parts);
  int last = static_cast<int>(static_cast<long long>(s.count) * (part + 1) / s.parts);
  for (int i = first; i < last; ++i) {
    s.winners[i] = find_winner(*s.map, s.vectors[i], s.measure);
  }
}

}  // namespace

void shared_batch_distances(worker_team& team, const som_map& map, const float* const* vectors,
                            int count, const cell_distances* out) {
  int parts = std::min(team.size, map.size / rows_per_part);
  if (map.size * map.size < shared_search_cells || parts < 2) parts = 1;
  batch_search s{&map, vectors, count, parts, out};
  run_parts(team, parts, search_rows, &s);
}

void shared_winners(worker_team& team, const som_map& map, const float* const* vectors, int count,
                    winner_measure measure, winner* winners) {
  // Each part takes some vectors at least, so that a part is worth handing out.
  int parts = std::max(1, std::min(team.size, count / 16));
  vector_search s{&map, vectors, count, measure, parts, winners};
  run_parts(team, parts, search_vectors, &s);
}

#include "mapgen/shared_winner_search.h"

#include <algorithm>

#include "common/allocation.h"

winner_searcher make_winner_searcher(worker_team& team, int row_stride) {
  winner_searcher searcher;
  searcher.team = &team;
  searcher.row_buffers = checked_array<float*>(static_cast<size_t>(team.size));
  for (int member = 0; member < team.size; ++member) {
    searcher.row_buffers[member] = checked_array<float>(static_cast<size_t>(row_stride));
  }
  return searcher;
}

namespace {

// Rows of the map a part searches at least, so that a part is worth handing out.
constexpr int rows_per_part = 4;

struct row_search {
  winner_searcher* searcher;
  const som_map* map;
  const float* v;
  winner_measure measure;
  int parts;
  winner* found;  // per part
};

void search_rows(void* context, int part) {
  row_search& s = *static_cast<row_search*>(context);
  int size = s.map->size;
  int first = 1 + static_cast<int>(static_cast<long long>(size) * part / s.parts);
  int last = static_cast<int>(static_cast<long long>(size) * (part + 1) / s.parts);
  s.found[part] = find_winner(*s.map, s.v, s.measure, first, last, s.searcher->row_buffers[part]);
}

struct vector_search {
  winner_searcher* searcher;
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
    s.winners[i] = find_winner(*s.map, s.vectors[i], s.measure, s.searcher->row_buffers[part]);
  }
}

}  // namespace

winner shared_winner(winner_searcher& searcher, const som_map& map, const float* v,
                     winner_measure measure) {
  int parts = std::min(searcher.team->size, map.size / rows_per_part);
  if (map.size * map.size < shared_search_cells || parts < 2) {
    return find_winner(map, v, measure, searcher.row_buffers[0]);
  }
  winner found[64];
  parts = std::min(parts, 64);
  row_search s{&searcher, &map, v, measure, parts, found};
  run_parts(*searcher.team, parts, search_rows, &s);
  winner best = found[0];
  for (int part = 1; part < parts; ++part) best = earlier_winner(best, found[part]);
  return best;
}

void shared_winners(winner_searcher& searcher, const som_map& map, const float* const* vectors,
                    int count, winner_measure measure, winner* winners) {
  // Each part takes some vectors at least, so that a part is worth handing out.
  int parts = std::max(1, std::min(searcher.team->size, count / 16));
  vector_search s{&searcher, &map, vectors, count, measure, parts, winners};
  run_parts(*searcher.team, parts, search_vectors, &s);
}

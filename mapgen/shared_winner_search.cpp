/*
 * Cuts a list of vectors into contiguous ranges and has a worker team search them, each result
 * going to its vector's own index, so that no two parts write the same element.
 */
#include "mapgen/shared_winner_search.h"

#include <algorithm>

namespace {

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
  // Neighbouring parts share a bound, so nothing is skipped or repeated: 50 vectors in 3 parts
  // give 0-15, 16-32 and 33-49. The product is formed in long long because it can exceed an int.
  int first = static_cast<int>(static_cast<long long>(s.count) * part / s.parts);
  int last = static_cast<int>(static_cast<long long>(s.count) * (part + 1) / s.parts);
  for (int i = first; i < last; ++i) {
    s.winners[i] = find_winner(*s.map, s.vectors[i], s.measure);
  }
}

}  // namespace

void shared_winners(worker_team& team, const som_map& map, const float* const* vectors, int count,
                    winner_measure measure, winner* winners) {
  // Each part takes some vectors at least, so that a part is worth handing out.
  int parts = std::max(1, std::min(members_now(team), count / 16));
  vector_search s{&map, vectors, count, measure, parts, winners};
  run_parts(team, parts, search_vectors, &s);
}

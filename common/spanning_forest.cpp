#include "common/spanning_forest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <numeric>

#include "common/allocation.h"
#include "common/call_control.h"
#include "common/growing_list.h"
#include "common/output_file.h"
#include "common/vector_block.h"

namespace {

// The pairs are a help, not a need: a list that cannot grow is given up, and the trace then
// holds none.
typedef growing_list<forest_pair> pair_list;

// What one part of a step leaves for the caller, on a cache line of its own: the parts write
// theirs at the same time.
struct alignas(64) part_result {
  int best = -1;    // the part's best slot, -1 for none
  pair_list pairs;  // the trace's pairs that the part found
};

// The vectors outside the tree, packed into the first `active` slots: a slot holds a vector,
// its closest tree vector so far (parent, -1 for none) and that edge's distance.
struct prim_state {
  const float* const* values;
  edge_measure measure;
  vector_block block;
  int active;
  std::vector<int> vertex;
  std::vector<int> parent;
  std::vector<float> key;
  // A squared distance above bound[s] cannot give slot s a better edge: for the rooted
  // measure the key's squared distance widened by 2^-19, which keeps every root above it
  // apart from the key by more than a rounding step.
  std::vector<float> bound;
  std::vector<float> distances;
  int joined;  // the vector that joined the tree last
  int parts;
  // The trace's pairs are gathered per part while they are not too many.
  bool gather;
  std::vector<part_result> results;
  // A stopped call leaves nothing behind.
  ~prim_state() {
    free_vector_block(block);
    for (part_result& result : results) free_items(result.pairs);
  }
};

bool slot_edge_before(const prim_state& s, int a, int b) {
  forest_edge ea{s.key[a], std::min(s.parent[a], s.vertex[a]), std::max(s.parent[a], s.vertex[a])};
  forest_edge eb{s.key[b], std::min(s.parent[b], s.vertex[b]), std::max(s.parent[b], s.vertex[b])};
  return edge_before(ea, eb);
}

float key_bound(edge_measure measure, float squared) {
  if (measure == edge_measure::squared) return squared;
  return static_cast<float>(static_cast<double>(squared) * (1 + 0x1p-19));
}

// The slots of one part: distances to the vector that joined last, better edges taken, the
// part's best slot noted.
void update_part(void* context, int part) {
  prim_state& s = *static_cast<prim_state*>(context);
  int per_part = (s.active / s.parts + block_lanes - 1) / block_lanes * block_lanes;
  int first = std::min(s.active, part * per_part);
  int last = part == s.parts - 1 ? s.active : std::min(s.active, first + per_part);
  block_distances(s.block, s.values[s.joined], first, last, s.distances.data());
  int u = s.joined;
  int best = -1;
  float best_key = 0;
  for (int slot = first; slot < last; ++slot) {
    float squared = s.distances[slot];
    if (squared <= s.bound[slot]) {
      float d = s.measure == edge_measure::rooted ? rooted_distance(squared) : squared;
      int v = s.vertex[slot];
      forest_edge candidate{d, std::min(u, v), std::max(u, v)};
      bool better;
      if (s.parent[slot] < 0) {
        better = d < no_edge_distance;
        if (better && s.gather) add_item(s.results[part].pairs, forest_pair{u, v, d});
      } else {
        int p = s.parent[slot];
        better = edge_before(candidate, forest_edge{s.key[slot], std::min(p, v), std::max(p, v)});
        if (d <= s.key[slot] && s.gather) add_item(s.results[part].pairs, forest_pair{u, v, d});
      }
      if (better) {
        s.key[slot] = d;
        s.parent[slot] = u;
        s.bound[slot] = key_bound(s.measure, squared);
      }
    }
    if (s.parent[slot] < 0) continue;
    if (best >= 0 && s.key[slot] > best_key) continue;
    if (best < 0 || slot_edge_before(s, slot, best)) {
      best = slot;
      best_key = s.key[slot];
    }
  }
  s.results[part].best = best;
}

void remove_slot(prim_state& s, int slot) {
  int last = --s.active;
  if (slot == last) return;
  move_block_vector(s.block, last, slot);
  s.vertex[slot] = s.vertex[last];
  s.parent[slot] = s.parent[last];
  s.key[slot] = s.key[last];
  s.bound[slot] = s.bound[last];
}

void join(prim_state& s, int slot, forest_edge by, forest_trace* trace, int position,
          const output_file* progress) {
  s.joined = s.vertex[slot];
  if (trace) {
    trace->join_order[position] = s.joined;
    trace->joined_by[position] = by;
  }
  remove_slot(s, slot);
  if (progress) {
    write_text(*progress, ".");
    flush_output(*progress);
  }
}

// Few slots are not worth a thread: a part gets at least this many.
constexpr int slots_per_part = 512;

// The trace's pairs in one block; none when there were too many.
void collect_pairs(prim_state& s, forest_trace& trace) {
  size_t total = 0;
  for (const part_result& result : s.results) total += result.pairs.count;
  // The parts' lists fitted, but one block of them all may not: then there are none, as when
  // there were too many.
  if (s.gather) {
    try {
      trace.pairs.reserve(total);
    } catch (const std::bad_alloc&) {
      s.gather = false;
    }
  }
  trace.pairs_complete = s.gather;
  if (s.gather) {
    for (const part_result& result : s.results) {
      const pair_list& list = result.pairs;
      trace.pairs.insert(trace.pairs.end(), list.items, list.items + list.count);
    }
  }
  for (part_result& result : s.results) free_items(result.pairs);
}

// Stops the gathering of pairs once there are more than the limit, or no room for more.
void check_pair_limit(prim_state& s, size_t limit) {
  size_t total = 0;
  bool failed = false;
  for (const part_result& result : s.results) {
    total += result.pairs.count;
    failed = failed || result.pairs.failed;
  }
  if (total <= limit && !failed) return;
  s.gather = false;
  for (part_result& result : s.results) free_items(result.pairs);
}

// The position of the greatest joining edge of any range of positions, in the strict order
// (a sparse table: level k holds the answer for the 2^k positions from each position on).
struct range_maximum {
  const forest_edge* by;
  int levels = 0;
  std::vector<int> table;
  size_t width = 0;
};

// A tree's first vector joins by no edge; it counts as greater than every edge.
bool joins_later(const forest_edge& a, const forest_edge& b) {
  if (a.lower < 0 || b.lower < 0) return a.lower < 0 && b.lower >= 0;
  return edge_before(b, a);
}

range_maximum make_range_maximum(const forest_edge* by, int count) {
  range_maximum r;
  r.by = by;
  r.width = static_cast<size_t>(count);
  while ((1 << r.levels) <= count) ++r.levels;
  if (r.width > SIZE_MAX / sizeof(int) / r.levels) out_of_memory();
  r.table.resize(r.width * r.levels);
  std::iota(r.table.begin(), r.table.begin() + count, 0);
  for (int k = 1; k < r.levels; ++k) {
    int* level = r.table.data() + k * r.width;
    const int* below = level - r.width;
    int half = 1 << (k - 1);
    for (int p = 0; p + (1 << k) <= count; ++p) {
      int x = below[p], y = below[p + half];
      level[p] = joins_later(r.by[y], r.by[x]) ? y : x;
    }
  }
  return r;
}

// Positions first .. last, first <= last.
int greatest_joining(const range_maximum& r, int first, int last) {
  int k = 0;
  while ((2 << k) <= last - first + 1) ++k;
  int x = r.table[k * r.width + first], y = r.table[k * r.width + last - (1 << k) + 1];
  return joins_later(r.by[y], r.by[x]) ? y : x;
}

}  // namespace

int spanning_forest(const float* const* values, int count, int length, edge_measure measure,
                    worker_team& team, forest_edge* edges, const output_file* progress,
                    forest_trace* trace) {
  if (count <= 0) return 0;
  prim_state s;
  s.values = values;
  s.measure = measure;
  s.block = make_vector_block(count, length);
  size_t n = static_cast<size_t>(count);
  s.vertex.resize(n);
  std::iota(s.vertex.begin(), s.vertex.end(), 0);
  s.parent.assign(n, -1);
  s.key.assign(n, no_edge_distance);
  s.bound.assign(n, INFINITY);
  s.distances.resize(s.block.stride);
  s.results.resize(static_cast<size_t>(team.size));
  s.gather = trace != nullptr;
  if (trace) {
    trace->join_order.resize(n);
    trace->joined_by.resize(n);
  }
  for (int v = 0; v < count; ++v) set_block_vector(s.block, v, values[v]);
  s.active = count;
  const forest_edge tree_start{no_edge_distance, -1, -1};
  int found = 0;
  // The members that other programs leave room for, once for the whole tree.
  int members = members_now(team);
  join(s, 0, tree_start, trace, 0, progress);
  for (int position = 1; s.active > 0; ++position) {
    poll_cancel();
    s.parts = std::max(1, std::min(members, s.active / slots_per_part));
    run_parts(team, s.parts, update_part, &s);
    if (s.gather) check_pair_limit(s, trace->pair_limit);
    int best = -1;
    for (int part = 0; part < s.parts; ++part) {
      int b = s.results[part].best;
      if (b >= 0 && (best < 0 || slot_edge_before(s, b, best))) best = b;
    }
    if (best < 0) {
      join(s, 0, tree_start, trace, position, progress);  // nothing joins: a new tree starts
      continue;
    }
    int v = s.vertex[best], p = s.parent[best];
    edges[found] = forest_edge{s.key[best], std::min(p, v), std::max(p, v)};
    join(s, best, edges[found], trace, position, progress);
    ++found;
  }
  if (trace) collect_pairs(s, *trace);
  std::sort(edges, edges + found, edge_before);
  free_vector_block(s.block);
  return found;
}

std::vector<tight_pair> tight_pairs(const forest_trace& trace, int count) {
  std::vector<int> position(static_cast<size_t>(count));
  for (int p = 0; p < count; ++p) position[trace.join_order[p]] = p;
  range_maximum greatest = make_range_maximum(trace.joined_by.data(), count);
  std::vector<tight_pair> found;
  found.reserve(trace.pairs.size());
  for (const forest_pair& pair : trace.pairs) {
    int at = greatest_joining(greatest, position[pair.earlier] + 1, position[pair.later]);
    const forest_edge& edge = trace.joined_by[at];
    if (edge.lower < 0 || pair.distance != edge.distance) continue;
    found.push_back(tight_pair{pair.earlier, pair.later, pair.distance, at});
  }
  return found;
}

#include "mapgen/fast_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/allocation.h"
#include "common/growing_list.h"
#include "common/vector_block.h"
#include "common/vector_file.h"

tree_plan plan_tree(const tree_input& input, worker_team& team, size_t pair_limit) {
  tree_plan plan;
  if (input.count < 2) return plan;
  plan.merges = checked_array<forest_edge>(static_cast<size_t>(input.count) - 1);
  plan.trace.pair_limit = pair_limit;
  plan.count = spanning_forest(input.values, input.count, input.length, edge_measure::rooted, team,
                               plan.merges, nullptr, &plan.trace);
  plan.complete = plan.count == input.count - 1;
  if (plan.count > 0) plan.last_merge = plan.merges[plan.count - 1].distance;
  return plan;
}

void free_plan(tree_plan& plan) {
  free(plan.merges);
  free_trace(plan.trace);
  plan = tree_plan{};
}

namespace {

// The squared distances whose root rounds to the given distance: the root is monotone, so
// they form one range of floats around the squared distance of the merge itself.
struct squared_range {
  float low, high;
};

squared_range root_range(float squared, float distance) {
  squared_range range{squared, squared};
  for (;;) {
    float below = nextafterf(range.low, -INFINITY);
    if (below < 0 || rooted_distance(below) != distance) break;
    range.low = below;
  }
  for (;;) {
    float above = nextafterf(range.high, INFINITY);
    if (rooted_distance(above) != distance) break;
    range.high = above;
  }
  return range;
}

struct hit {
  int first, second;
};

// The links of one part of a merge. The list grows in a worker thread, which must not end the
// program: the caller reports a list that could not grow.
typedef growing_list<hit> hit_list;

// The pairs between fragment A (a_first .. a_last of its sorted members) and fragment B,
// whose members stand in the block in ascending order.
struct merge_scan {
  const tree_input* input;
  const vector_block* block;
  const int* a_members;
  const int* b_members;
  int b_count;
  int a_first, a_last;
  int parts;
  squared_range range;
  float distance;
  float** distances;  // one row of block distances per part
  hit_list* lists;    // one per part
};

void scan_part(void* context, int part) {
  merge_scan& m = *static_cast<merge_scan*>(context);
  int span = m.a_last - m.a_first;
  int first = m.a_first + static_cast<int>(static_cast<long long>(span) * part / m.parts);
  int last = m.a_first + static_cast<int>(static_cast<long long>(span) * (part + 1) / m.parts);
  const tree_input& in = *m.input;
  float* row = m.distances[part];
  for (int a = first; a < last; ++a) {
    int i = m.a_members[a];
    block_distances(*m.block, in.values[i], 0, m.b_count, row);
    for (int b = 0; b < m.b_count; ++b) {
      if (row[b] < m.range.low || row[b] > m.range.high) continue;
      int j = m.b_members[b];
      if (in.cell_x[i] != in.cell_x[j] || in.cell_y[i] != in.cell_y[j]) {
        add_item(m.lists[part], hit{i, j});
      }
    }
  }
}

// Pairs of one stretch of A handed out to a part of the team at once; a stretch is at most
// this many pairs, so the links waiting to be written stay few.
constexpr long long pairs_per_stretch = 1 << 22;
constexpr long long pairs_per_part = 1 << 15;

}  // namespace

// Every pair between the two fragments of each merge, looked at once.
static void enumerate_links(const tree_input& input, const tree_plan& plan, worker_team& team,
                            link_sink sink) {
  int n = input.count;
  if (plan.count == 0) return;
  size_t count = static_cast<size_t>(n);
  // Fragment of each vector, and each fragment's members in ascending order.
  int* fragment = checked_array<int>(count);
  int** members = checked_array<int*>(count);
  int* sizes = checked_array<int>(count);
  for (int v = 0; v < n; ++v) {
    fragment[v] = v;
    members[v] = checked_array<int>(1);
    members[v][0] = v;
    sizes[v] = 1;
  }
  vector_block block = make_vector_block(n, input.length);
  float** distances = checked_array<float*>(static_cast<size_t>(team.size));
  hit_list* lists = checked_array<hit_list>(static_cast<size_t>(team.size));
  for (int part = 0; part < team.size; ++part) {
    distances[part] = checked_array<float>(block.stride);
    lists[part] = hit_list{};
  }

  for (int m = 0; m < plan.count; ++m) {
    const forest_edge& edge = plan.merges[m];
    int a = fragment[edge.lower], b = fragment[edge.higher];
    float squared =
        squared_distance(input.values[edge.lower], input.values[edge.higher], input.length);
    merge_scan scan{&input,
                    &block,
                    members[a],
                    members[b],
                    sizes[b],
                    0,
                    0,
                    1,
                    root_range(squared, edge.distance),
                    edge.distance,
                    distances,
                    lists};
    for (int s = 0; s < sizes[b]; ++s) set_block_vector(block, s, input.values[members[b][s]]);
    long long rows_per_stretch = std::max(1LL, pairs_per_stretch / sizes[b]);
    for (int first = 0; first < sizes[a];) {
      int last = static_cast<int>(std::min<long long>(sizes[a], first + rows_per_stretch));
      long long pairs = static_cast<long long>(last - first) * sizes[b];
      scan.a_first = first;
      scan.a_last = last;
      scan.parts =
          static_cast<int>(std::max(1LL, std::min<long long>(team.size, pairs / pairs_per_part)));
      for (int part = 0; part < scan.parts; ++part) lists[part].count = 0;
      run_parts(team, scan.parts, scan_part, &scan);
      for (int part = 0; part < scan.parts; ++part) {
        if (lists[part].failed) out_of_memory();
      }
      for (int part = 0; part < scan.parts; ++part) {
        for (size_t h = 0; h < lists[part].count; ++h) {
          sink.write(sink.context, tree_link{lists[part].items[h].first,
                                             lists[part].items[h].second, edge.distance});
        }
      }
      first = last;
    }
    // The merged fragment keeps A's number.
    int* merged = checked_array<int>(static_cast<size_t>(sizes[a]) + sizes[b]);
    std::merge(members[a], members[a] + sizes[a], members[b], members[b] + sizes[b], merged);
    for (int s = 0; s < sizes[b]; ++s) fragment[members[b][s]] = a;
    free(members[a]);
    free(members[b]);
    members[a] = merged;
    members[b] = nullptr;
    sizes[a] += sizes[b];
    sizes[b] = 0;
  }

  for (int part = 0; part < team.size; ++part) {
    free(distances[part]);
    free_items(lists[part]);
  }
  for (int v = 0; v < n; ++v) free(members[v]);
  free(distances);
  free(lists);
  free(members);
  free(sizes);
  free(fragment);
  free_vector_block(block);
}

namespace {

struct found_link {
  int merge;  // rank of the merge in the order of construction
  int first, second;
};

bool link_before(const found_link& a, const found_link& b) {
  if (a.merge != b.merge) return a.merge < b.merge;
  if (a.first != b.first) return a.first < b.first;
  return a.second < b.second;
}

// The links among the pairs of the trace: a pair at exactly the greatest joining distance
// between its vectors, merged by that joining edge. The vector that joined by it stands on
// the side of the later vector of the pair; fragment A is the side of the edge's lower end.
void links_from_pairs(const tree_input& input, const tree_plan& plan, link_sink sink) {
  const forest_trace& trace = plan.trace;
  int n = input.count;
  size_t count = static_cast<size_t>(n);
  // Rank of each joining edge among the merges.
  int* rank = checked_array<int>(count);
  int* by_rank = checked_array<int>(count);
  int edges = 0;
  for (int p = 0; p < n; ++p) {
    if (trace.joined_by[p].lower >= 0) by_rank[edges++] = p;
  }
  std::sort(by_rank, by_rank + edges,
            [&](int x, int y) { return edge_before(trace.joined_by[x], trace.joined_by[y]); });
  for (int r = 0; r < edges; ++r) rank[by_rank[r]] = r;
  tight_pair* pairs = nullptr;
  found_link* links = nullptr;
  size_t link_count = 0;
  if (trace.pair_count > 0) {
    pairs = checked_array<tight_pair>(trace.pair_count);
    links = checked_array<found_link>(trace.pair_count);
  }
  size_t pair_count = tight_pairs(trace, n, pairs);
  for (size_t k = 0; k < pair_count; ++k) {
    int u = pairs[k].earlier, v = pairs[k].later, at = pairs[k].merged_at;
    if (input.cell_x[u] == input.cell_x[v] && input.cell_y[u] == input.cell_y[v]) continue;
    bool later_in_a = trace.joined_by[at].lower == trace.join_order[at];
    links[link_count++] = later_in_a ? found_link{rank[at], v, u} : found_link{rank[at], u, v};
  }
  std::sort(links, links + link_count, link_before);
  for (size_t k = 0; k < link_count; ++k) {
    const found_link& link = links[k];
    sink.write(sink.context, tree_link{link.first, link.second, plan.merges[link.merge].distance});
  }
  free(links);
  free(pairs);
  free(by_rank);
  free(rank);
}

}  // namespace

void write_links(const tree_input& input, const tree_plan& plan, worker_team& team,
                 link_sink sink) {
  if (plan.count == 0) return;
  if (plan.trace.pairs_complete) {
    links_from_pairs(input, plan, sink);
  } else {
    enumerate_links(input, plan, team, sink);
  }
}

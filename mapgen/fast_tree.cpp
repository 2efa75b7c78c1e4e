#include "mapgen/fast_tree.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/allocation.h"
#include "common/call_control.h"
#include "common/growing_list.h"
#include "common/vector_block.h"
#include "common/vector_file.h"

tree_plan plan_tree(const tree_input& input, worker_team& team, size_t pair_limit) {
  tree_plan plan;
  if (input.count < 2) return plan;
  plan.merges.resize(static_cast<size_t>(input.count) - 1);
  plan.trace.pair_limit = pair_limit;
  plan.count = spanning_forest(input.values, input.count, input.length, edge_measure::rooted, team,
                               plan.merges.data(), nullptr, &plan.trace);
  plan.complete = plan.count == input.count - 1;
  if (plan.count > 0) plan.last_merge = plan.merges[plan.count - 1].distance;
  return plan;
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
  float* distances;  // one row of block.stride distances per part
  hit_list* lists;   // one per part
};

void scan_part(void* context, int part) {
  merge_scan& m = *static_cast<merge_scan*>(context);
  int span = m.a_last - m.a_first;
  int first = m.a_first + static_cast<int>(static_cast<long long>(span) * part / m.parts);
  int last = m.a_first + static_cast<int>(static_cast<long long>(span) * (part + 1) / m.parts);
  const tree_input& in = *m.input;
  float* row = m.distances + part * m.block->stride;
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
  std::vector<int> fragment(count);
  std::iota(fragment.begin(), fragment.end(), 0);
  std::vector<std::vector<int>> members(count);
  for (int v = 0; v < n; ++v) members[v] = {v};
  vector_block block = make_vector_block(n, input.length);
  std::vector<float> distances(block.stride * static_cast<size_t>(team.size));
  std::vector<hit_list> lists(static_cast<size_t>(team.size));
  // The members that other programs leave room for, once for all the links.
  int team_members = members_now(team);

  // A stopped call leaves nothing behind.
  struct scratch_owner {
    vector_block& block;
    std::vector<hit_list>& lists;
    ~scratch_owner() {
      for (hit_list& list : lists) free_items(list);
      free_vector_block(block);
    }
  } owner{block, lists};
  for (int m = 0; m < plan.count; ++m) {
    const forest_edge& edge = plan.merges[m];
    int a = fragment[edge.lower], b = fragment[edge.higher];
    std::vector<int>& in_a = members[a];
    std::vector<int>& in_b = members[b];
    int size_a = static_cast<int>(in_a.size()), size_b = static_cast<int>(in_b.size());
    float squared =
        squared_distance(input.values[edge.lower], input.values[edge.higher], input.length);
    merge_scan scan{&input,
                    &block,
                    in_a.data(),
                    in_b.data(),
                    size_b,
                    0,
                    0,
                    1,
                    root_range(squared, edge.distance),
                    edge.distance,
                    distances.data(),
                    lists.data()};
    for (int s = 0; s < size_b; ++s) set_block_vector(block, s, input.values[in_b[s]]);
    long long rows_per_stretch = std::max(1LL, pairs_per_stretch / size_b);
    for (int first = 0; first < size_a;) {
      poll_cancel();
      int last = static_cast<int>(std::min<long long>(size_a, first + rows_per_stretch));
      long long pairs = static_cast<long long>(last - first) * size_b;
      scan.a_first = first;
      scan.a_last = last;
      scan.parts = static_cast<int>(
          std::max(1LL, std::min<long long>(team_members, pairs / pairs_per_part)));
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
    std::vector<int> merged(in_a.size() + in_b.size());
    std::merge(in_a.begin(), in_a.end(), in_b.begin(), in_b.end(), merged.begin());
    for (int v : in_b) fragment[v] = a;
    in_a = std::move(merged);
    in_b = std::vector<int>();
  }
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
  std::vector<int> rank(count), by_rank(count);
  int edges = 0;
  for (int p = 0; p < n; ++p) {
    if (trace.joined_by[p].lower >= 0) by_rank[edges++] = p;
  }
  std::sort(by_rank.begin(), by_rank.begin() + edges,
            [&](int x, int y) { return edge_before(trace.joined_by[x], trace.joined_by[y]); });
  for (int r = 0; r < edges; ++r) rank[by_rank[r]] = r;
  std::vector<tight_pair> pairs = tight_pairs(trace, n);
  std::vector<found_link> links;
  links.reserve(pairs.size());
  for (const tight_pair& pair : pairs) {
    int u = pair.earlier, v = pair.later, at = pair.merged_at;
    if (input.cell_x[u] == input.cell_x[v] && input.cell_y[u] == input.cell_y[v]) continue;
    bool later_in_a = trace.joined_by[at].lower == trace.join_order[at];
    links.push_back(later_in_a ? found_link{rank[at], v, u} : found_link{rank[at], u, v});
  }
  std::sort(links.begin(), links.end(), link_before);
  for (const found_link& link : links) {
    sink.write(sink.context, tree_link{link.first, link.second, plan.merges[link.merge].distance});
  }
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

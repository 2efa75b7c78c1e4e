#include "clusterview/fast_merges.h"

#include <algorithm>
#include <vector>

#include "common/call_control.h"
#include "common/output_file.h"

// Both ends of every pair at exactly its merge distance get the other as a partner.
static void note_partners(merge_plan& plan, const forest_trace& trace) {
  size_t n = static_cast<size_t>(plan.count);
  std::vector<tight_pair> pairs = tight_pairs(trace, plan.count);
  plan.partner_start.assign(n + 1, 0);
  for (const tight_pair& pair : pairs) {
    ++plan.partner_start[pair.earlier + 1];
    ++plan.partner_start[pair.later + 1];
  }
  for (size_t v = 0; v < n; ++v) plan.partner_start[v + 1] += plan.partner_start[v];
  std::vector<int> next(plan.partner_start.begin(), plan.partner_start.end() - 1);
  plan.partners.resize(2 * pairs.size());
  for (const tight_pair& pair : pairs) {
    plan.partners[next[pair.earlier]++] = merge_partner{pair.distance, pair.later};
    plan.partners[next[pair.later]++] = merge_partner{pair.distance, pair.earlier};
  }
  for (size_t v = 0; v < n; ++v) {
    std::sort(
        plan.partners.begin() + plan.partner_start[v],
        plan.partners.begin() + plan.partner_start[v + 1],
        [](const merge_partner& x, const merge_partner& y) { return x.distance < y.distance; });
  }
}

merge_plan plan_merges(const float* const* values, int count, int length, worker_team& team,
                       const output_file* progress, size_t pair_limit) {
  merge_plan plan;
  plan.values = values;
  plan.count = count;
  plan.length = length;
  if (count > 1) plan.edges.resize(static_cast<size_t>(count) - 1);
  forest_trace trace;
  trace.pair_limit = pair_limit;
  plan.edge_count = spanning_forest(values, count, length, edge_measure::squared, team,
                                    plan.edges.data(), progress, &trace);
  if (progress) write_text(*progress, "\n");
  if (trace.pairs_complete) note_partners(plan, trace);
  return plan;
}

namespace {

enum class pass_kind { ordering, display };

// One pass over the levels of the plan. Groups are runs of the order at every level's start.
// A merge moves the later group's run directly behind the earlier one's, so the runs that
// remain never change places: they stand in the order of their group numbers, which start as
// the positions. Each run is kept as a list of its entries, so that a merge moves nothing; the
// order is written once the pass is done.
struct pass {
  pass_kind kind;
  const merge_plan* plan;
  vector_entry** order;
  int count;
  std::vector<vector_entry*> entry_of;  // by ordinal
  std::vector<int> offset;              // by ordinal: the entry's place in its group's run
  std::vector<int> next;                // by ordinal: the next entry of its run, -1 at the end
  std::vector<int> run_first;           // by group: ordinal of the run's first entry
  std::vector<int> run_last;            // by group: ordinal of the run's last entry
  std::vector<int> run_size;            // by group; 0 once merged into another
  std::vector<int> parent;              // union-find over ordinals: the parts joined so far
  std::vector<int> stamp;               // by ordinal: the level that noted the part last
  // Scratch of one level, per part it touches (a group joined below h) or per U.
  std::vector<int> part_group;  // the part's group
  std::vector<int> part_u;      // the root of the part's U
  std::vector<int> part_index;  // the parts sorted by U
  std::vector<int> by_u;        // their groups in that order
  std::vector<int> u_start;     // per U: index of its first part in by_u (one more at the end)
  std::vector<int> u_order;     // the Us in the order of their first entries
  std::vector<int> u_first;     // per U: the number of its first group
  std::vector<int> members;     // the entries of one U in table order (ordinals)
  std::vector<int> grown;       // the growing group of one U, its members in table order
  std::vector<int> cursor;      // by ordinal: next index into members to look at
  std::vector<char> exhausted;  // by ordinal: no partner left outside the growing group
  // Display pass.
  group_position* group_positions;
  merge_record* merges;
  int merge_count;
  float largest;
  const output_file* progress;
};

int find(pass& p, int v) {
  while (p.parent[v] != v) v = p.parent[v] = p.parent[p.parent[v]];
  return v;
}

int group_of(const pass& p, int ordinal) {
  return p.entry_of[ordinal]->group;
}
// Whether the entry of ordinal u stands before that of ordinal w.
bool placed_before(const pass& p, int u, int w) {
  int gu = group_of(p, u), gw = group_of(p, w);
  return gu != gw ? gu < gw : p.offset[u] < p.offset[w];
}

// Group b joins group a, whose run stands before b's.
void merge_groups(pass& p, int a, int b, float distance) {
  if (p.progress) {
    write_text(*p.progress, ".");
    flush_output(*p.progress);
  }
  if (p.kind == pass_kind::ordering) {
    p.largest = distance;
  } else {
    group_position& ra = p.group_positions[a];
    const group_position& rb = p.group_positions[b];
    p.merges[p.merge_count++] = merge_record{distance, a, b, ra, rb};
    ra = {distance, static_cast<float>((static_cast<double>(ra.row) + rb.row) / 2.0), true};
  }
  // b's run follows a's; the runs between them keep their order behind the merged run.
  for (int v = p.run_first[b]; v >= 0; v = p.next[v]) {
    p.entry_of[v]->group = a;
    p.offset[v] += p.run_size[a];
  }
  p.next[p.run_last[a]] = p.run_first[b];
  p.run_last[a] = p.run_last[b];
  p.run_size[a] += p.run_size[b];
  p.run_size[b] = 0;
}

// Appends the run of a group to the growing group's members, each with a fresh cursor.
void grow(pass& p, int group, int* grown_count) {
  for (int v = p.run_first[group]; v >= 0; v = p.next[v]) {
    p.grown[(*grown_count)++] = v;
    p.cursor[v] = 0;
    p.exhausted[v] = 0;
  }
}

// The first-placed vector outside group a at exactly h from v: among v's partners when the
// plan has them, else among U's members from v's cursor on. -1 when there is none.
int first_partner(pass& p, int v, int a, float h, int member_count) {
  const merge_plan& plan = *p.plan;
  if (!plan.partner_start.empty()) {
    const merge_partner* first = plan.partners.data() + plan.partner_start[v];
    const merge_partner* last = plan.partners.data() + plan.partner_start[v + 1];
    first = std::lower_bound(first, last, h,
                             [](const merge_partner& x, float d) { return x.distance < d; });
    int best = -1;
    for (; first != last && first->distance == h; ++first) {
      int u = first->ordinal;
      if (group_of(p, u) != a && (best < 0 || placed_before(p, u, best))) best = u;
    }
    return best;
  }
  int c = p.cursor[v];
  int found = -1;
  for (; c < member_count; ++c) {
    int u = p.members[c];
    if (group_of(p, u) != a && squared_distance(plan.values[v], plan.values[u], plan.length) == h) {
      found = u;
      break;
    }
  }
  p.cursor[v] = c;
  return found;
}

// The merges of one U whose groups are groups[0 .. parts - 1], at distance h.
bool merge_u(pass& p, int* groups, int parts, float h) {
  std::sort(groups, groups + parts);
  int a = groups[0];
  if (parts == 2) {
    merge_groups(p, a, groups[1], h);
    return true;
  }
  int member_count = 0;
  for (int g = 0; g < parts && p.plan->partner_start.empty(); ++g) {
    for (int v = p.run_first[groups[g]]; v >= 0; v = p.next[v]) p.members[member_count++] = v;
  }
  int grown_count = 0;
  grow(p, a, &grown_count);
  int first_open = 0;  // grown members before it are exhausted
  for (int merge = 1; merge < parts; ++merge) {
    int partner = -1;
    for (int g = first_open; g < grown_count && partner < 0; ++g) {
      int v = p.grown[g];
      if (p.exhausted[v]) continue;
      partner = first_partner(p, v, a, h, member_count);
      if (partner < 0) p.exhausted[v] = 1;
    }
    while (first_open < grown_count && p.exhausted[p.grown[first_open]]) ++first_open;
    if (partner < 0) return false;
    int b = group_of(p, partner);
    merge_groups(p, a, b, h);
    grow(p, b, &grown_count);  // b's run now stands directly behind a's former run
  }
  return true;
}

// The merges of the level of the forest edges first .. last - 1, all at one distance.
bool merge_level(pass& p, int first, int last, int level) {
  const std::vector<forest_edge>& edges = p.plan->edges;
  float h = edges[first].distance;
  // The parts joined below h that the level's edges touch, each noted once.
  int parts = 0;
  for (int e = first; e < last; ++e) {
    for (int end : {edges[e].lower, edges[e].higher}) {
      int root = find(p, end);
      if (p.stamp[root] == level) continue;
      p.stamp[root] = level;
      p.part_group[parts] = group_of(p, root);
      p.part_u[parts] = root;
      ++parts;
    }
  }
  for (int e = first; e < last; ++e) {
    int x = find(p, edges[e].lower), y = find(p, edges[e].higher);
    p.parent[x] = y;
  }
  for (int k = 0; k < parts; ++k) p.part_u[k] = find(p, p.part_u[k]);
  // Parts side by side by U (sorting a part's index by its U's root), then the Us in the
  // order of their first entries.
  std::vector<int>& index = p.part_index;
  for (int k = 0; k < parts; ++k) index[k] = k;
  std::sort(index.begin(), index.begin() + parts,
            [&](int x, int y) { return p.part_u[x] < p.part_u[y]; });
  for (int k = 0; k < parts; ++k) p.by_u[k] = p.part_group[index[k]];
  int us = 0;
  for (int k = 0; k < parts; ++k) {
    if (k == 0 || p.part_u[index[k]] != p.part_u[index[k - 1]]) p.u_start[us++] = k;
  }
  p.u_start[us] = parts;
  // Each U's first entry: that of its first group.
  for (int u = 0; u < us; ++u) {
    p.u_order[u] = u;
    int earliest = p.count;
    for (int k = p.u_start[u]; k < p.u_start[u + 1]; ++k) earliest = std::min(earliest, p.by_u[k]);
    p.u_first[u] = earliest;
  }
  std::sort(p.u_order.begin(), p.u_order.begin() + us,
            [&](int x, int y) { return p.u_first[x] < p.u_first[y]; });
  for (int k = 0; k < us; ++k) {
    int u = p.u_order[k];
    if (!merge_u(p, p.by_u.data() + p.u_start[u], p.u_start[u + 1] - p.u_start[u], h)) return false;
  }
  return true;
}

// Sets up the pass over the order, its groups numbered by position.
pass start_pass(pass_kind kind, const merge_plan& plan, vector_entry** order) {
  pass p{};
  p.kind = kind;
  p.plan = &plan;
  p.order = order;
  p.count = plan.count;
  size_t n = static_cast<size_t>(plan.count);
  for (std::vector<int>* scratch :
       {&p.offset, &p.next, &p.run_first, &p.run_last, &p.run_size, &p.parent, &p.stamp,
        &p.part_group, &p.part_u, &p.part_index, &p.by_u, &p.u_order, &p.u_first, &p.members,
        &p.grown, &p.cursor}) {
    scratch->resize(n);
  }
  p.u_start.resize(n + 1);
  p.entry_of.resize(n);
  p.exhausted.resize(n);
  for (int i = 0; i < plan.count; ++i) {
    vector_entry* entry = order[i];
    entry->group = i;
    p.entry_of[entry->ordinal] = entry;
    p.offset[entry->ordinal] = 0;
    p.next[entry->ordinal] = -1;
    p.run_first[i] = p.run_last[i] = entry->ordinal;
    p.run_size[i] = 1;
    p.parent[i] = i;
    p.stamp[i] = -1;
  }
  return p;
}

// Every level of the plan in ascending order; false when a level finds no pair.
bool run_levels(pass& p) {
  const std::vector<forest_edge>& edges = p.plan->edges;
  int level = 0;
  for (int first = 0; first < p.plan->edge_count; ++level) {
    poll_cancel();
    int last = first + 1;
    while (last < p.plan->edge_count && edges[last].distance == edges[first].distance) ++last;
    if (!merge_level(p, first, last, level)) return false;
    first = last;
  }
  return true;
}

}  // namespace

bool fast_order_leaves(vector_entry** order, const merge_plan& plan, float* largest_merge_distance,
                       const output_file* progress) {
  *largest_merge_distance = 0;
  if (plan.count == 0) return true;
  pass p = start_pass(pass_kind::ordering, plan, order);
  p.progress = progress;
  bool complete = run_levels(p) && plan.edge_count == plan.count - 1;
  int at = 0;
  for (int group = 0; group < plan.count; ++group) {
    if (p.run_size[group] == 0) continue;
    for (int v = p.run_first[group]; v >= 0; v = p.next[v]) order[at++] = p.entry_of[v];
  }
  // The search that finds no pair still shows its dot.
  if (!complete && progress) write_text(*progress, ".");
  if (complete && progress) write_text(*progress, "\n");
  *largest_merge_distance = p.largest;
  return complete;
}

int fast_display_merges(vector_entry* const* order, const merge_plan& plan,
                        group_position* group_positions, merge_record* merges) {
  if (plan.count == 0) return 0;
  pass p = start_pass(pass_kind::display, plan, const_cast<vector_entry**>(order));
  p.group_positions = group_positions;
  p.merges = merges;
  for (int i = 0; i < plan.count; ++i) group_positions[i] = {0, static_cast<float>(i), false};
  run_levels(p);
  return p.merge_count;
}

clustering_result fast_cluster(const float* const* values, int count, int length, worker_team& team,
                               size_t pair_limit) {
  size_t n = static_cast<size_t>(count);
  std::vector<vector_entry> entries(n);
  std::vector<vector_entry*> order(n);
  for (int i = 0; i < count; ++i) {
    entries[i].ordinal = i;
    order[i] = &entries[i];
  }
  merge_plan plan = plan_merges(values, count, length, team, nullptr, pair_limit);
  clustering_result result;
  result.complete = fast_order_leaves(order.data(), plan, &result.largest_merge_distance, nullptr);
  if (result.complete) {
    for (vector_entry* entry : order) result.leaf_order.push_back(entry->ordinal);
    result.group_positions.resize(n);
    result.merges.resize(n > 0 ? n - 1 : 0);
    int found = fast_display_merges(order.data(), plan, result.group_positions.data(),
                                    result.merges.data());
    result.merges.resize(found);
  }
  return result;
}

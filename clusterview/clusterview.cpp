/*
 * Clusters a table of vectors in two passes and draws the tree or returns it as records.
 * order_pass plans the merges by file position and then rearranges table.refs into leaf order;
 * display_pass reads that order, so it must run second, with the plan and largest distance that
 * order_pass gave. cluster_values and clusterview_picture check their values and run the ordering
 * pass without progress text; the picture goes through show_tree, which runs the display pass
 * itself once the screen is open.
 */
#include "clusterview/clusterview.h"

#include "clusterview/dendrogram.h"
#include "clusterview/dendrogram_geometry.h"
#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/output_file.h"
#include "common/worker_team.h"
#include "screen/graphics_screen.h"

merge_plan order_pass(vector_table& table, const char* file_name, const output_file* progress,
                      float* largest_merge_distance) {
  size_t n = static_cast<size_t>(table.count);
  // The values by file position, which the merges refer to however the table is reordered.
  std::vector<const float*> values(n);
  // This relies on refs still standing in file order, so it has to come before fast_order_leaves.
  for (int i = 0; i < table.count; ++i) values[i] = table.refs[i]->values;
  // The spanning forest takes the place of the matrix of all sums, with one dot per vector.
  if (progress) write_text(*progress, "Calculating Sums of Square Differences");
  merge_plan plan;
  {
    team_owner owner(team_threads(table.count >= 1000));
    plan = plan_merges(values.data(), table.count, table.length, owner.team, progress,
                       merge_pairs_per_vector * n);
  }
  if (progress) write_text(*progress, "Sorting");
  if (!fast_order_leaves(table.refs, plan, largest_merge_distance, progress)) {
    file_error_exit(file_name, 0,
                    "Vectors too far apart: sum of squared differences of 3.37e38 or more");
  }
  // The plan keeps the values by ordinal; they stay the table's.
  plan.values = nullptr;
  return plan;
}

clustering_result display_pass(const vector_table& table, const merge_plan& plan,
                               float largest_merge_distance) {
  size_t n = static_cast<size_t>(table.count);
  std::vector<const float*> values(n);
  // refs stands in leaf order now, so the ordinal, not i, gives the slot: with leaf order 0, 2, 3,
  // 1, refs[1] has ordinal 2 and its values go to values[2].
  for (int i = 0; i < table.count; ++i) values[table.refs[i]->ordinal] = table.refs[i]->values;
  // The copy borrows the local values and ends with them; the caller's plan keeps its null
  // pointer.
  merge_plan by_ordinal = plan;
  by_ordinal.values = values.data();
  clustering_result result;
  result.complete = true;
  result.largest_merge_distance = largest_merge_distance;
  for (int i = 0; i < table.count; ++i) result.leaf_order.push_back(table.refs[i]->ordinal);
  result.group_positions.resize(n);
  // One vector has no merge.
  result.merges.resize(n > 1 ? n - 1 : 0);
  int found = fast_display_merges(table.refs, by_ordinal, result.group_positions.data(),
                                  result.merges.data());
  // Cut to the merges found, since show_tree passes the size on as the number to draw.
  result.merges.resize(static_cast<size_t>(found));
  return result;
}

clustering_result cluster_values(const vector_values& vectors) {
  program_name_scope name("clusterv", "");
  check_vector_values(vectors);
  value_table values(vectors, table_layout::references);
  float largest;
  merge_plan plan = order_pass(values.table, "", nullptr, &largest);
  return display_pass(values.table, plan, largest);
}

void show_tree(const vector_table& table, const merge_plan& plan, float largest_merge_distance) {
  screen_scope screen;
  int longest = longest_label_length(table);
  // The screen opens after the ordering pass, before the display pass finds the merges again.
  open_graphics_screen(nullptr);
  clustering_result tree = display_pass(table, plan, largest_merge_distance);
  draw_dendrogram(table, longest, tree.merges.data(), static_cast<int>(tree.merges.size()),
                  largest_merge_distance);
}

namespace {

// Carries show_tree's arguments through the single void pointer of draw_in_memory; it only borrows
// the table and the plan, so both must outlive that call.
struct tree_session {
  const vector_table* table;
  const merge_plan* plan;
  float largest;
};

void tree_session_of(void* context) {
  const tree_session& s = *static_cast<const tree_session*>(context);
  show_tree(*s.table, *s.plan, s.largest);
}

}  // namespace

std::string clusterview_picture(const vector_values& vectors, const picture_request& request) {
  program_name_scope name("clusterv", "");
  check_vector_values(vectors);
  check_adapter(request.adapter);
  value_table values(vectors, table_layout::references);
  float largest;
  merge_plan plan = order_pass(values.table, "", nullptr, &largest);
  tree_session session{&values.table, &plan, largest};
  return draw_in_memory(request, "clusterv", tree_session_of, &session);
}

#include "mapgen/output_stage.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "common/call_control.h"
#include "common/diagnostics.h"
#include "mapgen/fast_tree.h"
#include "mapgen/map_files.h"
#include "mapgen/shared_winner_search.h"
#include "mapgen/training.h"

// A line with labels: as it is in the log, with the labels escaped on a terminal.
static void labelled_line(const line_sink& lines, const std::vector<const char*>& parts) {
  std::string line, shown;
  for (size_t i = 0; i < parts.size(); ++i) {
    line += parts[i];
    // The parts alternate: text of the line's own, then a label.
    shown += i % 2 == 1 && lines.escaped ? escape_report_text(parts[i]) : parts[i];
  }
  if (line == shown) {
    send_line(lines, line_place::both, line.c_str());
  } else {
    send_line(lines, line_place::log, line.c_str());
    send_line(lines, line_place::screen, shown.c_str());
  }
}

// Every vector's winning cell by the rooted distance, and the badness report.
static void place_vectors(training_run& run, trained_map& result, const line_sink& lines) {
  vector_table& table = *run.table;
  float sum = 0;
  float worst = 0;
  // With every distance 0 no vector is worse than the first one, whose label is shown.
  int worst_index = 0;
  // The searches first, shared out over the team; then the sums in the table's order.
  int count = table.count;
  std::vector<const float*> values(static_cast<size_t>(count));
  std::vector<winner> winners(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values[i] = table.entries[i].values;
  poll_cancel();
  shared_winners(run.team, run.map, values.data(), count, winner_measure::rooted, winners.data());
  for (int i = 0; i < count; ++i) {
    vector_entry& entry = table.entries[i];
    const winner& w = winners[i];
    if (!w.found) report_no_winner(entry);
    entry.cell_x = w.x;
    entry.cell_y = w.y;
    sum = static_cast<float>(static_cast<double>(sum) + w.distance);
    if (w.distance > worst) {
      worst = w.distance;
      worst_index = i;
    }
  }
  result.badness = sum;
  result.worst = worst;
  result.worst_label = table.entries[worst_index].label;
  char text[800];
  snprintf(text, sizeof text, "Badness: %f\nWorst:   %f (", sum, worst);
  labelled_line(lines, {text, result.worst_label.c_str(), ")\n"});
}

// Where the links go: the results, and a dot on the screen each.
struct link_output {
  const line_sink* lines;
  trained_map* result;
  const vector_entry* entries;
};

static void keep_link(void* context, const tree_link& link) {
  const link_output& out = *static_cast<const link_output*>(context);
  const vector_entry& first = out.entries[link.first];
  const vector_entry& second = out.entries[link.second];
  out.result->links.push_back(
      map_link{first.cell_x, first.cell_y, second.cell_x, second.cell_y, link.length});
  send_line(*out.lines, line_place::screen, ".");
}

static void find_tree(training_run& run, trained_map& result, const line_sink& lines) {
  send_line(lines, line_place::screen, "Creating minimal spanning tree");
  const vector_table& table = *run.table;
  int count = table.count;
  size_t n = static_cast<size_t>(count);
  std::vector<const float*> values(n);
  std::vector<int> cell_x(n), cell_y(n);
  for (int i = 0; i < count; ++i) {
    values[i] = table.entries[i].values;
    cell_x[i] = table.entries[i].cell_x;
    cell_y[i] = table.entries[i].cell_y;
  }
  tree_input input{count, table.length, values.data(), cell_x.data(), cell_y.data()};
  tree_plan plan = plan_tree(input, run.team, tree_pairs_per_vector * n);
  // Values from a library caller come from no file, so the report names none.
  if (!plan.complete && !*run.settings.input_name)
    error_exit("Distances between the vectors overflow a 32-bit float");
  if (!plan.complete) {
    error_exit("Distances between the vectors of \"%s\" overflow a 32-bit float",
               run.settings.input_name);
  }
  result.last_merge = plan.last_merge;
  link_output out{&lines, &result, table.entries};
  write_links(input, plan, run.team, link_sink{keep_link, &out});
  send_line(lines, line_place::screen, "\n");
}

// The place order's cells and labels, and a line for each vector that shares the cell of the
// one before it.
static void note_places(training_run& run, trained_map& result, const line_sink& lines) {
  const vector_table& table = *run.table;
  for (int k = 0; k < table.count; ++k) {
    const vector_entry& entry = table.entries[k];
    result.rows.push_back(entry.ordinal);
    result.labels.emplace_back(entry.label);
    result.cell_x.push_back(entry.cell_x);
    result.cell_y.push_back(entry.cell_y);
    if (k == 0) continue;
    const vector_entry& previous = table.entries[k - 1];
    if (previous.cell_x == entry.cell_x && previous.cell_y == entry.cell_y) {
      result.status = 2;
      result.shared.emplace_back(previous.label, entry.label);
      labelled_line(lines, {"", previous.label, " == ", entry.label, "\n"});
    }
  }
}

trained_map run_output_stage(training_run& run, const line_sink& lines) {
  // The epochs' storage goes before the output stage's own comes, so that a run needs the
  // larger of the two, not their sum.
  free_training_room(run.training);
  free(run.scratch);
  run.scratch = nullptr;
  trained_map result;
  result.length = run.table->length;
  result.vector_count = run.table->count;
  result.epochs = run.settings.epochs;
  result.size = run.map.size;
  result.codebook = codebook_of(run.map);
  result.differences = map_differences(run.map);
  place_vectors(run, result, lines);
  heap_sort(run.table->entries, run.table->count, sizeof(vector_entry), place_order);
  find_tree(run, result, lines);
  note_places(run, result, lines);
  return result;
}

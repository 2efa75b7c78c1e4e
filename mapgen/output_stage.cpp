#include "mapgen/output_stage.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/output_file.h"
#include "mapgen/fast_tree.h"
#include "mapgen/map_files.h"
#include "mapgen/ps_map.h"
#include "mapgen/shared_winner_search.h"

void report_no_winner(const vector_entry& entry) {
  error_exit("No winning cell for vector '%s': every distance reaches 3.37e38", entry.label);
}

static std::string file_name(const mapgen_state& state, const char* extension) {
  return std::string(state.base_name) + extension;
}

// A line for the log, and for the screen when verbose.
static void report_line(const mapgen_state& state, const char* text) {
  write_text(state.log, text);
  flush_output(state.log);
  if (state.verbose) {
    write_text(stdout, text);
    flush_output(stdout);
  }
}

static void screen_text(const mapgen_state& state, const char* text) {
  if (!state.verbose) return;
  write_text(stdout, text);
  flush_output(stdout);
}

// Every vector's winning cell by the rooted distance, and the badness report.
static void place_vectors(mapgen_state& state) {
  float sum = 0;
  float worst = 0;
  // With every distance 0 no vector is worse than the first one, whose label is shown.
  int worst_index = 0;
  // The searches first, shared out over the team; then the sums in the table's order.
  int count = state.table.count;
  std::vector<const float*> values(static_cast<size_t>(count));
  std::vector<winner> winners(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values[i] = state.table.entries[i].values;
  shared_winners(state.team, state.map, values.data(), count, winner_measure::rooted,
                 winners.data());
  for (int i = 0; i < count; ++i) {
    vector_entry& entry = state.table.entries[i];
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
  char text[800];
  snprintf(text, sizeof text, "Badness: %f\nWorst:   %f (", sum, worst);
  std::string report = text;
  report += state.table.entries[worst_index].label;
  report += ")\n";
  report_line(state, report.c_str());
}

// Where the links go: the spanning-tree file, the PostScript map's link block and a dot on
// the screen each.
struct link_output {
  const mapgen_state* state;
  FILE* spn;
  FILE* ps;
  const vector_entry* entries;
};

static void write_link(void* context, const tree_link& link) {
  const link_output& out = *static_cast<const link_output*>(context);
  const vector_entry& first = out.entries[link.first];
  const vector_entry& second = out.entries[link.second];
  write_format(out.spn, "%i %i %i %i %f\n", first.cell_x, first.cell_y, second.cell_x,
               second.cell_y, link.length);
  write_ps_link(out.ps, first.cell_x, first.cell_y, second.cell_x, second.cell_y, link.length);
  screen_text(*out.state, ".");
}

static void write_tree(mapgen_state& state, FILE* ps) {
  screen_text(state, "Creating minimal spanning tree");
  std::string name = file_name(state, ".spn");
  FILE* spn = create_complete_file(name.c_str());
  int count = state.table.count;
  size_t n = static_cast<size_t>(count);
  std::vector<const float*> values(n);
  std::vector<int> cell_x(n), cell_y(n);
  for (int i = 0; i < count; ++i) {
    values[i] = state.table.entries[i].values;
    cell_x[i] = state.table.entries[i].cell_x;
    cell_y[i] = state.table.entries[i].cell_y;
  }
  tree_input input{count, state.table.length, values.data(), cell_x.data(), cell_y.data()};
  tree_plan plan = plan_tree(input, state.team, tree_pairs_per_vector * n);
  // Refused before the link block opens, so that the page written so far stays complete.
  if (!plan.complete) {
    error_exit("Distances between the vectors of \"%s\" overflow a 32-bit float", state.input_name);
  }
  write_text(ps, "{\n");
  link_output out{&state, spn, ps, state.table.entries};
  write_links(input, plan, state.team, link_sink{write_link, &out});
  write_ps_link_end(ps, plan.last_merge);
  close_output_file(spn);
  screen_text(state, "\n");
}

static int write_positions(mapgen_state& state, FILE* ps) {
  std::string name = file_name(state, ".top");
  FILE* top = create_complete_file(name.c_str());
  write_format(top, "# Mapsize\n%i\n# Positions\n", state.map.size);
  int status = 0;
  for (int k = 0; k < state.table.count; ++k) {
    const vector_entry& entry = state.table.entries[k];
    write_format(top, "%8i%8i\t%s\n", entry.cell_x, entry.cell_y, entry.label);
    write_ps_label(ps, entry.cell_x, entry.cell_y, entry.label);
    if (k > 0) {
      const vector_entry& previous = state.table.entries[k - 1];
      if (previous.cell_x == entry.cell_x && previous.cell_y == entry.cell_y) {
        status = 2;
        std::string line = std::string(previous.label) + " == " + entry.label + "\n";
        report_line(state, line.c_str());
      }
    }
  }
  close_output_file(top);
  return status;
}

int run_output_stage(mapgen_state& state) {
  write_map_file(state.map, file_name(state, ".map").c_str());
  size_t count =
      write_difference_file(state.map, file_name(state, ".dif").c_str(), state.differences);
  heap_sort(state.differences, count, sizeof(difference_entry), difference_order);
  float largest = state.differences[count - 1].value;

  std::string ps_name = file_name(state, ".ps");
  FILE* ps = create_complete_file(ps_name.c_str());
  write_ps_header(ps, state.map.size, program_name, state.input_name, 0.7 * largest);

  place_vectors(state);
  heap_sort(state.table.entries, state.table.count, sizeof(vector_entry), place_order);
  write_ps_borders(ps, state.differences, count);
  write_tree(state, ps);
  int status = write_positions(state, ps);
  write_ps_end(ps, state.map.size);
  close_output_file(ps);
  return status;
}

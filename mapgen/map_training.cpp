#include "mapgen/map_training.h"

#include <cstdlib>

#include "common/allocation.h"
#include "common/append_format.h"
#include "common/call_control.h"
#include "common/diagnostics.h"
#include "common/output_file.h"
#include "mapgen/growth.h"
#include "mapgen/output_stage.h"
#include "mapgen/random.h"
#include "mapgen/training.h"

training_run::~training_run() {
  free(map.values);
  free(scratch);
  free_training_room(training);
  stop_team(team);
}

void report_no_winner(const vector_entry& entry) {
  error_exit("No winning cell for vector '%s': every distance reaches 3.37e38", entry.label);
}

bool should_log_epoch(int epoch, int epochs, bool grew) {
  return epoch == 1 || epochs < 10 || epoch % (epochs / 10) == 0 || epoch == epochs || grew;
}

void start_training(training_run& run, vector_table& table, const training_settings& settings) {
  run.table = &table;
  run.settings = settings;
  seed_random(settings.seed);
  value_bounds range = value_range(table);
  int final_size = final_map_size(settings.final_size, table.count);
  int initial_size = initial_map_size(settings.initial_size, final_size, table.length);
  run.settings.final_size = final_size;
  run.settings.initial_size = initial_size;
  run.map = create_map(final_size, initial_size, table.length, range);
  size_t f = final_size;
  size_t n = table.count;
  run.scratch = checked_array<float>((f + 1) * (f + 1));
  // Threads pay off for many vectors (the spanning tree, the winning cells of the output
  // stage) and for large maps (every winner search).
  bool large = n >= 1000 || f * f >= static_cast<size_t>(shared_search_cells);
  run.team = start_team(team_threads(large));
  if (settings.epochs > 0) make_training_room(run.training, run.map, run.team);
}

static void run_epochs(training_run& run, trained_map& result, const training_lines& lines) {
  const training_settings& settings = run.settings;
  int start_size = run.map.size;
  for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
    poll_cancel();
    float rate = learning_rate(epoch, settings.epochs);
    int target = growth_target(epoch, settings.epochs, settings.final_size, start_size);
    bool grew = grow_if_due(run.map, target, run.scratch);
    int size = run.map.size;
    if (should_log_epoch(epoch, settings.epochs, grew)) {
      std::string line;
      append_format(line, "epoch: %i\tmap: %ix%i\talfa: %f\n", epoch, size, size, rate);
      log_line(result, lines, line.c_str());
    }
    if (lines.screen) {
      write_format(stdout, " epoch: %i  map: %ix%i  alfa: %f\r", epoch, size, size, rate);
      flush_output(stdout);
    }
    if (settings.progress) settings.progress(settings.progress_context, epoch, size, rate);
    shuffle_vectors(*run.table);
    train_epoch(run.map, *run.table, rate, run.team, run.training, report_no_winner);
  }
}

trained_map run_training(training_run& run, const training_lines& lines) {
  trained_map result;
  const vector_table& table = *run.table;
  result.length = table.length;
  result.vector_count = table.count;
  result.epochs = run.settings.epochs;
  std::string header;
  append_format(header,
                "Mapsize: %ix%i\nVectorlength: %i\nNumber of vectors: %i\nNumber of epochs: %i\n",
                run.settings.final_size, run.settings.final_size, table.length, table.count,
                run.settings.epochs);
  report_line(result, lines, header.c_str());
  run_epochs(run, result, lines);
  screen_text(lines, "\a\n");
  if (lines.output_start) lines.output_start(lines.output_context);
  run_output_stage(run, result, lines);
  return result;
}

trained_map train_map(vector_table& table, const training_settings& settings) {
  program_name_scope name("mapgen", "");
  training_run run;
  start_training(run, table, settings);
  return run_training(run, training_lines{});
}

trained_map train_map(const vector_values& vectors, const training_settings& settings) {
  program_name_scope name("mapgen", "");
  check_vector_values(vectors);
  value_table table(vectors, table_layout::contiguous);
  return train_map(table.table, settings);
}

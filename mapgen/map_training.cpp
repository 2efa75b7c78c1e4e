/*
 * Sets up a training run and takes it through its epochs. start_training fills the run with
 * settled sizes, a random map, working storage and threads; run_epochs then grows, reports,
 * shuffles and trains on that same state. One random generator serves both the start values and
 * the shuffles, so the order of these calls decides the result for a given seed.
 */
#include "mapgen/map_training.h"

#include <cstdlib>
#include <vector>

#include "common/allocation.h"
#include "common/append_format.h"
#include "common/call_control.h"
#include "common/diagnostics.h"
#include "mapgen/growth.h"
#include "mapgen/random.h"
#include "mapgen/training.h"

// The table stays, being the caller's. Scratch that was never allocated is null, which free
// accepts.
training_run::~training_run() {
  free(map.values);
  free(scratch);
  free_training_room(training);
  stop_team(team);
}

void report_no_winner(const vector_entry& entry) {
  error_exit("No winning cell for vector '%s': every distance reaches 3.37e38", entry.label);
}

// Fewer than 10 epochs are caught before the modulo, where epochs / 10 would be 0. With 25 epochs
// the step is 2: epochs 1, 2, 4 and so on to 24, then 25.
bool should_log_epoch(int epoch, int epochs, bool grew) {
  return epoch == 1 || epochs < 10 || epoch % (epochs / 10) == 0 || epoch == epochs || grew;
}

void start_training(training_run& run, vector_table& table, const training_settings& settings) {
  run.table = &table;
  run.settings = settings;
  run.random.state = settings.seed;
  value_bounds range = value_range(table);
  int final_size = final_map_size(settings.final_size, table.count);
  int initial_size = initial_map_size(settings.initial_size, final_size, table.length);
  // The settled sizes replace any 0 in the run's copy of the settings, from which run_epochs reads
  // the final size.
  run.settings.final_size = final_size;
  run.settings.initial_size = initial_size;
  run.map = create_map(final_size, initial_size, table.length, range, run.random);
  size_t f = final_size;
  size_t n = table.count;
  run.scratch = checked_array<float>((f + 1) * (f + 1));
  // Threads pay off for many vectors (the spanning tree, the winning cells of the output
  // stage) and for large maps (every winner search).
  bool large = n >= 1000 || f * f >= static_cast<size_t>(shared_search_cells);
  run.team = start_team(team_threads(large));
  // Without epochs train_epoch is not called, so its room is not made.
  if (settings.epochs > 0) make_training_room(run.training, run.map, run.team);
}

static void show_map(const som_map& map, const training_settings& settings) {
  size_t cells = static_cast<size_t>(map.size) * map.size;
  std::vector<float> codebook(cells * map.length);
  for (int x = 1; x <= map.size; ++x) {
    for (int y = 1; y <= map.size; ++y) {
      size_t cell = static_cast<size_t>(x - 1) * map.size + (y - 1);
      copy_cell(map, x, y, codebook.data() + cell * map.length);
    }
  }
  // The copy is local and gone after this call: a hook that wants to keep the values must copy
  // them.
  settings.epoch_map(settings.progress_context, codebook.data(), map.size);
}

void run_epochs(training_run& run, const line_sink& lines) {
  const training_settings& settings = run.settings;
  const vector_table& table = *run.table;
  std::string header;
  append_format(
      header, "Mapsize: %ix%i\nVectorlength: %i\nNumber of vectors: %i\nNumber of epochs: %i\n",
      settings.final_size, settings.final_size, table.length, table.count, settings.epochs);
  send_line(lines, line_place::both, header.c_str());
  // Taken before the loop, because map.size changes as the map grows.
  int start_size = run.map.size;
  for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
    poll_cancel();
    float rate = learning_rate(epoch, settings.epochs);
    int target = growth_target(epoch, settings.epochs, settings.final_size, start_size);
    // Growth comes first, so that the lines and hooks of this epoch show the size it trains with.
    bool grew = grow_if_due(run.map, target, run.scratch);
    int size = run.map.size;
    if (should_log_epoch(epoch, settings.epochs, grew)) {
      std::string line;
      append_format(line, "epoch: %i\tmap: %ix%i\talfa: %f\n", epoch, size, size, rate);
      send_line(lines, line_place::log, line.c_str());
    }
    std::string shown;
    // The carriage return lets the next epoch's line overwrite this one.
    append_format(shown, " epoch: %i  map: %ix%i  alfa: %f\r", epoch, size, size, rate);
    send_line(lines, line_place::screen, shown.c_str());
    if (settings.progress) settings.progress(settings.progress_context, epoch, size, rate);
    // The hook sees the map before this epoch's training, so the last epoch's result is not shown
    // through it.
    if (settings.epoch_map) show_map(run.map, settings);
    // Reorders the caller's table itself, anew in each epoch.
    shuffle_vectors(*run.table, run.random);
    train_epoch(run.map, *run.table, rate, run.team, run.training, report_no_winner);
  }
  send_line(lines, line_place::screen, "\a\n");
}

// mapgen's training as calls with values in and values out, the same for the program and a
// library caller: the set-up of the map and the epochs with their log and screen lines. The
// caller runs the steps in order: start_training, run_epochs, then the output stage
// (output_stage.h), whose results mapgen_files.h forms the files from.
//   training_settings  what the command line gives: sizes, epochs, the seed, the input's name
//                      for the reports; the progress hook
//   training_run       the state of one training: the table (the caller's, reordered), its
//                      random generator, the map and its working storage, the team; freed when
//                      the run ends, however it ends
//   trained_map        the results as values
//   start_training     the seed, the sizes, the random map and the working storage
//   run_epochs         the log's header, then the epochs, their lines to the sink
//   report_no_winner   the error report for a vector that lies 3.37e38 or farther from every cell
//   should_log_epoch   whether epoch e gets a line in the log
//
// Errors are error reports (diagnostics.h); the cancel check of the thread (call_control.h) is
// asked at every epoch and between the batches and the steps of every long loop, and a stop ends
// the call with call_cancelled. Either way nothing of the run is left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/vector_file.h"
#include "common/worker_team.h"
#include "mapgen/heap_sort.h"
#include "mapgen/line_sink.h"
#include "mapgen/som_map.h"
#include "mapgen/training.h"

struct training_settings {
  int epochs = 100;
  int final_size = 0;    // 0: computed from the number of vectors
  int initial_size = 0;  // 0: the default start size
  uint32_t seed = 1;
  const char* input_name = "";  // the file that the report of overflowing distances names
  // Called at the start of every epoch, with the values that the epoch's log line shows.
  void (*progress)(void* context, int epoch, int map_size, float rate) = nullptr;
  // Called then too, when set, with a copy of the map as it stands: cell (x, y) at
  // ((x - 1) * map_size + (y - 1)) * length.
  void (*epoch_map)(void* context, const float* codebook, int map_size) = nullptr;
  void* progress_context = nullptr;
};

struct training_run {
  training_run() = default;
  ~training_run();
  training_run(const training_run&) = delete;
  training_run& operator=(const training_run&) = delete;
  vector_table* table = nullptr;
  training_settings settings;
  random_generator random;  // the shuffles' and the start values', seeded at the start
  som_map map;
  float* scratch = nullptr;  // (final size + 1) squared floats for grow_map
  training_room training;    // for train_epoch
  // The threads that share the winner searches and the spanning tree, for large inputs.
  worker_team team;
};

struct map_link {
  int x1, y1, x2, y2;  // the cells of the two vectors
  float length;        // their distance
};

struct trained_map {
  int size = 0;          // the map's size at the end: cells (1, 1) to (size, size)
  int length = 0;        // vector length
  int vector_count = 0;  // vectors trained on
  int epochs = 0;
  std::vector<float> codebook;                // cell (x, y) at ((x - 1) * size + (y - 1)) * length
  std::vector<difference_entry> differences;  // the difference file's order: R, then U
  // Per vector, in place order (by winning cell, as the positions file lists them):
  std::vector<int> rows;  // the vector's row in the table as given (its ordinal)
  std::vector<std::string> labels;
  std::vector<int> cell_x, cell_y;
  std::vector<map_link> links;  // the spanning tree's links in the order of construction
  float last_merge = 0;         // the distance of the tree's last merge
  std::vector<std::pair<std::string, std::string>> shared;  // labels of neighbours in one cell
  float badness = 0;  // sum of the distances to the winning cells, in float
  float worst = 0;    // the largest of them
  std::string worst_label;
  int status = 0;   // mapgen's exit status: 0, or 2 when two vectors share a cell
  std::string log;  // the log file's text
};

void start_training(training_run& run, vector_table& table, const training_settings& settings);
void run_epochs(training_run& run, const line_sink& lines);
[[noreturn]] void report_no_winner(const vector_entry& entry);
bool should_log_epoch(int epoch, int epochs, bool grew);

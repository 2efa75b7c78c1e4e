// The state of one mapgen run, handed from the driver to the output stage.
#pragma once

#include <cstdio>

#include "common/vector_file.h"
#include "common/worker_team.h"
#include "mapgen/heap_sort.h"
#include "mapgen/som_map.h"
#include "mapgen/training.h"

struct mapgen_state {
  bool verbose = true;
  const char* input_name = nullptr;
  const char* base_name = nullptr;
  int epochs = 100;
  int final_size = 0;    // 0: computed from the number of vectors
  int initial_size = 0;  // 0: the default start size
  vector_table table;
  som_map map;
  // Working storage, set up with the map.
  float* scratch = nullptr;                 // (final size + 1) squared floats for grow_map
  training_room training;                   // for train_epoch
  difference_entry* differences = nullptr;  // 2 F (F - 1) entries
  // The threads that share the winner searches and the spanning tree, for large inputs.
  worker_team team;
  FILE* log = nullptr;
};

// The main program of mapgen: options, loading, set-up, the epochs with their log and screen
// lines, then the output stage.
//   read_options        the command line into the state; every bad word ends with its report
//   check_base_name     "-o" value: a file name without extension, optionally with a path
//   init_map            sizes, the random map and the working storage of the output stage
//   should_log_epoch    whether epoch e gets a line in the log
//   run_mapgen          the whole run; returns the exit status (0, or 2 after a shared cell)
#pragma once

#include "mapgen/mapgen_state.h"

void read_options(mapgen_state& state, int argc, char** argv);
void check_base_name(const char* value);
void init_map(mapgen_state& state);
bool should_log_epoch(int epoch, int epochs, bool grew);
int run_mapgen(int argc, char** argv);

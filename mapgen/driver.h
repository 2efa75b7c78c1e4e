// The main program of mapgen: the command line and the environment, then the training and the
// files through the calls of map_training.h and mapgen_files.h.
//   mapgen_options      what the command line gives
//   read_options        the command line into the options, the -i and -o values as copies of
//                       their own (the caller frees them); every bad word ends with its report
//   run_mapgen          the whole run; returns the exit status (0, or 2 after a shared cell).
//                       The five files after the log are replaced together at the end or not
//                       at all; a run that fails or is ended by a signal after the log was
//                       begun ends the log with "Failed: " and the report's message, or
//                       "Failed: ended by " and the signal's name
#pragma once

struct mapgen_options {
  bool verbose = true;
  const char* input_name = nullptr;
  const char* base_name = nullptr;
  int epochs = 100;
  int final_size = 0;    // 0: computed from the number of vectors
  int initial_size = 0;  // 0: the default start size
};

void read_options(mapgen_options& options, int argc, char** argv);
int run_mapgen(int argc, char** argv);

// The output stage: the map, difference, PostScript, spanning-tree and positions files and the
// badness and shared-cell reports, in that order.
//   report_no_winner   the error report for a vector that lies 3.37e38 or farther from every cell
//   run_output_stage   writes everything; returns 0, or 2 when two vectors share a cell
#pragma once

#include "mapgen/mapgen_state.h"

[[noreturn]] void report_no_winner(const vector_entry& entry);
int run_output_stage(mapgen_state& state);

// The output stage's results: the differences of neighbouring cells, every vector's winning
// cell by the rooted distance with the badness report, the spanning tree between the vectors,
// the place order and the shared cells. The lines go to the sink as they come.
//   run_output_stage  the results of a trained map (all but its log); the table ends in place
//                     order
#pragma once

#include "mapgen/line_sink.h"
#include "mapgen/map_training.h"

trained_map run_output_stage(training_run& run, const line_sink& lines);

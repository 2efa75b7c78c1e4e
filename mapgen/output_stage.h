// The output stage's results: the differences of neighbouring cells, every vector's winning
// cell by the rooted distance with the badness report, the spanning tree between the vectors,
// the place order and the shared cells. The lines go to the log and the screen as they come.
//   run_output_stage  fills the results of a trained map; the table ends in place order
//   log_line          a line for the log alone
//   screen_text       a text for the screen alone, when the lines go there
//   report_line       a line for the log and the screen
#pragma once

#include "mapgen/map_training.h"

void run_output_stage(training_run& run, trained_map& result, const training_lines& lines);
void log_line(trained_map& result, const training_lines& lines, const char* text);
void screen_text(const training_lines& lines, const char* text);
void report_line(trained_map& result, const training_lines& lines, const char* text);

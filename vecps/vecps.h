// vecps: a vector file charted on one PostScript page on the standard output, a row of cells
// per vector with its label, the file name under the chart.
//   run_vecps  the whole run: options, the measuring pass with the scaling report on the
//              standard error stream, then the page; returns the exit status 0, and ends
//              through the error report on any failure, before the page starts
//   write_vectors  the second pass: every vector's cells and label on the page, the reader
//                  after the vector length line
#pragma once

#include "common/line_reader.h"
#include "common/value_scale.h"

int run_vecps(int argc, char** argv);
void write_vectors(line_reader& reader, int length, const value_scale& scale);

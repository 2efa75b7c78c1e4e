// A table's text turned into labelled vectors with csv2vec's options, every check of the
// program made: the step that csv2vec and the library's conversion share.
//   convert_csv_stream   the same from a stream, read a record at a time: a fault of the table
//                        ends the reading where it is read; the rows are kept only as the
//                        conversion needs them (values as numbers, label columns as text)
//   convert_csv_table    the delimiter, header and columns found or taken from the options
//                        (their input and output left aside), the values read and scaled; name
//                        is the table's name in the reports. Ends through the error report
//   conversion_warnings  the warnings of a conversion that went through (rows left out,
//                        constant columns), each without "Warning csv2vec: "
#pragma once

#include <string>
#include <vector>

#include "csv2vec/column_choice.h"
#include "csv2vec/command_line.h"
#include "csv2vec/conversion.h"
#include "csv2vec/csv_reader.h"

struct csv_converted {
  char delimiter;
  csv_table table;  // the header row, when there is one
  column_plan plan;
  conversion vectors;
};

csv_converted convert_csv_stream(csv_stream& stream, const converter_options& options);
csv_converted convert_csv_table(std::string input, const converter_options& options,
                                const char* name);
std::vector<std::string> conversion_warnings(const csv_converted& converted);

// csv2vec: a table in CSV turned into a vector file, on the standard output or in the -o file,
// which is written complete or not at all.
//   run_csv2vec  the whole run: options, the table read whole, its delimiter, header and
//                columns, the values read and scaled, the warnings on the standard error
//                stream, then the vector file; returns the exit status 0, and ends through the
//                error report on any failure, before anything is written
//   read_input   the whole file, or the standard input for "-"; the report when it cannot be
//                read
//   convert_csv_text  the conversion of a table's text with the options (their input and output
//                left aside), name the input's name in the reports and the file's first line:
//                the vector file's text and the warnings (each without "Warning csv2vec: ");
//                ends through the error report on any failure
#pragma once

#include <string>
#include <vector>

#include "csv2vec/command_line.h"

struct csv_conversion {
  std::string vector_file;
  std::vector<std::string> warnings;
};

int run_csv2vec(int argc, char** argv);
csv_conversion convert_csv_text(std::string input, const converter_options& options,
                                const char* name);
std::string read_input(const char* name, const char* shown_name);

// The command line of csv2vec: -i table, -o vector file, -d delimiter, -H or -N for a header
// or none, -c value columns, -l label column, -s scaling, -m drop.
//   read_command_line  the options in command-line order, the later one winning; the usage
//                      text without words, and the error report for a bad word, a bad value
//                      of -d, -s or -m, or a missing -i
#pragma once

#include "csv2vec/column_scaling.h"

enum class header_rule { detect, present, absent };

struct converter_options {
  const char* input = nullptr;   // "-" for the standard input
  const char* output = nullptr;  // null for the standard output
  char delimiter = 0;            // 0: found from the first lines
  header_rule header = header_rule::detect;
  const char* values = nullptr;  // the -c list, null for every column of numbers
  const char* label = nullptr;   // the -l column, null for the first column of text
  scaling_method method = scaling_method::none;
  bool drop = false;
};

converter_options read_command_line(int argc, char** argv);

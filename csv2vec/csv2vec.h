// csv2vec: a table in CSV turned into a vector file, on the standard output or in the -o file,
// which is written complete or not at all.
//   run_csv2vec  the whole run: options, the table read whole, its delimiter, header and
//                columns, the values read and scaled, the warnings on the standard error
//                stream, then the vector file; returns the exit status 0, and ends through the
//                error report on any failure, before anything is written
//   read_input   the whole file, or the standard input for "-"; the report when it cannot be
//                read
#pragma once

#include <string>

int run_csv2vec(int argc, char** argv);
std::string read_input(const char* name, const char* shown_name);

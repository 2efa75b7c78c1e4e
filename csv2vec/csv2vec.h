// csv2vec: a table in CSV turned into a vector file, on the standard output or in the -o file,
// which is written complete or not at all.
//   run_csv2vec  the whole run: options, the table read a record at a time, its delimiter, header
//   and
//                columns, the values read and scaled, the warnings on the standard error
//                stream, then the vector file; returns the exit status 0, and ends through the
//                error report on any failure, before anything is written
#pragma once

#include <string>

int run_csv2vec(int argc, char** argv);

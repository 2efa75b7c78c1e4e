// The main program of vecps: the command line, the two readings of the file, the page on the
// standard output (vecps.h).
//   run_vecps  the whole run: options, the measuring pass with the scaling report on the
//              standard error stream, then the page from a second reading of the same open
//              file, written when it is complete and the second reading agreed with the first
//              (line_reader.h); returns the exit status 0, and ends through the error report
//              on any failure, before any of the page is written
#pragma once

int run_vecps(int argc, char** argv);

// The main program of vecview: the command line, the two readings of the file, the screen or
// the text lines (vecview.h).
//   run_vecview  the whole run: options, the measuring pass, the screen or the text lines in the
//                second pass, the key wait, the scaling report on the standard error stream;
//                returns the exit status, and ends through the error report on failure. The
//                second pass reads the same open file and must read it as the first did
//                (line_reader.h); the text lines are written, the picture shown, only after it
//                did.
#pragma once

int run_vecview(int argc, char** argv);

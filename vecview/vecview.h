// vecview: the vectors of a vector file as rows of coloured cells on the graphics screen, or
// with -t as lines of shade characters on the standard output.
//   run_vecview  the whole run: options, the measuring pass, the screen or the text lines in
//               the second pass, the key wait, the scaling report on the standard error
//               stream; returns the exit status, and ends through the error report on failure
#pragma once

int run_vecview(int argc, char** argv);

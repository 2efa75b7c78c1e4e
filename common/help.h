// The two long options of every program, answered before any other argument is read.
//   answer_help_request  when a word of argv is "--help" or "--version" (the first of them
//                        counts), writes the usage text, or the version line
//                        "NAME (vector tools) VERSION", to the standard output and exits with 0
#pragma once

void answer_help_request(int argc, char** argv, const char* name);

// The two long options of every program, answered before any other argument is read.
//   answer_help_request  when a word of argv is "--help" or "--version" (the first of them
//                        counts), writes the program's help, or the version line
//                        "NAME (vector tools) VERSION", to the standard output and exits with 0.
//                        The help is English and whole: the syntax, every option with its
//                        default, the environment variables, the files and the exit statuses;
//                        its one %s is the program's name. The usage report of a wrong command
//                        line stays the program's own usage text
#pragma once

void answer_help_request(int argc, char** argv, const char* name, const char* help);

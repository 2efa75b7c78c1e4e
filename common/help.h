// The two long options of every program, answered before any other argument is read.
//   answer_help_request  when a word of argv is "--help" or "--version" (the first of them
//                        counts), writes the program's help, or the version line
//                        "NAME (vector tools) VERSION", to the standard output and exits with 0.
//                        The help is English and whole: the syntax, every option with its
//                        default, the environment variables, the files and the exit statuses,
//                        given as pieces written one after the other; the first one's %s is the
//                        program's name. The usage report of a wrong command line stays the
//                        program's own usage text
// Pieces that several programs' help shares:
//   long_options_help        the --help and --version lines of an option list
//   scale_options_help       -l and -u of vecview and vecps, with their defaults
//   screen_environment_help  the environment of the three screen programs
//   screen_display_help      the line after it: the window when neither file is asked for
//   threads_environment_help VECTOR_TOOLS_THREADS, for the programs that work with a team
//   error_status_help        the line of exit status 1, the last of every program's list
#pragma once

#include <initializer_list>

extern const char long_options_help[];
extern const char scale_options_help[];
extern const char screen_environment_help[];
extern const char screen_display_help[];
extern const char threads_environment_help[];
extern const char error_status_help[];

void answer_help_request(int argc, char** argv, const char* name,
                         std::initializer_list<const char*> help);

// A program held at a chosen point of its run, for signals and second runs sent at that moment
// rather than after a sleep. Its standard output goes to a pipe of the smallest size, which the
// test reads only as far as a chosen text: when more than the pipe holds follows that text, the
// program cannot end before the test reads on.
//   start_held          runs path with args in directory, env entries "NAME=value" added, the
//                       standard input and error stream on /dev/null, SIGINT, SIGTERM, SIGHUP
//                       and SIGPIPE at their default action
//   read_up_to          reads the output a byte at a time up to and with text: false when the
//                       output ends first or nothing comes for a minute
//   stop_reading        closes the read end, so that the program's next write meets SIGPIPE
//   finish              reads the rest of the output and waits: the exit status, or 128 + the
//                       signal that ended the program
//   address_space_kb    the held program's address space in kilobytes (VmSize), -1 if unknown
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct held_run {
  pid_t pid = -1;
  int out = -1;  // the read end of its standard output
};

held_run start_held(const std::string& path, const std::vector<std::string>& args,
                    const std::string& directory, const std::vector<std::string>& env);
bool read_up_to(const held_run& run, const std::string& text);
void stop_reading(held_run& run);
int finish(held_run& run);
long address_space_kb(const held_run& run);

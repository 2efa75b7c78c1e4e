// A program run with its standard output on a terminal (a pseudo-terminal in raw mode, so that
// no line end is translated), for the tests of what reaches a terminal.
//   run_on_terminal  runs path with args in directory ("" for the current one), env entries
//                    "NAME=value" set; the standard error stream goes to /dev/null. The exit
//                    status (or 128 + the signal) and every byte the program wrote
#pragma once

#include <string>
#include <vector>

struct terminal_run {
  int status = -1;
  std::string shown;  // what the program wrote to the terminal
};

terminal_run run_on_terminal(const std::string& path, const std::vector<std::string>& args,
                             const std::vector<std::string>& env,
                             const std::string& directory = "");

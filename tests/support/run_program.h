// Support for the end-to-end tests: run a built program, read and write files, render a
// PostScript file with Ghostscript.
//   run_program        runs path with args; env entries "NAME=value" set a variable, "-NAME"
//                      removes it; argv0 replaces word 0; standard input is the given text;
//                      the program is killed after timeout_seconds; with ordinary_user a test
//                      that runs as root runs it as that user (ordinary_user.h), in its
//                      directory, whatever the folders above that user may not enter
//   child_environment  the test's environment with run_program's changes ("NAME=value", "-NAME")
//   make_temp_dir      a fresh directory below the temporary directory ($TMPDIR or /tmp),
//                      removed with all it holds when the test process ends
//   names_in           the names in a folder, so that a test sees every file left behind
//   render_postscript  "" when gs renders the file without error, else gs's messages
#pragma once

#include <set>
#include <string>
#include <vector>

struct program_result {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
  bool timed_out = false;
};

struct program_call {
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::string argv0;
  std::string input;
  std::string directory;  // working directory, "" for the current one
  int timeout_seconds = 120;
  bool ordinary_user = false;
};

program_result run_program(const std::string& path, const program_call& call);
program_result run_program(const std::string& path, const std::vector<std::string>& args);
std::vector<std::string> child_environment(const std::vector<std::string>& changes);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& contents);
bool file_exists(const std::string& path);
std::string make_temp_dir();
std::set<std::string> names_in(const std::string& folder);
std::string render_postscript(const std::string& path);

// Output held back until the input it is made from has been checked (a file read twice), in
// memory while it is small and in an unnamed temporary file once it grows, so that a program's
// memory does not grow with its input. The temporary file has no name: it goes with the
// process however the process ends.
//   held_output       the temporary file, once there is one; closed when the record goes
//   hold_text         moves text into the temporary file once it holds more than a few hundred
//                     kilobytes (text is then empty); a write that fails ends with the report
//                     "Write error on a temporary file: %s"
//   write_held_text   the held bytes, then text, to an output file (checked as output_file.h
//                     checks its writes)
#pragma once

#include <cstdio>
#include <string>

struct held_output {
  held_output() = default;
  ~held_output();
  held_output(const held_output&) = delete;
  held_output& operator=(const held_output&) = delete;
  FILE* file = nullptr;
};

void hold_text(held_output& held, std::string& text);
struct output_file;
void write_held_text(held_output& held, std::string& text, const output_file& output);

// What the fuzz targets share: the input as the readers take it, and the check that turns a
// wrong result into a failure that libFuzzer keeps.
//   input_file    the input as a file of its own (a memory file) under a name that the readers
//                 open themselves; rewritten for each input
//   input_stream  the input as a stream, from its start; the caller closes it
//   input_parts   the input cut at its 0x1D bytes (group separators), at most count parts; the
//                 parts it does not have are absent
//   command_line  the input cut at its NUL bytes into the words after the program name, as
//                 writable words (vecview upper-cases them in place)
//   fuzz_check    aborts with the message when the condition does not hold
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

const char* input_file(const uint8_t* data, size_t size);
FILE* input_stream(const uint8_t* data, size_t size);
std::vector<std::optional<std::string>> input_parts(const uint8_t* data, size_t size, size_t count);

struct command_line {
  std::vector<std::string> words;
  std::vector<char*> pointers;  // argv, ending with a null pointer
  int argc() const { return static_cast<int>(words.size()); }
  char** argv() { return pointers.data(); }
};

command_line command_line_of(const uint8_t* data, size_t size);
void fuzz_check(bool condition, const char* message);

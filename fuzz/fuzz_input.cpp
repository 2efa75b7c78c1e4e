/*
 * Turns a fuzzer's raw bytes into the inputs that the programs take: a named file, a stream,
 * optional text parts or a command line. The file and stream forms share one memory file, which
 * each call overwrites, so an earlier input must be read before the next is made.
 */
#include "fuzz/fuzz_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

const char* input_file(const uint8_t* data, size_t size) {
  static int descriptor = memfd_create("fuzz-input", 0);
  static std::string name = "/proc/self/fd/" + std::to_string(descriptor);
  fuzz_check(descriptor >= 0, "no memory file");
  // Without this a shorter input would keep the tail of the one before.
  fuzz_check(ftruncate(descriptor, 0) == 0, "memory file not emptied");
  fuzz_check(size == 0 || pwrite(descriptor, data, size, 0) == static_cast<ssize_t>(size),
             "memory file not written");
  return name.c_str();
}

FILE* input_stream(const uint8_t* data, size_t size) {
  FILE* stream = fopen(input_file(data, size), "r");
  fuzz_check(stream != nullptr, "memory file not opened");
  return stream;
}

std::vector<std::optional<std::string>> input_parts(const uint8_t* data, size_t size,
                                                    size_t count) {
  std::vector<std::optional<std::string>> parts(count);
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  // The last part takes the rest, separators included. For count 2, "a" leaves the second part
  // unset, while "a" and a separator make it an empty string.
  for (size_t part = 0; part < count && start <= size; ++part) {
    size_t end = start;
    while (end < size && (part + 1 == count || text[end] != '\x1d')) ++end;
    parts[part] = std::string(text + start, end - start);
    start = end + 1;
  }
  return parts;
}

command_line command_line_of(const uint8_t* data, size_t size) {
  command_line line;
  line.words.emplace_back("program");
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    line.words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Pointers are taken once all words are in, since a growing vector moves its strings and short
  // ones hold their characters inside.
  for (std::string& word : line.words) line.pointers.push_back(word.data());
  line.pointers.push_back(nullptr);
  return line;
}

void fuzz_check(bool condition, const char* message) {
  if (condition) return;
  fprintf(stderr, "fuzz check failed: %s\n", message);
  // Aborting, unlike throwing, cannot be swallowed by a target's catch of error_report.
  abort();
}

// A request beyond 512 MiB fails as it would on a machine without the memory, and the program
// under test gives its "Out of memory" report, instead of the sanitizer's shadow memory growing
// for blocks that no input can fill.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=512";
}

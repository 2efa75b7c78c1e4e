/*
 * Spills collected text, in order, to one temporary file and later copies that file and then the
 * remaining text to the output, so the bytes leave in the order they came.
 */
#include "common/held_output.h"

#include <cerrno>
#include <cstring>

#include "common/diagnostics.h"
#include "common/output_file.h"

namespace {

constexpr size_t largest_held_in_memory = 1 << 19;

[[noreturn]] void temporary_write_error() {
  error_exit("Write error on a temporary file: %s", strerror(errno ? errno : EIO));
}

}  // namespace

held_output::~held_output() {
  if (file) fclose(file);
}

void hold_text(held_output& held, std::string& text) {
  // The limit is 524288 bytes; a shorter text stays where it is, so many small calls cost no
  // write.
  if (text.size() < largest_held_in_memory) return;
  if (!held.file) {
    held.file = tmpfile();
    if (!held.file) temporary_write_error();
  }
  if (fwrite(text.data(), 1, text.size(), held.file) != text.size()) temporary_write_error();
  text.clear();
}

void write_held_text(held_output& held, std::string& text, const output_file& output) {
  FILE* stream = output.stream;
  if (held.file) {
    // After the writes the position is at the end, and C requires a flush or seek before reading.
    if (fflush(held.file) != 0 || fseeko(held.file, 0, SEEK_SET) != 0) temporary_write_error();
    char buffer[1 << 16];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, held.file)) > 0) {
      if (fwrite(buffer, 1, got, stream) != got) check_output(output);
    }
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    if (ferror(held.file)) temporary_write_error();
  }
  if (fwrite(text.data(), 1, text.size(), stream) != text.size()) check_output(output);
  check_output(output);
}

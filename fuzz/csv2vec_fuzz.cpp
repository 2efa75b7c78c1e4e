// csv2vec's reading of a table: the delimiter found, the records read, the header and the
// columns chosen, the rows converted (with -m drop on odd sizes) under each scaling. A table
// that converts is written as a vector file, which must load through the loader as the same
// vectors: as many, of the same length, with the same labels and bit for bit the same values.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/diagnostics.h"
#include "common/vector_file.h"
#include "csv2vec/column_choice.h"
#include "csv2vec/conversion.h"
#include "csv2vec/csv_reader.h"
#include "csv2vec/vector_writer.h"
#include "fuzz/fuzz_input.h"

namespace {

void free_table(vector_table& table) {
  for (int i = 0; i < table.count; ++i) {
    free(table.entries[i].label);
    free(table.entries[i].values);
  }
  free(table.entries);
}

// The name of a memory file that holds text.
const char* memory_file(const std::string& text) {
  static int descriptor = memfd_create("fuzz-vectors", 0);
  static std::string name = "/proc/self/fd/" + std::to_string(descriptor);
  fuzz_check(descriptor >= 0 && ftruncate(descriptor, 0) == 0, "no memory file for the vectors");
  fuzz_check(pwrite(descriptor, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()),
             "memory file not written");
  return name.c_str();
}

void check_round_trip(const csv_table& table, const column_plan& plan, const conversion& vectors,
                      scaling_method method) {
  char* buffer = nullptr;
  size_t size = 0;
  output_file out;
  out.stream = open_memstream(&buffer, &size);
  out.name = "the memory stream";
  fuzz_check(out.stream != nullptr, "no memory stream");
  write_vector_file(out, table_source{"fuzz.csv", ',', method}, table, plan, vectors);
  fclose(out.stream);
  std::string text(buffer, size);
  free(buffer);
  vector_table loaded;
  try {
    load_vector_file(loaded, memory_file(text), {comment_rule::whole_line, "%s"});
  } catch (const error_report&) {
    fuzz_check(false, "the loader refuses the vector file");
  }
  size_t width = plan.values.size();
  fuzz_check(static_cast<size_t>(loaded.count) == vectors.rows.size(), "another number of vectors");
  fuzz_check(static_cast<size_t>(loaded.length) == width, "another vector length");
  for (size_t i = 0; i < vectors.rows.size(); ++i) {
    const std::string& line = vectors.labels[i];
    fuzz_check(line.substr(0, line.find(' ')) == loaded.entries[i].label, "another label");
    fuzz_check(
        memcmp(loaded.entries[i].values, &vectors.values[i * width], width * sizeof(float)) == 0,
        "another value");
  }
  free_table(loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    csv_table table = read_table(text, find_delimiter(text), "fuzz.csv");
    if (table.rows == 0) return 0;
    for (size_t r = 0; r < table.rows; ++r) {
      fuzz_check(field_at(table, r, table.columns - 1).start +
                         field_at(table, r, table.columns - 1).length <=
                     table.text.size(),
                 "a field beyond the text");
    }
    bool header = looks_like_header(table);
    if (header && table.rows == 1) return 0;
    column_plan plan = choose_columns(table, header, nullptr, nullptr, "fuzz.csv");
    for (scaling_method method : {scaling_method::none, scaling_method::range, scaling_method::z}) {
      conversion vectors = convert_table(table, plan, method, size % 2 == 1, "fuzz.csv");
      if (vectors.rows.empty()) continue;
      for (float value : vectors.values) {
        fuzz_check(std::isfinite(value), "a value that is not finite");
        if (method == scaling_method::range) fuzz_check(value >= 0 && value <= 1, "out of [0, 1]");
      }
      check_round_trip(table, plan, vectors, method);
    }
  } catch (const error_report&) {
  }
  return 0;
}

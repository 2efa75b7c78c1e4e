// The vector file loader in both table layouts: each loads the same vectors or refuses the file
// with a report, and a loaded table holds only what the format allows.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/diagnostics.h"
#include "common/vector_file.h"
#include "fuzz/fuzz_input.h"

namespace {

const line_reader_settings settings{comment_rule::whole_line, "Bestand \"%s\" niet gevonden"};

// The programs keep their tables to the end; here each input's go.
void free_table(vector_table& table) {
  for (int i = 0; i < table.count; ++i) {
    vector_entry& entry = entry_at(table, i);
    free(entry.label);
    free(entry.values);
    if (table.layout == table_layout::references) free(&entry);
  }
  free(table.entries);
  free(table.refs);
  table = vector_table{};
}

bool load(vector_table& table, const char* name) {
  try {
    load_vector_file(table, name, settings);
    return true;
  } catch (const error_report&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* name = input_file(data, size);
  vector_table contiguous, references;
  references.layout = table_layout::references;
  bool loaded = load(contiguous, name);
  fuzz_check(load(references, name) == loaded, "one layout refuses what the other loads");
  if (loaded) {
    fuzz_check(contiguous.count >= 1 && contiguous.length >= 1, "an empty table was loaded");
    fuzz_check(contiguous.count == references.count && contiguous.length == references.length,
               "the layouts differ in size");
    size_t length = static_cast<size_t>(contiguous.length);
    for (int i = 0; i < contiguous.count; ++i) {
      const vector_entry& a = entry_at(contiguous, i);
      const vector_entry& b = entry_at(references, i);
      fuzz_check(a.ordinal == i && b.ordinal == i, "wrong ordinal");
      fuzz_check(*a.label && strpbrk(a.label, " \t\n\v\f\r") == nullptr, "label is not a word");
      fuzz_check(strcmp(a.label, b.label) == 0, "the layouts differ in a label");
      fuzz_check(memcmp(a.values, b.values, length * sizeof(float)) == 0,
                 "the layouts differ in a value");
      for (size_t k = 0; k < length; ++k) {
        fuzz_check(std::isfinite(a.values[k]), "a value that is not finite");
      }
    }
  }
  free_table(contiguous);
  free_table(references);
  return 0;
}

#include "common/vector_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/numbers.h"
#include "common/text.h"

vector_entry* add_vector(vector_table& table, const char* label) {
  if (table.count == table.capacity) {
    table.capacity += 256;
    if (table.layout == table_layout::contiguous) {
      table.entries = static_cast<vector_entry*>(
          checked_realloc(table.entries, table.capacity * sizeof(vector_entry)));
    } else {
      table.refs = static_cast<vector_entry**>(
          checked_realloc(table.refs, table.capacity * sizeof(vector_entry*)));
    }
  }
  vector_entry* entry;
  if (table.layout == table_layout::contiguous) {
    entry = &table.entries[table.count];
  } else {
    entry = static_cast<vector_entry*>(checked_malloc(sizeof(vector_entry)));
    table.refs[table.count] = entry;
  }
  *entry = vector_entry{};
  entry->label = checked_strdup(label);
  entry->ordinal = table.count;
  ++table.count;
  return entry;
}

// The first word of a meaningful line, which always holds one, cut in place.
static const char* first_word(char* line) {
  char* end = line;
  while (*end && !is_blank(*end)) ++end;
  *end = '\0';
  return line;
}

// A row of a table (2.5,1.3 or a header of names) is what such a line most often is, so the
// report names the program that turns a table into a vector file.
void vectorsize_expected(const line_reader& reader) {
  if (strpbrk(reader.line, ",;")) {
    file_error_exit(reader.file_name, reader.line_number, "Vectorsize expected\n%s",
                    "The file looks like a table: csv2vec turns a table into a vector file");
  }
  file_error_exit(reader.file_name, reader.line_number, "Vectorsize expected");
}

void check_length_end(const line_reader& reader, const char* end) {
  if (*end != '\0' && !is_blank(*end)) vectorsize_expected(reader);
}

void load_vector_file(vector_table& table, const char* name, const line_reader_settings& settings,
                      std::vector<std::string>* label_lines) {
  line_reader reader{settings};
  open_data_file(reader, name);
  read_data_line(reader, true);
  const char* end;
  if (!scan_int(reader.line, &table.length, &end)) vectorsize_expected(reader);
  check_length_end(reader, end);
  if (table.length < 1) {
    file_error_exit(name, reader.line_number, "Vectorsize must be at least 1");
  }
  while (read_data_line(reader, false)) {
    if (label_lines) label_lines->emplace_back(reader.line, reader.length);
    vector_entry* entry = add_vector(table, first_word(reader.line));
    entry->values = checked_array<float>(static_cast<size_t>(table.length));
    for (int k = 0; k < table.length; ++k) {
      read_data_line(reader, true);
      float value;
      if (!scan_float(reader.line, &value) || !std::isfinite(value)) {
        file_error_exit(name, reader.line_number, "Missing value for vector '%s'", entry->label);
      }
      entry->values[k] = value;
    }
  }
  close_data_file(reader);
  if (table.count == 0) file_error_exit(name, 0, "No vectors");
}

void free_vector_table(vector_table& table) {
  for (int i = 0; i < table.count; ++i) {
    vector_entry& entry = entry_at(table, i);
    free(entry.label);
    if (table.values_owned) free(entry.values);
    if (table.layout == table_layout::references) free(&entry);
  }
  free(table.entries);
  free(table.refs);
  table.entries = nullptr;
  table.refs = nullptr;
  table.count = table.capacity = 0;
}

float squared_distance(const float* a, const float* b, int length) {
  // The difference is rounded to float; the square and the addition are formed in double and
  // only the sum is rounded back, at every step.
  float sum = 0;
  for (int k = 0; k < length; ++k) {
    float difference = a[k] - b[k];
    sum = static_cast<float>(sum + static_cast<double>(difference) * difference);
  }
  return sum;
}

// The vector file and the vector table that mapgen and clusterview load it into.
//   load_vector_file   reads the whole file into the table, or ends with the file's report:
//                      the vector length on the first meaningful line, then per vector a label
//                      line (its first word) and one value line per component; the whole
//                      label lines too, when asked for
//   free_vector_table  releases the table's storage (the values only when it owns them); the
//                      programs keep their tables to the end, a library call frees its own
//   add_vector         one more entry with a copy of the label (the table grows by 256)
//   vectorsize_expected  the report "Vectorsize expected" on the reader's current line, which
//                        the programs that read vector files give for a line that holds no
//                        vector length; for a line with a comma or a semicolon, a row of a
//                        table, a second line names csv2vec
//   check_length_end   that report when the vector length's number, which ends at end, is
//                      followed directly by a character other than a blank (2.5,1.3 or 3;4):
//                      such a line is a row of a table, never a vector length
//   squared_distance   sum of squared component differences, rounded to float at every step
//
// The table has two layouts: mapgen's one contiguous array of entries, and clusterview's array
// of references to entries that are blocks of their own, so that reordering moves references.
#pragma once

#include <string>
#include <vector>

#include "common/line_reader.h"

struct vector_entry {
  char* label;
  float* values;
  int cell_x;  // mapgen: winning cell, set by the output stage
  int cell_y;
  int group;    // clusterview: group number, set by the clustering
  int ordinal;  // clusterview: 0-based position in the file
};

enum class table_layout { contiguous, references };

struct vector_table {
  table_layout layout = table_layout::contiguous;
  vector_entry* entries = nullptr;  // contiguous layout
  vector_entry** refs = nullptr;    // references layout
  int count = 0;                    // number of vectors
  int capacity = 0;
  int length = 0;            // vector length
  bool values_owned = true;  // false when the entries' values lie in an array of the caller
};

void load_vector_file(vector_table& table, const char* name, const line_reader_settings& settings,
                      std::vector<std::string>* label_lines = nullptr);
void free_vector_table(vector_table& table);
vector_entry* add_vector(vector_table& table, const char* label);
[[noreturn]] void vectorsize_expected(const line_reader& reader);
void check_length_end(const line_reader& reader, const char* end);
float squared_distance(const float* a, const float* b, int length);

inline vector_entry& entry_at(vector_table& table, int index) {
  return table.layout == table_layout::contiguous ? table.entries[index] : *table.refs[index];
}

// Both passes of vecps over a large regular file, run by a team of threads: the file is mapped
// into memory and cut into chunks at line boundaries; the meaningful lines of each chunk are
// counted, which tells what each line is, then the chunks are measured side by side, and in the
// second pass formatted into pieces of the page that go out in file order. Each line is read,
// checked and written by the same rules and functions as in the passes that read the file line
// by line, so the page, the reports and the exit status are the same.
//   default_parallel_settings  a team as large as the machine has threads (at least 2 to take
//                              a file this way), chunks of 128 KB, files from 4 MB on
//   map_vector_file            maps the reader's file when the settings take it (a regular file
//                              of at least the smallest size, read from its start); false, with
//                              nothing read, when the file stays with the line reader
//   measure_in_parallel        the first pass, as measure_vectors: the same result and the same
//                              first error report of the file
//   write_in_parallel          the vector lines of the page, as the line-by-line second pass
//   unmap_vector_file
#pragma once

#include <cstddef>
#include <vector>

#include "common/line_reader.h"
#include "common/value_scale.h"
#include "common/worker_team.h"
#include "vecps/measure.h"

struct parallel_settings {
  int threads = 1;           // the team, the calling thread included
  size_t chunk_bytes = 0;    // about this much of the file a chunk
  size_t smallest_file = 0;  // smaller files are read line by line
};

// A piece of the mapped file: its text is not NUL-terminated.
struct text_span {
  const char* text = nullptr;
  size_t length = 0;
};

// Whole physical lines of the file, from begin to end.
struct file_chunk {
  const char* begin = nullptr;
  const char* end = nullptr;
  long lines = 0;         // physical lines
  long meaningful = 0;    // meaningful lines
  long lines_before = 0;  // both counts of the chunks before this one
  long meaningful_before = 0;
  // First pass.
  value_scale scale;  // the data bounds of the chunk's values
  long labels = 0;
  long longest_label = 0;
  text_span last_label;  // none when the chunk has no label line
  text_span open_label;  // label of the vector that is open where the chunk starts
  long bad_line = 0;     // the chunk's physical line of its first bad value, 0 for none
  text_span bad_label;   // that value's label, when it lies in the chunk
};

struct mapped_vector_file {
  const char* file_name = "";
  const char* data = nullptr;
  size_t size = 0;
  parallel_settings settings;
  std::vector<file_chunk> chunks;
  worker_team team;  // from the first pass to the end of the second
};

parallel_settings default_parallel_settings();
bool map_vector_file(const line_reader& reader, const parallel_settings& settings,
                     mapped_vector_file& file);
vector_measure measure_in_parallel(mapped_vector_file& file, value_scale& scale);
void write_in_parallel(mapped_vector_file& file, const vector_measure& measure,
                       const value_scale& scale);
void unmap_vector_file(mapped_vector_file& file);

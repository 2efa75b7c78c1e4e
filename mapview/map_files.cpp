/*
 * Finds the three files of a map and opens them for a line reader, from disk or from bytes in
 * memory. Where a source has bytes, its name serves only as the name handed to the reader.
 */
#include "mapview/map_files.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "common/allocation.h"
#include "common/base_lock.h"

const line_reader_settings map_reading{comment_rule::hash_word, "Bestand \"%s\" niet gevonden",
                                       "File \"%s\" changed while it was read"};

// mapgen writes lower-case extensions; on a file system that tells letter case apart the
// upper-case name would otherwise miss them.
std::string map_file_name(const char* base, const char* upper_extension) {
  std::string upper = std::string(base) + "." + upper_extension;
  if (access(upper.c_str(), F_OK) == 0) return upper;
  std::string lower = std::string(base) + ".";
  for (const char* c = upper_extension; *c; ++c) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  if (access(lower.c_str(), F_OK) == 0) return lower;
  return upper;
}

map_sources map_sources_of(const char* base) {
  // Has to run before the names are looked up, since finishing a half-renamed set can change which
  // files exist.
  read_whole_set(base);
  map_sources sources;
  sources.dif.name = map_file_name(base, "DIF");
  sources.spn.name = map_file_name(base, "SPN");
  sources.top.name = map_file_name(base, "TOP");
  return sources;
}

// The stream reads the source's bytes in place, so they must outlive the reader's use of it.
static FILE* stream_of(const map_source& source) {
  // Read only: the stream never writes to the bytes.
  FILE* stream = fmemopen(const_cast<char*>(source.bytes->data()), source.bytes->size(), "r");
  if (!stream) out_of_memory();
  return stream;
}

void open_map_source(line_reader& reader, const map_source& source) {
  if (!source.bytes) {
    open_data_file(reader, source.name.c_str());
    return;
  }
  attach_data_stream(reader, stream_of(source), source.name.c_str());
}

bool open_map_source_if_there(line_reader& reader, const map_source& source) {
  // Only a named file can be absent; bytes that are given count as there.
  if (!source.bytes) return open_optional_file(reader, source.name.c_str());
  attach_data_stream(reader, stream_of(source), source.name.c_str());
  return true;
}

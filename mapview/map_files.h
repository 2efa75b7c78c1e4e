// The three files of a trained map that the viewer reads, and how it reads them: from the files
// of one base name, or from their bytes (a library call's trained map).
//   map_reading      line reader settings: '#' after a blank starts a comment, the not-found
//                    report "Bestand \"%s\" niet gevonden", the report "File \"%s\" changed
//                    while it was read" for a file that the second of two readings finds
//                    changed
//   map_file_name    base + "." + the upper-case extension when that file exists, else the
//                    lower-case one that mapgen writes when that exists, else the upper-case one
//   map_source       one file: its name, as the reports give it, and its bytes when they are
//                    given (then no file is read)
//   map_sources_of   the program's sources: the files that map_file_name finds for a base,
//                    once a set of them that a kill or a power cut left half renamed is
//                    finished, or reported (read_whole_set, common/base_lock.h)
//   open_map_source  the source in a reader: its bytes, or the file with the not-found report
//   open_map_source_if_there  the same, false for a file that cannot be opened (a folder is
//                    still reported)
#pragma once

#include <string>

#include "common/line_reader.h"

extern const line_reader_settings map_reading;

struct map_source {
  std::string name;
  const std::string* bytes = nullptr;
};

struct map_sources {
  map_source dif, spn, top;
};

std::string map_file_name(const char* base, const char* upper_extension);
map_sources map_sources_of(const char* base);
void open_map_source(line_reader& reader, const map_source& source);
bool open_map_source_if_there(line_reader& reader, const map_source& source);

#include "mapview/map_files.h"

#include <unistd.h>

#include <cctype>

const line_reader_settings map_reading{comment_rule::hash_word, "Bestand \"%s\" niet gevonden"};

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

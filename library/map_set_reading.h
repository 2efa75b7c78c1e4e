// mapgen's six files read back into the programs' trained map, behind the library's calls of
// the same names (library/vector_tools.h), which say what they give.
//   read_map_set         the six files of a base name as bytes: base.log, .map, .ps and the
//                        three that mapview reads, found as mapview finds them (map_file_name);
//                        a file that cannot be read gets the readers' report with the system's
//                        reason
//   trained_map_of_files the trained map of the files' bytes, named as the reports name them:
//                        size, vector length, reference vectors, differences, links, positions
//                        and labels, the log's figures; a file that the others do not match (a
//                        set of two runs) or that is damaged is refused with a report naming
//                        it. The rows of the table trained on are not in the files: the
//                        positions file's lines are taken as rows 0, 1, ... in its order
//   retitled_ps          the PostScript map with its title line replaced, as format_files
//                        writes it for that title
#pragma once

#include <string>

#include "mapgen/map_training.h"
#include "mapgen/mapgen_files.h"

struct map_set_names {
  std::string log, map, dif, ps, spn, top;
};

map_set_names map_set_names_of(const char* base);
mapgen_files read_map_set(const map_set_names& names);
trained_map trained_map_of_files(const mapgen_files& files, const map_set_names& names);
std::string retitled_ps(const std::string& ps, const char* title);

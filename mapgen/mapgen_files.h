// mapgen's six files as bytes, formed from a trained map, and the writing of them.
//   mapgen_files        the log, the map, difference, PostScript, spanning-tree and positions
//                       files, each as the bytes that mapgen writes
//   format_files        the files of a trained map; the title is the input file name that the
//                       PostScript map carries, program the name in its Creator line
//   write_map_set       the five files after the log, base + ".map", ".dif", ".ps", ".spn" and
//                       ".top", and the log too when asked, complete or absent and together
//                       (write_complete_files): a failure replaces none of them
//   save_mapgen_files   all six as one set, as mapgen -o base leaves them
#pragma once

#include <string>

#include "mapgen/map_training.h"

struct mapgen_files {
  std::string log, map, dif, ps, spn, top;
};

mapgen_files format_files(const trained_map& map, const char* title, const char* program);
void write_map_set(const mapgen_files& files, const char* base, bool with_log);
void save_mapgen_files(const mapgen_files& files, const char* base);

// mapgen's six files as bytes, formed from a trained map, and the writing of them.
//   mapgen_files        the log, the map, difference, PostScript, spanning-tree and positions
//                       files, each as the bytes that mapgen writes
//   format_files        the files of a trained map; the title is the input file name that the
//                       PostScript map carries, program the name in its Creator line
//   open_map_set        the temporary files (file_set.h) of the five files after
//                       the log, base + ".map", ".dif", ".ps", ".spn" and ".top", and of the log
//                       too when asked: the program opens them before its output stage
//   write_map_set       the files into the set, complete or absent and together: a failure
//                       replaces none of them. close_map_set, then place_file_set
//   close_map_set       the files written into the set's temporary files and closed, ready to
//                       be renamed into place by place_file_set (file_set.h)
//   check_base_name     mapgen's "-o" value: a file name without extension, optionally with a
//                       path
//   save_mapgen_files   all six as one set, as mapgen -o base leaves them, the base name
//                       checked first
#pragma once

#include <string>

#include "common/file_set.h"
#include "mapgen/map_training.h"

struct mapgen_files {
  std::string log, map, dif, ps, spn, top;
};

mapgen_files format_files(const trained_map& map, const char* title, const char* program);
void open_map_set(file_set& set, const char* base, bool with_log);
void write_map_set(file_set& set, const mapgen_files& files);
void close_map_set(file_set& set, const mapgen_files& files);
void check_base_name(const char* value);
void save_mapgen_files(const mapgen_files& files, const char* base);

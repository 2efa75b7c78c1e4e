/*
 * Turns a trained map into the text of its output files and puts them on disk as one set.
 * Formatting only builds strings in memory; writing goes through a file set, which open_map_set
 * names, close_map_set fills and place_file_set finishes. Names and bytes are paired by position,
 * so both lists must keep the same order.
 */
#include "mapgen/mapgen_files.h"

#include <cstring>

#include "common/append_format.h"
#include "common/base_lock.h"
#include "common/diagnostics.h"
#include "common/rename_record.h"
#include "mapgen/map_files.h"
#include "mapgen/ps_map.h"

static std::string postscript_map(const trained_map& map, const char* title, const char* program) {
  // The sort works on a copy, because the map is const and its own order is what the difference
  // file receives.
  std::vector<difference_entry> borders = map.differences;
  heap_sort(borders.data(), borders.size(), sizeof(difference_entry), difference_order);
  std::string ps;
  // The last entry after sorting sets the grey divisor, so the list must not be empty; a last
  // value of 10 gives 7, and borders of 7 or more come out black.
  write_ps_header(ps, map.size, program, title, 0.7 * borders.back().value);
  write_ps_borders(ps, borders.data(), borders.size());
  ps += "{\n";
  for (const map_link& l : map.links) write_ps_link(ps, l.x1, l.y1, l.x2, l.y2, l.length);
  write_ps_link_end(ps, map.last_merge);
  for (size_t k = 0; k < map.labels.size(); ++k) {
    write_ps_label(ps, map.cell_x[k], map.cell_y[k], map.labels[k].c_str());
  }
  write_ps_end(ps, map.size);
  return ps;
}

mapgen_files format_files(const trained_map& map, const char* title, const char* program) {
  mapgen_files files;
  files.log = map.log;
  files.map = map_file_text(map.size, map.length, map.codebook);
  files.dif = difference_file_text(map.size, map.differences);
  files.ps = postscript_map(map, title, program);
  for (const map_link& l : map.links) {
    append_format(files.spn, "%i %i %i %i %f\n", l.x1, l.y1, l.x2, l.y2, l.length);
  }
  append_format(files.top, "# Mapsize\n%i\n# Positions\n", map.size);
  for (size_t k = 0; k < map.labels.size(); ++k) {
    append_format(files.top, "%8i%8i\t%s\n", map.cell_x[k], map.cell_y[k], map.labels[k].c_str());
  }
  return files;
}

void open_map_set(file_set& set, const char* base, bool with_log) {
  std::vector<std::string> names;
  for (const char* extension : {".map", ".dif", ".ps", ".spn", ".top", ".log"}) {
    if (with_log || std::string(extension) != ".log")
      names.push_back(base + std::string(extension));
  }
  open_file_set(set, names);
  set.record = rename_record_of(base);
}

void close_map_set(file_set& set, const mapgen_files& files) {
  std::vector<const std::string*> bytes = {&files.map, &files.dif, &files.ps, &files.spn,
                                           &files.top};
  // The log is last in both lists, so a sixth name means that the set was opened with it.
  if (set.names.size() > bytes.size()) bytes.push_back(&files.log);
  close_file_set(set, bytes);
}

void write_map_set(file_set& set, const mapgen_files& files) {
  close_map_set(set, files);
  place_file_set(set);
}

void check_base_name(const char* value) {
  // The last path component follows the last separator or drive colon.
  const char* name = value;
  for (const char* p = value; *p; ++p) {
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  }
  // Of "dir.v1/out" only "out" is examined, so dots in directories pass; ".map", ".." and "dir/"
  // all end with a length of 0.
  bool directory = strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
  const char* dot = directory ? nullptr : strrchr(name, '.');
  size_t name_length = directory ? 0 : dot ? static_cast<size_t>(dot - name) : strlen(name);
  if (name_length == 0) error_exit("Missing file name: \"%s\"", value);
  if (dot) error_exit("No file extension allowed: \"%s\"", value);
}

void save_mapgen_files(const mapgen_files& files, const char* base) {
  program_name_scope name("mapgen", "");
  check_base_name(base);
  base_lock lock;
  lock_set_for_writing(base, &lock);
  // Declared after the lock, so it is destroyed first, while the lock object still exists.
  file_set set;
  open_map_set(set, base, true);
  write_map_set(set, files);
}

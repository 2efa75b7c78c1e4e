#include "mapgen/mapgen_files.h"

#include "common/append_format.h"
#include "common/diagnostics.h"
#include "common/output_file.h"
#include "mapgen/map_files.h"
#include "mapgen/ps_map.h"

static std::string postscript_map(const trained_map& map, const char* title, const char* program) {
  std::vector<difference_entry> borders = map.differences;
  heap_sort(borders.data(), borders.size(), sizeof(difference_entry), difference_order);
  std::string ps;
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

void write_map_set(const mapgen_files& files, const char* base, bool with_log) {
  std::string b = base;
  const file_bytes set[] = {
      {b + ".map", &files.map}, {b + ".dif", &files.dif}, {b + ".ps", &files.ps},
      {b + ".spn", &files.spn}, {b + ".top", &files.top}, {b + ".log", &files.log},
  };
  write_complete_files(set, with_log ? 6 : 5);
}

void save_mapgen_files(const mapgen_files& files, const char* base) {
  program_name_scope name("mapgen", "");
  write_map_set(files, base, true);
}

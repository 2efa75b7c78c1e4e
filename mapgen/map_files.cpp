#include "mapgen/map_files.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "common/diagnostics.h"
#include "common/output_file.h"
#include "common/vector_file.h"

float neighbour_difference(const som_map& map, int x1, int y1, int x2, int y2, float* a, float* b) {
  copy_cell(map, x1, y1, a);
  copy_cell(map, x2, y2, b);
  double root = sqrt(static_cast<double>(squared_distance(a, b, map.length)));
  float value = static_cast<float>(root / sqrt(static_cast<double>(map.length)));
  // "%f" would write inf, which no reader of the file and no PostScript interpreter accepts.
  if (!std::isfinite(value)) {
    error_exit("Difference of cells %i,%i and %i,%i overflows a 32-bit float", x1, y1, x2, y2);
  }
  return value;
}

void write_map_file(const som_map& map, const char* name) {
  FILE* file = create_complete_file(name);
  write_format(file, "# Mapsize\n\t%i\n# Vectorlength\n\t%i\n# Mapvectors\n", map.size, map.length);
  for (int x = 1; x <= map.size; ++x) {
    for (int y = 1; y <= map.size; ++y) {
      write_format(file, "# X: %i  Y: %i\n", x, y);
      for (int k = 0; k < map.length; ++k) write_format(file, "\t%f\n", cell_value(map, x, y, k));
    }
  }
  close_output_file(file);
}

static void add_difference(FILE* file, const som_map& map, int x, int y, char border,
                           difference_entry* list, size_t& count, float* cells) {
  int x2 = border == 'r' ? x + 1 : x;
  int y2 = border == 'u' ? y + 1 : y;
  float value = neighbour_difference(map, x, y, x2, y2, cells, cells + map.length);
  write_format(file, "%f\t# %i,%i - %i,%i\n", value, x, y, x2, y2);
  list[count++] = difference_entry{value, x, y, border};
}

size_t write_difference_file(const som_map& map, const char* name, difference_entry* list) {
  FILE* file = create_complete_file(name);
  int n = map.size;
  write_format(file, "# Mapsize\n%i\n# Differences\n", n);
  size_t count = 0;
  std::vector<float> cells(2 * static_cast<size_t>(map.length));
  for (int y = 1; y <= n; ++y) {
    for (int x = 1; x < n; ++x) add_difference(file, map, x, y, 'r', list, count, cells.data());
  }
  for (int x = 1; x <= n; ++x) {
    for (int y = 1; y < n; ++y) add_difference(file, map, x, y, 'u', list, count, cells.data());
  }
  close_output_file(file);
  return count;
}

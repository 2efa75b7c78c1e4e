/*
 * Takes values out of a map and forms the text of two files from them, without writing any file.
 * codebook_of lays the cells out with x outermost, and map_file_text reads them in that order.
 * map_differences and difference_file_text share one rule: border 'r' means the neighbour at x +
 * 1, 'u' the one at y + 1.
 */
#include "mapgen/map_files.h"

#include <cmath>

#include "common/append_format.h"
#include "common/diagnostics.h"
#include "common/vector_file.h"

// Dividing by the root of the length makes this a root mean square per component: a squared
// distance of 16 at length 4 gives 4 / 2 = 2. Both buffers are overwritten.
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

std::vector<float> codebook_of(const som_map& map) {
  size_t length = static_cast<size_t>(map.length);
  std::vector<float> codebook(static_cast<size_t>(map.size) * map.size * length);
  float* out = codebook.data();
  for (int x = 1; x <= map.size; ++x) {
    for (int y = 1; y <= map.size; ++y) {
      copy_cell(map, x, y, out);
      out += length;
    }
  }
  return codebook;
}

std::vector<difference_entry> map_differences(const som_map& map) {
  int n = map.size;
  std::vector<difference_entry> list;
  // Each block has n * (n - 1) borders: 12 entries in all for n = 3, none for n = 1.
  list.reserve(2 * static_cast<size_t>(n) * (n - 1));
  std::vector<float> cells(2 * static_cast<size_t>(map.length));
  auto add = [&](int x, int y, char border) {
    int x2 = border == 'r' ? x + 1 : x;
    int y2 = border == 'u' ? y + 1 : y;
    float value = neighbour_difference(map, x, y, x2, y2, cells.data(), cells.data() + map.length);
    list.push_back(difference_entry{value, x, y, border});
  };
  // The blocks run in different directions. For n = 2, R lists (1,1), (1,2) and U lists (1,1),
  // (2,1).
  for (int y = 1; y <= n; ++y) {
    for (int x = 1; x < n; ++x) add(x, y, 'r');
  }
  for (int x = 1; x <= n; ++x) {
    for (int y = 1; y < n; ++y) add(x, y, 'u');
  }
  return list;
}

// The codebook must hold size * size * length floats, as the pointer runs through it unchecked.
std::string map_file_text(int size, int length, const std::vector<float>& codebook) {
  std::string out;
  append_format(out, "# Mapsize\n\t%i\n# Vectorlength\n\t%i\n# Mapvectors\n", size, length);
  const float* value = codebook.data();
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      append_format(out, "# X: %i  Y: %i\n", x, y);
      for (int k = 0; k < length; ++k) append_format(out, "\t%f\n", *value++);
    }
  }
  return out;
}

std::string difference_file_text(int size, const std::vector<difference_entry>& differences) {
  std::string out;
  append_format(out, "# Mapsize\n%i\n# Differences\n", size);
  for (const difference_entry& d : differences) {
    int x2 = d.border == 'r' ? d.x + 1 : d.x;
    int y2 = d.border == 'u' ? d.y + 1 : d.y;
    // The entry {0.5, 1, 2, 'u'} ends in "# 1,2 - 1,3".
    append_format(out, "%f\t# %i,%i - %i,%i\n", d.value, d.x, d.y, x2, y2);
  }
  return out;
}

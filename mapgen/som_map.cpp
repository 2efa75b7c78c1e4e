#include "mapgen/som_map.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "common/allocation.h"
#include "common/vector_file.h"
#include "mapgen/random.h"

value_bounds value_range(const vector_table& table) {
  value_bounds range{3.37e38f, -3.37e38f};
  for (int i = 0; i < table.count; ++i) {
    const float* values = table.entries[i].values;
    for (int k = 0; k < table.length; ++k) {
      if (values[k] < range.smallest) range.smallest = values[k];
      if (values[k] > range.largest) range.largest = values[k];
    }
  }
  return range;
}

int final_map_size(int requested, int vector_count) {
  int size = requested;
  if (size < 1) size = static_cast<int>(sqrt(2.0 * vector_count) + 1);
  return size < 2 ? 2 : size;
}

int initial_map_size(int requested, int final_size, int length) {
  if (requested >= 2 && requested <= final_size) return requested;
  return length == 1 ? final_size : 2;
}

// One start value: within a tenth of the range's width around its middle. Each named quantity
// is rounded to float; the width is formed in double so that a range wider than the largest
// float does not overflow.
static float start_value(value_bounds range, random_generator& random) {
  float t = static_cast<float>(next_random(random) / 32767.0);
  float u = static_cast<float>(2.0 * t - 1);
  float w = static_cast<float>((static_cast<double>(range.largest) - range.smallest) * u / 10);
  return static_cast<float>(w + (static_cast<double>(range.smallest) + range.largest) / 2);
}

som_map create_map(int final_size, int initial_size, int length, value_bounds range,
                   random_generator& random) {
  som_map map;
  map.final_size = final_size;
  map.size = initial_size;
  map.length = length;
  long long stride = (static_cast<long long>(final_size) + map_block - 1) / map_block * map_block;
  if (stride > INT_MAX) out_of_memory();
  map.row_stride = static_cast<int>(stride);
  map.plane_size = static_cast<size_t>(final_size) * map.row_stride;
  if (map.plane_size > SIZE_MAX / static_cast<size_t>(length)) out_of_memory();
  size_t count = map.plane_size * length;
  map.values = checked_array<float>(count);
  memset(map.values, 0, count * sizeof(float));
  // Cell by cell, component by component: the order in which the random numbers are drawn.
  for (int x = 1; x <= final_size; ++x) {
    for (int y = 1; y <= final_size; ++y) {
      for (int k = 0; k < length; ++k) cell_value(map, x, y, k) = start_value(range, random);
    }
  }
  return map;
}

void copy_cell(const som_map& map, int x, int y, float* out) {
  for (int k = 0; k < map.length; ++k) out[k] = cell_value(map, x, y, k);
}

// The map file and the difference file of the output stage, as values and as text.
//   neighbour_difference   sqrt(squared distance) / sqrt(length) of two cells, as a float; a and
//                          b hold length floats each
//   codebook_of            every cell's reference vector, cell (x, y) at
//                          ((x - 1) * size + (y - 1)) * length, as the map file lists them
//   map_differences        the differences of neighbouring cells in the difference file's
//                          order: block R, then block U
//   map_file_text          "%s.map": the size, the length, every cell's reference vector
//   difference_file_text   "%s.dif": the size, then the differences in their order
#pragma once

#include <string>
#include <vector>

#include "mapgen/heap_sort.h"
#include "mapgen/som_map.h"

float neighbour_difference(const som_map& map, int x1, int y1, int x2, int y2, float* a, float* b);
std::vector<float> codebook_of(const som_map& map);
std::vector<difference_entry> map_differences(const som_map& map);
std::string map_file_text(int size, int length, const std::vector<float>& codebook);
std::string difference_file_text(int size, const std::vector<difference_entry>& differences);

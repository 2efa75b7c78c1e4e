// The map file and the difference file of the output stage.
//   neighbour_difference   sqrt(squared distance) / sqrt(length) of two cells, as a float; a and
//                          b hold length floats each
//   write_map_file         "%s.map": the size, the length, every cell's reference vector
//   write_difference_file  "%s.dif": block R, then block U; fills the difference list in the
//                          same order and returns the number of entries
#pragma once

#include "mapgen/heap_sort.h"
#include "mapgen/som_map.h"

float neighbour_difference(const som_map& map, int x1, int y1, int x2, int y2, float* a, float* b);
void write_map_file(const som_map& map, const char* name);
size_t write_difference_file(const som_map& map, const char* name, difference_entry* list);

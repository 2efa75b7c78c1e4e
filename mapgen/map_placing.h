// Vectors placed on a trained map: the winner search of the output stage (the rooted distance,
// ties to the first cell in the map file's order), on a map rebuilt from the reference vectors.
//   map_of_codebook   a map (som_map.h) of the trained map's size holding its reference
//                     vectors, in storage that the record frees
//   place_on_map      every vector's winning cell; the report "No winning cell" for a vector
//                     that lies 3.37e38 or farther from every cell, and one for vectors of
//                     another length than the map's
//   nearest_cells     the winning cell and the next nearest one of every vector (for the
//                     topographic error): the second by a plain scan of the other cells in the
//                     same order and measure
//   quantization_error  the mean distance of the vectors to their winning cells: the sum in
//                     float in the given order, as the log's badness is summed, divided by the
//                     number of vectors in double
//   topographic_error the share of vectors whose two nearest cells are no neighbours: cells
//                     that share a side, or with diagonal any of the eight around
#pragma once

#include <vector>

#include "common/vector_values.h"
#include "mapgen/map_training.h"
#include "mapgen/winner_search.h"

struct codebook_map {
  explicit codebook_map(const trained_map& trained);
  ~codebook_map();
  codebook_map(const codebook_map&) = delete;
  codebook_map& operator=(const codebook_map&) = delete;
  som_map map;
};

struct nearest_pair {
  winner first;
  winner second;  // found is false on a map of one cell
};

std::vector<winner> place_on_map(const trained_map& trained, const vector_values& vectors);
std::vector<nearest_pair> nearest_cells(const trained_map& trained, const vector_values& vectors);
double quantization_error(const std::vector<winner>& winners);
double topographic_error(const std::vector<nearest_pair>& nearest, bool diagonal);

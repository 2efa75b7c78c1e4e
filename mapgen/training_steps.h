// The rules of one epoch on one thread (training.cpp), which the team's scheduling of the
// epoch (training_schedule.cpp) runs too:
//   move_rows      the cells of rows x_first .. x_last in the neighbourhood of (wx, wy) moved
//                  towards v, as update_neighbourhood moves them
//   measure_cells  the squared distances of count vectors to the cells of rows x_first ..
//                  x_last, columns y_first .. y_last, into out[0 .. count - 1]
//   train_alone    vectors entries[0 .. count - 1] (up to batch_vectors) in order, each with
//                  the winner of a search after the updates before it and its update
#pragma once

#include "mapgen/som_map.h"
#include "mapgen/winner_search.h"

struct vector_entry;

void move_rows(som_map& map, int wx, int wy, const float* v, float a, int x_first, int x_last);
void measure_cells(const som_map& map, const float* const* vectors, int count, int x_first,
                   int x_last, int y_first, int y_last, const cell_distances* out);
void train_alone(som_map& map, const vector_entry* entries, int count, float a,
                 const cell_distances* distances, void (*no_winner)(const vector_entry&));

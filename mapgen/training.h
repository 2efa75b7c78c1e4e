// One epoch of training: the table reshuffled, then every vector pulls its winning cell and
// that cell's neighbours towards itself.
//   shuffle_vectors        for i from count - 1 down to 2: swap entries i and (random mod i)
//   update_neighbourhood   the up to 3 x 3 cells around (wx, wy) moved towards v by rate a,
//                          0.6 * a beside the winner and 0.36 * a at the corners
//   batch_storage          room for the distances of train_epoch (checked allocation)
//   train_epoch            one pass over the table in its order; each vector's update takes
//                          effect before the next vector's search. The searches run in batches
//                          of batch_vectors vectors; the distances of the later vectors of a
//                          batch to the cells that an update moves are computed again, so the
//                          winners are those of one search after the other. On the team, on
//                          maps of shared_search_cells cells or more, each vector's search is
//                          shared out by rows of the map, and each thread first moves the
//                          cells of its rows that the last winner moves. The first batches of
//                          an epoch run in turns on one thread and on the team, timed, and the
//                          faster way runs the rest: the winners are the same either way. A vector
//                          with no winning cell (every squared distance reaches 3.37e38) is
//                          reported through no_winner, which does not return. The thread's
//                          cancel check (call_control.h) is asked before each batch.
#pragma once

#include "common/worker_team.h"
#include "mapgen/som_map.h"

struct vector_table;
struct vector_entry;

void shuffle_vectors(vector_table& table);
void update_neighbourhood(som_map& map, int wx, int wy, const float* v, float a);
// Below this the hand-out of one vector's search costs about what the team saves; above it
// train_epoch measures whether the team pays on the machine at hand.
constexpr int shared_search_cells = 32 * 32;

float* batch_storage(const som_map& map);
void train_epoch(som_map& map, vector_table& table, float a, worker_team& team, float* storage,
                 void (*no_winner)(const vector_entry&));

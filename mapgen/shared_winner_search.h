// The winner searches shared out over a worker team, with the results of the searches on one
// thread. The rows (x) of the map are split into ranges for the distances of a batch of
// vectors; the winners of many independent vectors are split by ranges of vectors.
//   shared_batch_distances  batch_distances over the whole map, on the team's threads when the
//                           map has at least shared_search_cells cells in use
//   shared_winners          the winning cells of count vectors into winners, as find_winner
//                           over the whole map gives them
#pragma once

#include "common/worker_team.h"
#include "mapgen/som_map.h"
#include "mapgen/winner_search.h"

// Below this the hand-out of a batch costs about what the team saves; above it train_epoch
// measures whether the team pays on the machine at hand.
constexpr int shared_search_cells = 32 * 32;

void shared_batch_distances(worker_team& team, const som_map& map, const float* const* vectors,
                            int count, const cell_distances* out);
void shared_winners(worker_team& team, const som_map& map, const float* const* vectors, int count,
                    winner_measure measure, winner* winners);

// The winner search shared out over a worker team, with the winners of the search on one
// thread. One vector's search is split into ranges of rows (x) of the map, whose winners are
// joined in scan order by earlier_winner; the winners of many vectors are split by ranges of
// vectors. Maps of fewer than 50 x 50 cells in use stay on one thread for one vector's search.
//   make_winner_searcher  a row buffer for each member of the team, for maps of up to
//                         row_stride cells a row
//   shared_winner         the winning cell of v, as find_winner over the whole map gives it
//   shared_winners        the winning cells of count vectors into winners
#pragma once

#include "common/worker_team.h"
#include "mapgen/som_map.h"
#include "mapgen/winner_search.h"

struct winner_searcher {
  worker_team* team = nullptr;
  float** row_buffers = nullptr;  // one per member of the team
};

constexpr int shared_search_cells = 50 * 50;

winner_searcher make_winner_searcher(worker_team& team, int row_stride);
winner shared_winner(winner_searcher& searcher, const som_map& map, const float* v,
                     winner_measure measure);
void shared_winners(winner_searcher& searcher, const som_map& map, const float* const* vectors,
                    int count, winner_measure measure, winner* winners);

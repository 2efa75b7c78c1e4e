// The winner searches of many independent vectors shared out over a worker team, by ranges
// of vectors, with the results of the searches on one thread.
//   shared_winners  the winning cells of count vectors into winners, as find_winner over the
//                   whole map gives them
#pragma once

#include "common/worker_team.h"
#include "mapgen/som_map.h"
#include "mapgen/winner_search.h"

void shared_winners(worker_team& team, const som_map& map, const float* const* vectors, int count,
                    winner_measure measure, winner* winners);

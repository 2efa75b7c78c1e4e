// The winners of the vectors of a batch one after the other, each after the updates of the
// winners before it, from the distances of every vector of the batch to the map as it stood
// when the batch began (measured once, by the parts of a team), while the map itself still
// owes those updates. A cell that an earlier update of the batch moved is measured again only
// when a bound on its distance leaves it a chance to win or tie: its values are then the
// map's with the updates that moved it made again, in order, by the formula of
// update_neighbourhood. The winners are those of one search after the other, bit for bit.
//
// The bound. squared_distance of a vector of n values lies within a factor 1 +- gamma of the
// exact sum of squares S, and within epsilon besides where the sums are too small for a
// float's precision: each difference is rounded once, each step of the sum twice (to double,
// then to float), so gamma = (1 + u)^(n + 2) - 1 with u a little above 2^-24. An update moves
// a cell by ((v - m) * a) * fx * fy, at most a * fx * fy times |v - m| plus the rounding of the
// new value, at most u (|v| + |v - m|); a cell moved by at most R in all lies at least
// sqrt(S) - R from a vector that lay sqrt(S) from it. A cell whose distance at the start F0
// exceeds (1 + gamma)(R + sqrt((D + epsilon) / (1 - gamma)))^2 + epsilon, where D is the least
// distance of the cells that did not move, lies farther than D now, so it neither wins nor
// ties.
//   make_batch_room     the working storage for the final size of the map, into room (checked
//                       allocation); free_batch_room frees it, whole or as far as it came
//   start_batch         a new batch on the map, the updates' rate a
//   next_batch_winner   the winner of the next vector v of the batch, from its distances d
//   note_batch_update   the update of that winner, which the map owes from now on; d are the
//                       distances of its vector
//   end_batch           the room ready for the next batch; the batch's updates stay in
//                       updates[0 .. update_count - 1], for the map to make
#pragma once

#include "mapgen/som_map.h"
#include "mapgen/winner_search.h"

// Vectors of a batch at most.
constexpr int most_batch_vectors = 16;

struct moved_cell {
  int x, y;
  double reach;      // bound on how far the batch's updates moved it
  int applied;       // updates made in its values so far; -1 before they are read
  int next_in_row;   // the next moved cell of its row, -1 at the end
  int measured_for;  // the vector whose distance to it was measured again, -1 for none
  float distance;    // that distance
};

struct batch_room {
  int* cell_index = nullptr;   // per cell of the map (as cell_distances): its moved cell, -1
  int* row_head = nullptr;     // per row: its first moved cell, -1 for none
  float* row_still = nullptr;  // per row with moved cells: the least distance of the others,
                               // then of those and the cells measured again
  float* row_copy = nullptr;   // one row's distances
  float* values = nullptr;     // the values of the moved cells, length floats each
};

struct batch_update {
  int x, y;
  const float* v;
  double norm;  // bound on |v|
};

struct batch_state {
  const som_map* map = nullptr;
  float a = 0;
  double gamma = 0, epsilon = 0;
  batch_room room;
  int vectors = 0;  // winners found so far
  batch_update updates[most_batch_vectors];
  int update_count = 0;
  moved_cell cells[9 * most_batch_vectors];
  int cell_count = 0;
  int rows[3 * most_batch_vectors];  // the rows that hold moved cells, in the order found
  int row_count = 0;
};

void make_batch_room(batch_room& room, const som_map& map);
void free_batch_room(batch_room& room);
void start_batch(batch_state& s, const som_map& map, float a, const batch_room& room);
winner next_batch_winner(batch_state& s, const cell_distances& d, const float* v);
void note_batch_update(batch_state& s, const cell_distances& d, const winner& w, const float* v);
void end_batch(batch_state& s);

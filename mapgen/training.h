// One epoch of training: the table reshuffled, then every vector pulls its winning cell and
// that cell's neighbours towards itself.
//   shuffle_vectors        for i from count - 1 down to 2: swap entries i and (random mod i)
//   update_neighbourhood   the up to 3 x 3 cells around (wx, wy) moved towards v by rate a,
//                          0.6 * a beside the winner and 0.36 * a at the corners
//   make_training_room     the working storage of train_epoch, into room (checked allocation);
//                          free_training_room frees it, whole or as far as it came
//   train_epoch            one pass over the table in its order; each vector's update takes
//                          effect before the next vector's search. The searches run in batches:
//                          on one thread of batch_vectors vectors, whose distances to the cells
//                          that an update moves are measured again for the later vectors; on
//                          the team of more, one hand-off each: the members measure the batch
//                          against the map, a few rows at a time, while this thread takes the
//                          winners of the batch before (batch_winners.h); then this thread joins
//                          them, and they make those winners' updates and measure the batch
//                          again against the cells the updates moved. Either way the winners
//                          are those of one search after the other. On maps of
//                          shared_search_cells cells or more both ways are timed as the epoch
//                          runs, and the faster way runs the batches (way_choice.h), so that
//                          the choice follows the machine's load.
//                          A vector with no winning cell (every squared distance reaches
//                          3.37e38) is reported through no_winner, which does not return. The
//                          thread's cancel check (call_control.h) is asked before each batch.
// The rules of an epoch on one thread are training.cpp's, the scheduling of its batches, the
// timing and the team's hand-off training_schedule.cpp's.
#pragma once

#include "common/worker_team.h"
#include "mapgen/batch_winners.h"
#include "mapgen/random.h"
#include "mapgen/som_map.h"
#include "mapgen/way_choice.h"

struct vector_table;
struct vector_entry;

void shuffle_vectors(vector_table& table, random_generator& random);
void update_neighbourhood(som_map& map, int wx, int wy, const float* v, float a);
// Below this a batch on the team costs about what the team saves; above it train_epoch
// measures whether the team pays on the machine at hand.
constexpr int shared_search_cells = 32 * 32;

// How train_epoch runs its batches: the faster way by its timing, or one way throughout (for
// the tests).
enum class batch_way { timed, one_thread, team };

// The working storage of train_epoch, for the final size of the map and the team.
struct training_room {
  float* distances = nullptr;  // a batch's distances to the cells, each vector's on lines of
                               // its own
  float* block = nullptr;      // the allocation that holds them
  batch_room batch;            // on a team: for the winners of its batches
  way_timing timing;
  // For the tests: called by the member that takes a piece of a team's batch before it measures
  // the piece, so that a test can hold one member up.
  void (*before_piece)(int piece) = nullptr;
};

void make_training_room(training_room& room, const som_map& map, const worker_team& team);
void free_training_room(training_room& room);
void train_epoch(som_map& map, vector_table& table, float a, worker_team& team, training_room& room,
                 void (*no_winner)(const vector_entry&), batch_way way = batch_way::timed);

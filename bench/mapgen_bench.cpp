// Times mapgen's winner search on one thread: a whole training of a 30 x 30 map on the digits
// example (the map grows from 2 x 2), then the search alone on the trained map, and the plain
// one-cell-at-a-time loop over reference vectors stored cell by cell. Figures are nanoseconds
// per vector-cell-component; the distance loop in use is named.
//   mapgen_bench [vector file] [epochs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/diagnostics.h"
#include "common/vector_file.h"
#include "mapgen/growth.h"
#include "mapgen/random.h"
#include "mapgen/som_map.h"
#include "mapgen/training.h"
#include "mapgen/winner_search.h"

using bench_clock = std::chrono::steady_clock;

static double seconds_since(bench_clock::time_point start) {
  return std::chrono::duration<double>(bench_clock::now() - start).count();
}

[[noreturn]] static void no_winner(const vector_entry& entry) {
  error_exit("No winning cell for vector '%s'", entry.label);
}

int main(int argc, char** argv) {
  set_program_name(argv[0], name_case::as_typed);
  const char* name = argc > 1 ? argv[1] : "examples/digits.vec";
  int epochs = argc > 2 ? atoi(argv[2]) : 100;
  vector_table table;
  load_vector_file(table, name, {comment_rule::whole_line, "Bestand \"%s\" niet gevonden"});
  const int final_size = 30;
  random_generator random{1};
  som_map map = create_map(final_size, 2, table.length, value_range(table), random);
  std::vector<float> scratch((final_size + 1) * (final_size + 1));
  worker_team one_thread;
  training_room room;
  make_training_room(room, map, one_thread);

  // The training as the program runs it; the update of the 3 x 3 cells is included.
  double cell_components = 0;
  auto start = bench_clock::now();
  for (int epoch = 1; epoch <= epochs; ++epoch) {
    float rate = learning_rate(epoch, epochs);
    grow_if_due(map, growth_target(epoch, epochs, final_size, 2), scratch.data());
    shuffle_vectors(table, random);
    train_epoch(map, table, rate, one_thread, room, no_winner);
    cell_components += static_cast<double>(table.count) * map.size * map.size * table.length;
  }
  double training = seconds_since(start);

  const int repeats = 10;
  double searched = static_cast<double>(repeats) * table.count * map.size * map.size * table.length;
  long checksum = 0;
  start = bench_clock::now();
  for (int r = 0; r < repeats; ++r) {
    for (int i = 0; i < table.count; ++i) {
      checksum += find_winner(map, table.entries[i].values, winner_measure::squared).x;
    }
  }
  double search = seconds_since(start);

  // The plain loop: reference vectors one after the other, squared_distance cell by cell.
  int cells = map.size * map.size;
  std::vector<float> by_cell(static_cast<size_t>(cells) * table.length);
  for (int x = 1; x <= map.size; ++x) {
    for (int y = 1; y <= map.size; ++y) {
      copy_cell(map, x, y, &by_cell[((x - 1) * map.size + (y - 1)) * table.length]);
    }
  }
  long plain_checksum = 0;
  start = bench_clock::now();
  for (int r = 0; r < repeats; ++r) {
    for (int i = 0; i < table.count; ++i) {
      float best = 3.37e38f;
      int best_cell = 0;
      for (int c = 0; c < cells; ++c) {
        float d = squared_distance(&by_cell[static_cast<size_t>(c) * table.length],
                                   table.entries[i].values, table.length);
        if (d < best) {
          best = d;
          best_cell = c;
        }
      }
      plain_checksum += best_cell / map.size + 1;
    }
  }
  double plain = seconds_since(start);

  printf("%s: %i vectors of %i values, %ix%i map, %i epochs, one thread, distance loop %s\n", name,
         table.count, table.length, map.size, map.size, epochs, distance_kernel_name());
  printf("training (search and update):  %.4f ns per vector-cell-component (%.2f s)\n",
         training * 1e9 / cell_components, training);
  printf("winner search, trained map:    %.4f ns per vector-cell-component\n",
         search * 1e9 / searched);
  printf("plain one-cell-at-a-time loop: %.4f ns per vector-cell-component\n",
         plain * 1e9 / searched);
  if (checksum != plain_checksum) {
    printf("the two searches disagree\n");
    return 1;
  }
  return 0;
}

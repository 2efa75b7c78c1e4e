#include "mapgen/driver.h"

#include <cstring>
#include <string>

#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/help.h"
#include "common/line_reader.h"
#include "common/numbers.h"
#include "common/options.h"
#include "common/output_file.h"
#include "mapgen/growth.h"
#include "mapgen/output_stage.h"
#include "mapgen/random.h"
#include "mapgen/training.h"

static const char usage[] =
    "\n"
    "Kohonen Map Generator\n"
    "Met minimal spanning tree en zichtbare cluster-grenzen\n"
    "Part of the vector tools\n"
    "\n"
    "Syntax: %s -i string [-o string]\n"
    "\t[-m int] [-s int] [-e int] [-q]\n"
    "\n"
    "-i: invoer-bestand\n"
    "-o: naam zonder extensie voor uitvoer-bestanden\n"
    "-m: grootte van de kaart\n"
    "-s: begin-grootte van de kaart\n"
    "-e: aantal epochs\n"
    "-q: quiet\n"
    "\n";

static const option_scheme scheme{"-", false, "Invalid option '%s'"};

void check_base_name(const char* value) {
  // The last path component follows the last separator or drive colon.
  const char* name = value;
  for (const char* p = value; *p; ++p) {
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  }
  bool directory = strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
  const char* dot = directory ? nullptr : strrchr(name, '.');
  size_t name_length = directory ? 0 : dot ? static_cast<size_t>(dot - name) : strlen(name);
  if (name_length == 0) error_exit("Missing file name: \"%s\"", value);
  if (dot) error_exit("No file extension allowed: \"%s\"", value);
}

static int integer_option(int argc, char** argv, int* index, const char* message) {
  int value;
  if (!scan_int(option_argument(argc, argv, index), &value)) error_exit("%s", message);
  return value;
}

void read_options(mapgen_state& state, int argc, char** argv) {
  if (argc < 2) usage_exit();
  for (int i = 1; i < argc; ++i) {
    switch (option_letter(scheme, argv, i)) {
      case 'i':
        state.input_name = checked_strdup(option_argument(argc, argv, &i));
        break;
      case 'o': {
        const char* value = option_argument(argc, argv, &i);
        check_base_name(value);
        state.base_name = checked_strdup(value);
        break;
      }
      case 'm':
        state.final_size = integer_option(argc, argv, &i, "Wrong mapsize");
        break;
      case 's':
        state.initial_size = integer_option(argc, argv, &i, "Wrong initial mapsize");
        break;
      case 'e':
        state.epochs = integer_option(argc, argv, &i, "Wrong number of epochs");
        break;
      case 'q':
        state.verbose = false;
        break;
      default:
        unknown_option(scheme, argv[i]);
    }
  }
}

void init_map(mapgen_state& state) {
  seed_random(seed_for_run());
  value_bounds range = value_range(state.table);
  int final_size = final_map_size(state.final_size, state.table.count);
  int initial_size = initial_map_size(state.initial_size, final_size, state.table.length);
  state.final_size = final_size;
  state.initial_size = initial_size;
  state.map = create_map(final_size, initial_size, state.table.length, range);
  size_t f = final_size;
  size_t n = state.table.count;
  state.differences = checked_array<difference_entry>(2 * f * (f - 1));
  state.scratch = checked_array<float>((f + 1) * (f + 1));
  state.batch = batch_storage(state.map);
  // Threads pay off for many vectors (the spanning tree, the winning cells of the output
  // stage) and for large maps (every winner search).
  bool large = n >= 1000 || f * f >= static_cast<size_t>(shared_search_cells);
  state.team = start_team(large ? available_threads() : 1);
}

bool should_log_epoch(int epoch, int epochs, bool grew) {
  return epoch == 1 || epochs < 10 || epoch % (epochs / 10) == 0 || epoch == epochs || grew;
}

// Flushed line by line, so that the log is complete up to its last line however the run ends.
static void write_log(const mapgen_state& state, const char* text) {
  write_text(state.log, text);
  flush_output(state.log);
}

static void run_epochs(mapgen_state& state) {
  int start_size = state.map.size;
  char line[200];
  for (int epoch = 1; epoch <= state.epochs; ++epoch) {
    float rate = learning_rate(epoch, state.epochs);
    int target = growth_target(epoch, state.epochs, state.final_size, start_size);
    bool grew = grow_if_due(state.map, target, state.scratch);
    int size = state.map.size;
    if (should_log_epoch(epoch, state.epochs, grew)) {
      snprintf(line, sizeof line, "epoch: %i\tmap: %ix%i\talfa: %f\n", epoch, size, size, rate);
      write_log(state, line);
    }
    if (state.verbose) {
      write_format(stdout, " epoch: %i  map: %ix%i  alfa: %f\r", epoch, size, size, rate);
      flush_output(stdout);
    }
    shuffle_vectors(state.table);
    train_epoch(state.map, state.table, rate, state.team, state.batch, report_no_winner);
  }
}

int run_mapgen(int argc, char** argv) {
  take_reserve_block();
  share_allocator_pool();
  set_program_name(argv[0], name_case::as_typed);
  usage_text = usage;
  answer_help_request(argc, argv, "mapgen");
  mapgen_state state;
  read_options(state, argc, argv);
  if (!state.input_name) error_exit("Naam input-file ontbreekt");
  if (!state.base_name) state.base_name = "koh_out";
  // The log's lock tells a run that writes the same files, before either has emptied the log;
  // the system releases it when the run ends, however it ends.
  std::string log_name = std::string(state.base_name) + ".log";
  if (!lock_output_file(log_name.c_str())) {
    error_exit("Base name \"%s\" is in use by another run", state.base_name);
  }
  state.table.layout = table_layout::contiguous;
  load_vector_file(state.table, state.input_name,
                   line_reader_settings{comment_rule::whole_line, "Bestand \"%s\" niet gevonden"});
  init_map(state);
  state.log = create_output_file(log_name.c_str());
  char header[400];
  snprintf(header, sizeof header,
           "Mapsize: %ix%i\nVectorlength: %i\nNumber of vectors: %i\nNumber of epochs: %i\n",
           state.final_size, state.final_size, state.table.length, state.table.count, state.epochs);
  write_log(state, header);
  if (state.verbose) {
    write_text(stdout, header);
    flush_output(stdout);
  }
  run_epochs(state);
  if (state.verbose) write_text(stdout, "\a\n");
  int status = run_output_stage(state);
  close_output_file(state.log);
  close_standard_output();
  stop_team(state.team);
  return status;
}

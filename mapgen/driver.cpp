#include "mapgen/driver.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/allocation.h"
#include "common/base_lock.h"
#include "common/diagnostics.h"
#include "common/help.h"
#include "common/line_reader.h"
#include "common/numbers.h"
#include "common/options.h"
#include "common/output_file.h"
#include "common/program_main.h"
#include "common/standard_streams.h"
#include "common/temporary_files.h"
#include "mapgen/map_training.h"
#include "mapgen/mapgen_files.h"
#include "mapgen/output_stage.h"
#include "mapgen/random.h"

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

static const char help[] =
    "Usage: %s -i file [-o base] [-m size] [-s size] [-e epochs] [-q]\n"
    "\n"
    "Trains a growing self-organising map on the vectors of a vector file and\n"
    "writes it, with a minimal spanning tree and the cluster borders, as six files\n"
    "that share a base name.\n"
    "\n"
    "Options:\n"
    "  -i file    the vector file (required)\n"
    "  -o base    the base name of the files, without extension; its folder must\n"
    "             exist (default: koh_out)\n"
    "  -m size    the final map size, in cells a side (default: int(sqrt(2 N) + 1)\n"
    "             for N vectors, which a size below 1 asks for too; at least 2)\n"
    "  -s size    the start size (default: 2, and the final size for vectors of\n"
    "             one value; a size outside 2 to the final size gives the default)\n"
    "  -e epochs  the number of epochs (default: 100; 0 or less runs none)\n"
    "  -q         quiet: nothing on the standard output (default: the header, a\n"
    "             progress line for every epoch and the report)\n";

static const char help_environment[] =
    "\n"
    "Environment:\n"
    "  MAPGEN_SEED  an integer: the seed of the random generator, so that a run can\n"
    "               be repeated (default: the time in seconds)\n";

static const char help_tail[] =
    "\n"
    "Files:\n"
    "  base.log  the run: the sizes, the epochs, the badness, vectors in one cell\n"
    "  base.map  the reference vector of every cell\n"
    "  base.dif  the differences between side-by-side cells\n"
    "  base.ps   the map as a PostScript page\n"
    "  base.spn  the links of the spanning tree between the vectors\n"
    "  base.top  every vector's cell and label\n"
    "  The five after the log replace earlier ones together at the end of the run:\n"
    "  a run that fails replaces none of them.\n"
    "\n"
    "Exit status:\n"
    "  0  the files are written\n"
    "  2  the files are written, and two or more vectors share a cell (a == b in\n"
    "     the log): a normal end, which a script under set -e must allow for\n";

static const option_scheme scheme{"-", false, "Invalid option '%s'"};

static int integer_option(int argc, char** argv, int* index, const char* message) {
  int value;
  if (!scan_int(option_argument(argc, argv, index), &value)) error_exit("%s", message);
  return value;
}

// The last of a repeated -i or -o wins; the copy of the one before goes.
static void replace_copy(const char** kept, const char* value) {
  char* copy = checked_strdup(value);
  free(const_cast<char*>(*kept));
  *kept = copy;
}

void read_options(mapgen_options& state, int argc, char** argv) {
  if (argc < 2) usage_exit();
  for (int i = 1; i < argc; ++i) {
    switch (option_letter(scheme, argv, i)) {
      case 'i':
        replace_copy(&state.input_name, option_argument(argc, argv, &i));
        break;
      case 'o': {
        const char* value = option_argument(argc, argv, &i);
        check_base_name(value);
        replace_copy(&state.base_name, value);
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

// The log's last line when the run fails after the log was begun: "Failed: " and the report's
// message. It is written as well as it can be; the report says it all the same, and names the
// log that stays.
[[noreturn]] static void log_failure(FILE* log, const std::string& log_name) {
  set_ending_line(-1, "");
  const char* message = "Out of memory";
  try {
    throw;
  } catch (const error_report& report) {
    message = report.message.c_str();
  } catch (...) {
  }
  fputs("Failed: ", log);
  fputs(message, log);
  fputs("\n", log);
  fflush(log);
  try {
    throw;
  } catch (const error_report& report) {
    // "Out of memory" stays as it is: a longer report needs memory that is not there.
    if (report.message == "Out of memory") throw;
    error_report named = report;
    named.message += " (the run's log: \"" + escape_report_text(log_name.c_str()) + "\")";
    throw named;
  }
}

// Where the run's lines go: the log's to the run's log file, flushed line by line so that the
// log is complete up to its last line however the run ends, and kept for its copy in the set;
// the screen's to the standard output, unless -q.
struct run_lines {
  output_file log;
  std::string log_text;
  output_file screen;
  bool shown;
};

static void write_line(void* context, line_place place, const char* text) {
  run_lines& lines = *static_cast<run_lines*>(context);
  if (place != line_place::screen) {
    lines.log_text += text;
    write_text(lines.log, text);
    flush_output(lines.log);
  }
  if (place != line_place::log && lines.shown) {
    write_text(lines.screen, text);
    flush_output(lines.screen);
  }
}

// The epochs and the output stage with their lines in the run's log, then the six files, the
// log among them: the earlier run's log stays with its files until the new set replaces them.
// A signal until the files are renamed ends the run with a line in the run's log that says so;
// one that comes while they are renamed waits until the set is whole, and ends the run without
// it.
static int train_and_write(training_run& run, const mapgen_options& options, const output_file& log,
                           const char* log_name) {
  set_ending_line(fileno(log.stream), "Failed: ended by ");
  run_lines lines{log, "", standard_output(), options.verbose};
  line_sink sink{write_line, &lines, isatty(STDOUT_FILENO) != 0};
  run_epochs(run, sink);
  // The six files' temporary files are made before the output stage, so that one that cannot
  // be made is reported before the stage's work; they are written when all is known.
  file_set files;
  open_map_set(files, options.base_name, true);
  trained_map map = run_output_stage(run, sink);
  map.log = std::move(lines.log_text);
  close_map_set(files, format_files(map, options.input_name, program_name));
  ending_signals_held hold;
  place_file_set(files);
  set_ending_line(-1, "");
  // Its copy is in place now.
  unlink(log_name);
  return map.status;
}

int run_mapgen(int argc, char** argv) {
  take_reserve_block();
  share_allocator_pool();
  set_program_name(argv[0], name_case::as_typed);
  usage_text = usage;
  answer_help_request(argc, argv, "mapgen",
                      {help, long_options_help, help_environment, threads_environment_help,
                       help_tail, error_status_help});
  mapgen_options options;
  read_options(options, argc, argv);
  if (!options.input_name) error_exit("Naam input-file ontbreekt");
  if (!options.base_name) options.base_name = "koh_out";
  // The base name's lock tells a run that writes the same files, before either has touched
  // them; a set that an earlier run left cut off is finished then. A signal removes the lock
  // file with the run's temporary files.
  base_lock lock;
  lock_set_for_writing(options.base_name, &lock);
  if (!lock.path.empty()) lock.note = note_temporary_file(lock.path.c_str());
  std::string log_name = std::string(options.base_name) + ".run";
  vector_table table;
  table.layout = table_layout::contiguous;
  load_vector_file(table, options.input_name,
                   line_reader_settings{comment_rule::whole_line, "Bestand \"%s\" niet gevonden"});
  training_settings settings;
  settings.epochs = options.epochs;
  settings.final_size = options.final_size;
  settings.initial_size = options.initial_size;
  settings.seed = seed_for_run();
  settings.input_name = options.input_name;
  training_run run;
  start_training(run, table, settings);
  output_file log = create_output_file(log_name.c_str());
  int status;
  try {
    status = train_and_write(run, options, log, log_name.c_str());
  } catch (...) {
    log_failure(log.stream, log_name);
  }
  close_output_file(log);
  close_standard_output();
  return status;
}

// The vector tools as a library for a caller in the same process (the Python module, the R
// package, the web page): the computations of mapgen, mapview, clusterview, vecview and vecps
// with inputs as values and results as values, the same bytes as the programs give. This header
// is the whole of it: its records and calls are all a caller needs, and it includes nothing of
// the programs.
//
// Every call runs on the caller's thread; calls on several threads at once give exactly what
// each gives alone. An error ends a call with error_report; a stop asked for by the cancel check
// of a cancel_scope ends it with call_cancelled. Either way the call leaves no file, no
// temporary file and no open screen behind. The library writes nothing to the standard streams
// and installs nothing in the process (no signal handler, no exit hook).
//
// Records
//   error_report        what a call that fails throws: the exit status the program would end
//                       with, the file and line the report is about (file "" when it is about
//                       none, line 0 when no line), the message (control characters and bytes
//                       that are not UTF-8 written as \ooo escapes), and the system's errno
//                       when a file could not be read or written (0 otherwise)
//   call_cancelled      what a call stopped by its cancel check throws
//   cancel_check        stop(context) is true once the call should stop; asked every few
//                       thousand distances, so it must be cheap
//   cancel_scope        the cancel check of the calls made on this thread while it lives
//   threads_scope       the most threads (1 .. 1024; 1: no team) that the calls made on this
//                       thread while it lives share their work over, in place of
//                       VECTOR_TOOLS_THREADS
//   vector_values       count x length floats row by row, with the labels (the first word of
//                       each label line) and the whole label lines (may be left empty: the
//                       labels then stand for them). values points to the caller's floats, which
//                       must outlive the calls, or after read_vector_values into storage
//   value_scale         vecview's and vecps's -l and -u: the bounds given, each when its flag
//                       is set
//   picture_format      a picture as BGI_PNG or BGI_SVG would write it
//   picture_request     the format and the adapter: "vga", "ega", "cga" (any case), "" for vga
//   training_settings   mapgen's -e, -m, -s, MAPGEN_SEED (none: the clock's seed, as mapgen
//                       without it), the input's name for the reports, the progress hook
//   trained_map         mapgen's results as values, with the seed used
//   map_link            one link of the spanning tree between the vectors: their cells, their
//                       distance
//   difference_entry    one line of the .dif file: the difference of cell (x, y) and its right
//                       ('r') or upper ('u') neighbour
//   mapgen_files        the six files of mapgen as bytes
//   map_set_names       the six files of a base name, as the reports name them
//   winner              a vector's winning cell (found is false when there is none)
//   nearest_pair        a vector's winning cell and the next nearest
//   linkage_row         one merge as a linkage matrix row: the two clusters' ids (0 .. N - 1
//                       the rows, N + m the cluster that merge m made), the merge distance as
//                       clusterview measures it (a sum of squared differences), the new size
//   clustering_result   clusterview's clustering: the rows in its leaf order (top to bottom),
//                       the merges in its display order as linkage rows
//   vecview_output      vecview -t's text and its scaling report
//   csv_options         csv2vec's -d (0: found from the first lines), -H or -N, -c (empty: every
//                       column of numbers), -l (empty: the first column of text), -s, -m drop
//   csv_conversion      a table as csv2vec turns it: the vector file's text, and the warnings
//                       that it writes after "Warning csv2vec: "
//   report_request      mapreport's -t, and the names of the values (csv2vec's column names;
//                       "value 1" ... where one is missing)
//
// Calls
//   read_vector_values  a vector file read as mapgen and clusterview read it
//   label_of_line       the label of a label line: its first word
//   train_map           mapgen's training; the values are checked first (no vectors, labels
//                       of another count or with blanks, values that are not finite numbers)
//   format_files        mapgen's six files of a trained map; title is the input file name
//                       that the PostScript map shows (mapgen's -i)
//   save_mapgen_files   the six files as base.log, base.map ... base.top, as mapgen -o base
//                       leaves them: the base name checked as mapgen checks -o, the files
//                       replaced together or not at all
//   place_on_map        every vector's winning cell, as the output stage finds them
//   nearest_cells       every vector's winning cell and the next nearest one
//   quantization_error  the mean distance of the vectors to their winning cells
//   topographic_error   the share of vectors whose two nearest cells are no neighbours: cells
//                       that share a side, or with diagonal any of the eight around
//   trained_map_picture mapview's picture of a trained map (as after mapgen -o base, mapview
//                       base); its reports name no file
//   map_set_picture     the same from a set's bytes, the reports naming the files as given
//   map_set_names_of    the files of a base name: base.log, .map, .ps and the three that
//                       mapview reads, found as mapview finds them
//   read_map_set        the six files' bytes; a file that cannot be read is reported with the
//                       system's reason
//   trained_map_of_files  the trained map of a set's bytes: a file that the others do not match
//                       (a set of two runs) or that is damaged is refused with a report naming
//                       it. The files hold neither the seed (0) nor the rows of the table
//                       trained on: the positions file's lines are taken as rows 0, 1, ...
//   match_vectors       the rows of a map read back (trained_map_of_files) taken from the vectors
//                       it was trained on, as mapreport matches them: each positions line's
//                       vector; the report "Vector file \"%s\" does not match \"%s\"" with
//                       the two names given and what differs
//   retitled_files      the files with the PostScript map's title line made for another title,
//                       as format_files writes it
//   cluster_values      clusterview's merge clustering of the values
//   clusterview_picture clusterview's picture of the values
//   vecview_picture     vecview's picture of the values; the scaling report into report when
//                       given
//   vecview_text        vecview -t's text of the values
//   vecps_page          vecps's PostScript page of the values, discs for -c, title the file
//                       name under the chart; the scaling report into report when given
//   convert_csv         csv2vec's conversion of a table's text; name is the table's name in
//                       the reports and in the vector file's first line
//   map_report_page     mapreport's page of a trained map and the vectors it was trained on
//                       (map.rows gives each .top line's row): one HTML file that needs nothing
//                       else; vectors of another count, length or labels are refused
//   report_frame        the page as an iframe element that holds it whole, for a page that
//                       shows it among others (a notebook)
//   value_names_of      the names of the values that csv2vec wrote into a vector file's comment
//                       lines, as mapreport reads them for its page
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vector_tools {

struct error_report : std::exception {
  int status = 1;
  std::string file;
  long line = 0;
  std::string message;
  int system_error = 0;
  const char* what() const noexcept override { return message.c_str(); }
};

struct call_cancelled : std::exception {
  const char* what() const noexcept override { return "the call was cancelled"; }
};

struct cancel_check {
  bool (*stop)(void* context) = nullptr;
  void* context = nullptr;
};

struct cancel_scope {
  explicit cancel_scope(const cancel_check& check);
  ~cancel_scope();
  cancel_scope(const cancel_scope&) = delete;
  cancel_scope& operator=(const cancel_scope&) = delete;
  cancel_check saved;
};

struct threads_scope {
  explicit threads_scope(int threads);
  ~threads_scope();
  threads_scope(const threads_scope&) = delete;
  threads_scope& operator=(const threads_scope&) = delete;
  int saved;
};

struct vector_values {
  int count = 0;
  int length = 0;
  const float* values = nullptr;
  std::vector<std::string> labels;
  std::vector<std::string> label_lines;
  std::vector<float> storage;

  vector_values() = default;
  vector_values(vector_values&&) = default;
  vector_values& operator=(vector_values&&) = default;
  vector_values(const vector_values&) = delete;
  vector_values& operator=(const vector_values&) = delete;
};

struct value_scale {
  float lower = 0;
  float upper = 0;
  bool lower_given = false;
  bool upper_given = false;
};

enum class picture_format { png, svg };

struct picture_request {
  picture_format format = picture_format::svg;
  std::string adapter;
};

struct training_settings {
  int epochs = 100;
  int final_size = 0;           // 0: int(sqrt(2 N) + 1), as mapgen without -m
  int initial_size = 0;         // 0: mapgen's default start size
  std::optional<int> seed;      // none: the low 16 bits of the time in seconds
  const char* input_name = "";  // the file that the report of overflowing distances names
  // Called at the start of every epoch, with the values that the epoch's log line shows.
  void (*progress)(void* context, int epoch, int map_size, float rate) = nullptr;
  // Called then too, when set, with a copy of the map as it stands, in trained_map's layout.
  void (*epoch_map)(void* context, const float* codebook, int map_size) = nullptr;
  void* progress_context = nullptr;
};

struct map_link {
  int x1, y1, x2, y2;
  float length;
};

struct difference_entry {
  float value;
  int x, y;
  char border;  // 'r' or 'u'
};

struct trained_map {
  int size = 0;          // cells (1, 1) to (size, size)
  int length = 0;        // vector length
  int vector_count = 0;  // vectors trained on
  int epochs = 0;
  int seed = 0;                               // the seed the map was trained from
  std::vector<float> codebook;                // cell (x, y) at ((x - 1) * size + (y - 1)) * length
  std::vector<difference_entry> differences;  // the .dif file's order: r, then u
  // Per vector, in the .top file's order (by winning cell):
  std::vector<int> rows;  // the vector's row in the values as given
  std::vector<std::string> labels;
  std::vector<int> cell_x, cell_y;
  std::vector<map_link> links;  // the spanning tree's links in the .spn file's order
  float last_merge = 0;         // the distance of the tree's last merge
  std::vector<std::pair<std::string, std::string>> shared;  // the log's "a == b" lines
  float badness = 0;  // sum of the distances to the winning cells
  float worst = 0;    // the largest of them
  std::string worst_label;
  int status = 0;  // mapgen's exit status: 0, or 2 when two vectors share a cell
  std::string log;
};

struct mapgen_files {
  std::string log, map, dif, ps, spn, top;
};

struct map_set_names {
  std::string log, map, dif, ps, spn, top;
};

struct winner {
  bool found = false;
  int x = 0, y = 0;
  float distance = 3.37e38f;
};

struct nearest_pair {
  winner first;
  winner second;  // found is false on a map of one cell
};

struct linkage_row {
  int first, second;
  double distance;
  int size;
};

struct clustering_result {
  std::vector<int> leaf_order;
  std::vector<linkage_row> merges;
};

struct vecview_output {
  std::string text;
  std::string scaling;
};

enum class csv_header { detect, present, absent };
enum class csv_scaling { none, range, z };

struct csv_options {
  char delimiter = 0;
  csv_header header = csv_header::detect;
  std::string columns;
  std::string label;
  csv_scaling scaling = csv_scaling::none;
  bool drop = false;
};

struct csv_conversion {
  std::string vector_file;
  std::vector<std::string> warnings;
};

struct report_request {
  std::string title;
  std::vector<std::string> value_names;
};

vector_values read_vector_values(const char* name);
std::string label_of_line(const std::string& line);

trained_map train_map(const vector_values& vectors, const training_settings& settings);
mapgen_files format_files(const trained_map& map, const char* title);
void save_mapgen_files(const mapgen_files& files, const char* base);
std::vector<winner> place_on_map(const trained_map& map, const vector_values& vectors);
std::vector<nearest_pair> nearest_cells(const trained_map& map, const vector_values& vectors);
double quantization_error(const std::vector<winner>& winners);
double topographic_error(const std::vector<nearest_pair>& nearest, bool diagonal = false);
std::string trained_map_picture(const trained_map& map, const picture_request& request);
std::string map_set_picture(const mapgen_files& files, const map_set_names& names,
                            const picture_request& request);
map_set_names map_set_names_of(const char* base);
mapgen_files read_map_set(const map_set_names& names);
trained_map trained_map_of_files(const mapgen_files& files, const map_set_names& names);
void match_vectors(trained_map& map, const vector_values& vectors, const char* vector_name,
                   const char* top_name);
mapgen_files retitled_files(const mapgen_files& files, const char* title);

clustering_result cluster_values(const vector_values& vectors);
std::string clusterview_picture(const vector_values& vectors, const picture_request& request);

std::string vecview_picture(const vector_values& vectors, const value_scale& bounds,
                            const picture_request& request, std::string* report = nullptr);
vecview_output vecview_text(const vector_values& vectors, const value_scale& bounds);
std::string vecps_page(const vector_values& vectors, const value_scale& bounds, bool discs,
                       const char* title, std::string* report = nullptr);

csv_conversion convert_csv(const std::string& table, const csv_options& options, const char* name);
std::string map_report_page(const trained_map& map, const vector_values& vectors,
                            const report_request& request);
std::string report_frame(const std::string& page);
std::vector<std::string> value_names_of(const char* vector_file);

}  // namespace vector_tools

// The library's calls: each converts its records to the programs' own, runs their computation
// and converts the results back; an error report or a stop of the programs' code leaves as the
// library's own.
#include "library/vector_tools.h"

#include "clusterview/clusterview.h"
#include "common/call_control.h"
#include "common/diagnostics.h"
#include "common/text.h"
#include "common/thread_limits.h"
#include "common/value_scale.h"
#include "common/vector_values.h"
#include "csv2vec/table_conversion.h"
#include "csv2vec/vector_writer.h"
#include "library/map_set_reading.h"
#include "mapgen/map_placing.h"
#include "mapgen/map_training.h"
#include "mapgen/mapgen_files.h"
#include "mapgen/output_stage.h"
#include "mapgen/random.h"
#include "mapreport/report_page.h"
#include "mapview/mapview.h"
#include "screen/memory_picture.h"
#include "vecps/vecps.h"
#include "vecview/vecview.h"

namespace vector_tools {

namespace {

// Runs the work and rethrows the programs' two exceptions as the library's own types. Inside this
// namespace the unqualified names are the library's and those with a leading :: are the programs',
// a rule that holds throughout the code below. Other exceptions, such as std::bad_alloc, pass
// through as they are.
template <typename Work>
auto guarded(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const ::error_report& failure) {
    error_report report;
    report.status = failure.status;
    report.file = failure.file;
    report.line = failure.line;
    // The place is put in front of the text, so the message can be shown alone, while file and
    // line stay available as separate fields.
    report.message = report_place(failure) + failure.message;
    report.system_error = failure.system_error;
    throw report;
  } catch (const ::call_cancelled&) {
    throw call_cancelled();
  }
}

// The caller's values as the programs take them: the floats where they lie, the labels copied.
::vector_values values_of(const vector_values& vectors) {
  ::vector_values values;
  values.count = vectors.count;
  values.length = vectors.length;
  // Only the pointer is taken, so the result must not be used after the caller's values are gone.
  // The callers here use it within a single call.
  values.values = vectors.values;
  values.labels = vectors.labels;
  values.label_lines = vectors.label_lines;
  return values;
}

::value_scale scale_of(const value_scale& bounds) {
  ::value_scale scale;
  scale.lower = bounds.lower;
  scale.upper = bounds.upper;
  scale.lower_given = bounds.lower_given;
  scale.upper_given = bounds.upper_given;
  return scale;
}

::picture_request request_of(const picture_request& request) {
  // Any format other than png is drawn as svg.
  return ::picture_request{
      request.format == picture_format::png ? ::picture_format::png : ::picture_format::svg,
      request.adapter};
}

// Takes the program's record apart: strings and vectors whose types agree are moved, while
// differences and links are rebuilt one by one because their element types differ between the
// namespaces. The seed is handed in separately, since it is not taken from the trained record.
trained_map map_of(::trained_map&& trained, int seed) {
  trained_map map;
  map.size = trained.size;
  map.length = trained.length;
  map.vector_count = trained.vector_count;
  map.epochs = trained.epochs;
  map.seed = seed;
  map.codebook = std::move(trained.codebook);
  for (const ::difference_entry& d : trained.differences)
    map.differences.push_back(difference_entry{d.value, d.x, d.y, d.border});
  map.rows = std::move(trained.rows);
  map.labels = std::move(trained.labels);
  map.cell_x = std::move(trained.cell_x);
  map.cell_y = std::move(trained.cell_y);
  for (const ::map_link& l : trained.links)
    map.links.push_back(map_link{l.x1, l.y1, l.x2, l.y2, l.length});
  map.last_merge = trained.last_merge;
  map.shared = std::move(trained.shared);
  map.badness = trained.badness;
  map.worst = trained.worst;
  map.worst_label = std::move(trained.worst_label);
  map.status = trained.status;
  map.log = std::move(trained.log);
  return map;
}

::trained_map trained_of(const trained_map& map) {
  ::trained_map trained;
  // The reverse of map_of, but by copying, so the caller's map stays intact whatever the programs
  // do with the record. The seed is not carried over. A field added to one of the two functions
  // has to be added to the other, or it is lost on the way.
  trained.size = map.size;
  trained.length = map.length;
  trained.vector_count = map.vector_count;
  trained.epochs = map.epochs;
  trained.codebook = map.codebook;
  for (const difference_entry& d : map.differences)
    trained.differences.push_back(::difference_entry{d.value, d.x, d.y, d.border});
  trained.rows = map.rows;
  trained.labels = map.labels;
  trained.cell_x = map.cell_x;
  trained.cell_y = map.cell_y;
  for (const map_link& l : map.links)
    trained.links.push_back(::map_link{l.x1, l.y1, l.x2, l.y2, l.length});
  trained.last_merge = map.last_merge;
  trained.shared = map.shared;
  trained.badness = map.badness;
  trained.worst = map.worst;
  trained.worst_label = map.worst_label;
  trained.status = map.status;
  trained.log = map.log;
  return trained;
}

// The map's cells alone, all that the winner searches read.
::trained_map cells_of(const trained_map& map) {
  ::trained_map cells;
  // Leaving out labels, differences and links saves copying them for a search that does not read
  // them. The other fields keep their initial values, so this record is not fit for formatting or
  // reports.
  cells.size = map.size;
  cells.length = map.length;
  cells.codebook = map.codebook;
  return cells;
}

winner winner_of(const ::winner& w) {
  return winner{w.found, w.x, w.y, w.distance};
}

// The merges in the display pass's order as linkage rows. The display pass numbers the groups
// by their first place in the leaf order; a merge keeps group a's number for the new group.
std::vector<linkage_row> linkage_of(const ::clustering_result& clustering) {
  // Rows 0 to n - 1 are the single vectors, and merge m creates group n + m. With leaf order 2, 0,
  // 1 and the merges (0, 1) and (0, 2), id starts as 2, 0, 1. The first merge gives the row (2, 0)
  // of 2 vectors and sets id[0] to 3; the second gives (3, 1) of 3 vectors.
  size_t n = clustering.leaf_order.size();
  std::vector<int> id(n), size(n, 1);
  for (size_t g = 0; g < n; ++g) id[g] = clustering.leaf_order[g];
  std::vector<linkage_row> rows;
  rows.reserve(clustering.merges.size());
  for (size_t m = 0; m < clustering.merges.size(); ++m) {
    const merge_record& merge = clustering.merges[m];
    int joined = size[merge.a] + size[merge.b];
    rows.push_back(linkage_row{id[merge.a], id[merge.b], merge.distance, joined});
    // This has to follow the push_back, which still needs the number that group a had before the
    // merge.
    id[merge.a] = static_cast<int>(n + m);
    size[merge.a] = joined;
  }
  return rows;
}

}  // namespace

// Installs the caller's check and keeps the one it replaces for the destructor to put back. Scopes
// may be nested as long as they end in the reverse order of their making; otherwise an outer check
// would be restored too early or an ended one put back.
cancel_scope::cancel_scope(const cancel_check& check) {
  ::cancel_check before = exchange_cancel_check(::cancel_check{check.stop, check.context});
  saved = cancel_check{before.stop, before.context};
}

cancel_scope::~cancel_scope() {
  exchange_cancel_check(::cancel_check{saved.stop, saved.context});
}

// Works like cancel_scope: the exchange returns the former setting, and the destructor restores
// it, also when an exception ends the scope.
threads_scope::threads_scope(int threads) : saved(exchange_threads_setting(threads)) {}

threads_scope::~threads_scope() {
  exchange_threads_setting(saved);
}

vector_values read_vector_values(const char* name) {
  return guarded([&] {
    ::vector_values read = ::read_vector_values(name);
    vector_values vectors;
    vectors.count = read.count;
    vectors.length = read.length;
    vectors.labels = std::move(read.labels);
    vectors.label_lines = std::move(read.label_lines);
    vectors.storage = std::move(read.storage);
    // Set after the storage has been moved, and from its new owner, so that the pointer does not
    // depend on read, which ends with this call.
    vectors.values = vectors.storage.data();
    return vectors;
  });
}

std::string label_of_line(const std::string& line) {
  // Stops at the first blank, so "ab cd" gives "ab", and a line that begins with a blank gives an
  // empty label.
  size_t end = 0;
  while (end < line.size() && !is_blank(line[end])) ++end;
  return line.substr(0, end);
}

trained_map train_map(const vector_values& vectors, const training_settings& settings) {
  return guarded([&] {
    ::training_settings run;
    run.epochs = settings.epochs;
    run.final_size = settings.final_size;
    run.initial_size = settings.initial_size;
    // Without a given seed the clock supplies one. Either way the number used ends up in the
    // returned map's seed, so a caller can pass it in again for another run.
    int seed = settings.seed ? *settings.seed : static_cast<int>(clock_seed());
    // A negative seed wraps around: -1 becomes 4294967295.
    run.seed = static_cast<uint32_t>(seed);
    run.input_name = settings.input_name;
    run.progress = settings.progress;
    run.epoch_map = settings.epoch_map;
    run.progress_context = settings.progress_context;
    ::vector_values values = values_of(vectors);
    // The caller's values are checked before the table is built from them and any training starts.
    check_vector_values(values);
    // Declared before training, so it is destroyed after it and the table handed to start_training
    // stays alive for the whole run.
    value_table table(values, table_layout::contiguous);
    training_run training;
    start_training(training, table.table, run);
    std::string log;
    // The lambda captures nothing and reaches the log through the context pointer. Text meant only
    // for the screen is left out; all other text is appended in the order it arrives.
    line_sink keep_log{[](void* context, line_place place, const char* text) {
                         if (place != line_place::screen)
                           *static_cast<std::string*>(context) += text;
                       },
                       &log};
    // The epochs and the output stage write to the same sink, so the log holds the text of both in
    // that order.
    run_epochs(training, keep_log);
    ::trained_map trained = run_output_stage(training, keep_log);
    // Moved only now, because the output stage may still append to it.
    trained.log = std::move(log);
    return map_of(std::move(trained), seed);
  });
}

mapgen_files format_files(const trained_map& map, const char* title) {
  return guarded([&] {
    ::mapgen_files made = ::format_files(trained_of(map), title, "mapgen");
    // The members are matched by position, here and in the other conversions of these six strings.
    // As all are strings, a changed order would still compile and swap files unnoticed.
    return mapgen_files{std::move(made.log), std::move(made.map), std::move(made.dif),
                        std::move(made.ps),  std::move(made.spn), std::move(made.top)};
  });
}

void save_mapgen_files(const mapgen_files& files, const char* base) {
  guarded([&] {
    ::mapgen_files made{files.log, files.map, files.dif, files.ps, files.spn, files.top};
    ::save_mapgen_files(made, base);
    return 0;
  });
}

std::vector<winner> place_on_map(const trained_map& map, const vector_values& vectors) {
  return guarded([&] {
    // The results are converted in the order in which the search returns them, so their positions
    // in the list stay the same.
    std::vector<winner> winners;
    for (const ::winner& w : ::place_on_map(cells_of(map), values_of(vectors)))
      winners.push_back(winner_of(w));
    return winners;
  });
}

std::vector<nearest_pair> nearest_cells(const trained_map& map, const vector_values& vectors) {
  return guarded([&] {
    std::vector<nearest_pair> pairs;
    for (const ::nearest_pair& p : ::nearest_cells(cells_of(map), values_of(vectors)))
      pairs.push_back(nearest_pair{winner_of(p.first), winner_of(p.second)});
    return pairs;
  });
}

double quantization_error(const std::vector<winner>& winners) {
  std::vector<::winner> found;
  for (const winner& w : winners) found.push_back(::winner{w.found, w.x, w.y, w.distance});
  return ::quantization_error(found);
}

double topographic_error(const std::vector<nearest_pair>& nearest, bool diagonal) {
  std::vector<::nearest_pair> pairs;
  // The diagonal rule is not applied here but passed on; this loop only changes the types.
  for (const nearest_pair& p : nearest) {
    pairs.push_back(
        ::nearest_pair{::winner{p.first.found, p.first.x, p.first.y, p.first.distance},
                       ::winner{p.second.found, p.second.x, p.second.y, p.second.distance}});
  }
  return ::topographic_error(pairs, diagonal);
}

std::string map_set_picture(const mapgen_files& files, const map_set_names& names,
                            const picture_request& request) {
  return guarded([&] {
    map_sources sources;
    // Each source holds a name for the reports and the address of the bytes, which are not copied
    // here. The picture is drawn from these three files alone; the map, log and PostScript texts
    // are not used.
    sources.dif = map_source{names.dif, &files.dif};
    sources.spn = map_source{names.spn, &files.spn};
    sources.top = map_source{names.top, &files.top};
    return mapview_picture(sources, request_of(request));
  });
}

// A map from values has no files, so the reports name none.
std::string trained_map_picture(const trained_map& map, const picture_request& request) {
  // The map is first written out as file text and then drawn from that, so it takes the same path
  // as a set read from disk, with the values as the files write them.
  return map_set_picture(format_files(map, ""), map_set_names{}, request);
}

map_set_names map_set_names_of(const char* base) {
  return guarded([&] {
    ::map_set_names names = ::map_set_names_of(base);
    return map_set_names{names.log, names.map, names.dif, names.ps, names.spn, names.top};
  });
}

mapgen_files read_map_set(const map_set_names& names) {
  // The false at the end makes a missing spanning-tree file an error here, whereas the programs'
  // read_map_set accepts a set without one. The log and the PostScript map are read too if their
  // names are not empty.
  return guarded([&] {
    ::mapgen_files read = ::read_map_set_bytes(
        ::map_set_names{names.log, names.map, names.dif, names.ps, names.spn, names.top}, false);
    return mapgen_files{std::move(read.log), std::move(read.map), std::move(read.dif),
                        std::move(read.ps),  std::move(read.spn), std::move(read.top)};
  });
}

trained_map trained_map_of_files(const mapgen_files& files, const map_set_names& names) {
  return guarded([&] {
    ::mapgen_files given{files.log, files.map, files.dif, files.ps, files.spn, files.top};
    ::map_set_names named{names.log, names.map, names.dif, names.ps, names.spn, names.top};
    // The log is always read on this path. The seed becomes 0 because the reading recovers none
    // from the files.
    return map_of(::trained_map_of_files(given, named, true), 0);
  });
}

void match_vectors(trained_map& map, const vector_values& vectors, const char* vector_name,
                   const char* top_name) {
  guarded([&] {
    ::trained_map trained = trained_of(map);
    ::match_vectors(trained, values_of(vectors), vector_name, top_name);
    // Only the rows are taken back, as the matching ran on a copy. A mismatch throws before this
    // line and leaves the caller's map as it was.
    map.rows = std::move(trained.rows);
    return 0;
  });
}

mapgen_files retitled_files(const mapgen_files& files, const char* title) {
  mapgen_files result = files;
  // The other five texts are kept as they are; a PostScript text without a title line also stays
  // unchanged.
  result.ps = ::retitled_ps(files.ps, title);
  return result;
}

clustering_result cluster_values(const vector_values& vectors) {
  return guarded([&] {
    ::clustering_result clustering = ::cluster_values(values_of(vectors));
    clustering_result result;
    // Must come before the move below, since linkage_of reads the leaf order to number the single
    // vectors.
    result.merges = linkage_of(clustering);
    result.leaf_order = std::move(clustering.leaf_order);
    return result;
  });
}

std::string clusterview_picture(const vector_values& vectors, const picture_request& request) {
  return guarded([&] { return ::clusterview_picture(values_of(vectors), request_of(request)); });
}

std::string vecview_picture(const vector_values& vectors, const value_scale& bounds,
                            const picture_request& request, std::string* report) {
  return guarded([&] {
    return ::vecview_picture(values_of(vectors), scale_of(bounds), request_of(request), report);
  });
}

vecview_output vecview_text(const vector_values& vectors, const value_scale& bounds) {
  return guarded([&] {
    ::vecview_output text = ::vecview_text(values_of(vectors), scale_of(bounds));
    return vecview_output{std::move(text.text), std::move(text.scaling)};
  });
}

std::string vecps_page(const vector_values& vectors, const value_scale& bounds, bool discs,
                       const char* title, std::string* report) {
  return guarded(
      [&] { return ::vecps_page(values_of(vectors), scale_of(bounds), discs, title, report); });
}

csv_conversion convert_csv(const std::string& table, const csv_options& options, const char* name) {
  return guarded([&] {
    program_name_scope program("csv2vec", "");
    converter_options run;
    run.delimiter = options.delimiter;
    // Any header choice other than present or absent means that the converter decides from the
    // table.
    run.header = options.header == csv_header::present  ? header_rule::present
                 : options.header == csv_header::absent ? header_rule::absent
                                                        : header_rule::detect;
    // An empty text means that the caller made no choice, which the converter takes as a null
    // pointer. The pointers refer to strings in options, which outlives the conversion.
    run.values = options.columns.empty() ? nullptr : options.columns.c_str();
    run.label = options.label.empty() ? nullptr : options.label.c_str();
    run.method = options.scaling == csv_scaling::range ? scaling_method::range
                 : options.scaling == csv_scaling::z   ? scaling_method::z
                                                       : scaling_method::none;
    run.drop = options.drop;
    csv_converted made = convert_csv_table(table, run, name);
    // Uses the delimiter reported by the conversion, not the one in options, so the vector file's
    // text is made with the one that was really applied.
    table_source source{name, made.delimiter, run.method};
    return csv_conversion{vector_file_text(source, made.table, made.plan, made.vectors),
                          conversion_warnings(made)};
  });
}

std::string map_report_page(const trained_map& map, const vector_values& vectors,
                            const report_request& request) {
  return guarded([&] {
    // The report works on a copy of the map but reads the vector values in the caller's own
    // memory.
    return ::map_report_page(trained_of(map), values_of(vectors),
                             ::report_request{request.title, request.value_names});
  });
}

std::string report_frame(const std::string& page) {
  return ::report_frame(page);
}

std::vector<std::string> value_names_of(const char* vector_file) {
  return guarded([&] { return ::value_names_of(vector_file); });
}

}  // namespace vector_tools

// The package's entry points, called by the R functions in R/: each converts its arguments
// (r_values.h), runs the core's call (r_call.h) and converts the results.
#include <R_ext/Rdynload.h>
#include <Rcpp.h>

#include <string>
#include <vector>

#include "library/vector_tools.h"
#include "r/r_call.h"
#include "r/r_values.h"

using namespace Rcpp;
using namespace vector_tools;

namespace {

// The names of the elements in an object's files list. load_map and save_files pair them by
// position with their parts arrays, so a change of order here must be made in both.
const char* const file_extensions[] = {"log", "map", "dif", "ps", "spn", "top"};

std::string text_of(SEXP text) {
  return as<std::string>(text);
}

// Raw rather than character, because an R string cannot hold a zero byte and a PNG picture
// contains them.
RawVector raw_of(const std::string& bytes) {
  RawVector raw(bytes.size());
  std::copy(bytes.begin(), bytes.end(), raw.begin());
  return raw;
}

// "svg" leaves the format as picture_request constructs it; a name other than the two is refused
// before the core is called. The adapter's text is passed on unchecked.
picture_request request_of(SEXP format, SEXP adapter) {
  picture_request request;
  std::string name = text_of(format);
  if (name == "png") {
    request.format = picture_format::png;
  } else if (name != "svg") {
    throw Rcpp::exception(("format must be \"svg\" or \"png\", not \"" + name + "\"").c_str(),
                          false);
  }
  request.adapter = text_of(adapter);
  return request;
}

SEXP read_file(SEXP path) {
  // A C++ exception must not cross into R's C code: this macro and END_RCPP catch it and turn it
  // into an R condition, the interrupt thrown by run_in_core included. The same pair encloses the
  // body of each entry point below.
  BEGIN_RCPP
  std::string name = text_of(path);
  vector_values vectors = run_in_core([&] { return read_vector_values(name.c_str()); });
  NumericMatrix values(vectors.count, vectors.length);
  // From the core's row by row table to R's column by column matrix, the reverse of what values_of
  // does.
  for (int row = 0; row < vectors.count; ++row) {
    for (int k = 0; k < vectors.length; ++k) {
      values(row, k) = vectors.values[static_cast<size_t>(row) * vectors.length + k];
    }
  }
  return List::create(Named("values") = values, Named("labels") = wrap(vectors.labels),
                      Named("label_lines") = wrap(vectors.label_lines));
  END_RCPP
}

// Trains, then places the same vectors on the finished map to get their distances. Both calls use
// held.vectors, so held has to live until the second one is done.
SEXP train(SEXP x, SEXP labels, SEXP epochs, SEXP size, SEXP start, SEXP seed) {
  BEGIN_RCPP
  held_values held = values_of(NumericMatrix(x), labels);
  training_settings settings;
  settings.epochs = integer_of(epochs, "epochs");
  // NULL for size or start is passed to the core as 0, whereas NULL for seed leaves the setting as
  // constructed. A given seed is held to int's range by integer_of.
  settings.final_size = Rf_isNull(size) ? 0 : integer_of(size, "size");
  settings.initial_size = Rf_isNull(start) ? 0 : integer_of(start, "start");
  if (!Rf_isNull(seed)) settings.seed = integer_of(seed, "seed");
  trained_map map = run_in_core([&] { return train_map(held.vectors, settings); });
  std::vector<winner> winners = run_in_core([&] { return place_on_map(map, held.vectors); });
  List object = object_fields(map);
  NumericVector distances(winners.size());
  for (size_t i = 0; i < winners.size(); ++i) distances[i] = winners[i].distance;
  // object_fields gives no such field, so this assignment appends it to the list.
  object["distances"] = distances;
  return object;
  END_RCPP
}

// Works from the object alone: map_of rebuilds the map and nothing is retrained. The new vectors
// need no labels, so R_NilValue gives them their row numbers.
SEXP place(SEXP object, SEXP x) {
  BEGIN_RCPP
  trained_map map = map_of(List(object));
  held_values held = values_of(NumericMatrix(x), R_NilValue);
  std::vector<winner> winners = run_in_core([&] { return place_on_map(map, held.vectors); });
  IntegerVector unit(winners.size());
  NumericVector distances(winners.size());
  for (size_t i = 0; i < winners.size(); ++i) {
    // The cell's row in codes, from 1, as in unit.classif of a trained object: with size 3, cell
    // (2, 3) is 1 * 3 + 3 = 6.
    unit[i] = (winners[i].x - 1) * map.size + winners[i].y;
    distances[i] = winners[i].distance;
  }
  return List::create(Named("unit.classif") = unit, Named("distances") = distances);
  END_RCPP
}

// The two errors come from separate passes over the vectors: quantization from place_on_map,
// topographic from nearest_cells. diagonal bears on the second alone, and is converted before the
// core is entered.
SEXP map_errors(SEXP object, SEXP x, SEXP diagonal) {
  BEGIN_RCPP
  trained_map map = map_of(List(object));
  held_values held = values_of(NumericMatrix(x), R_NilValue);
  bool with_diagonal = as<bool>(diagonal);
  double quantization =
      run_in_core([&] { return quantization_error(place_on_map(map, held.vectors)); });
  double topographic = run_in_core(
      [&] { return topographic_error(nearest_cells(map, held.vectors), with_diagonal); });
  return NumericVector::create(Named("quantization") = quantization,
                               Named("topographic") = topographic);
  END_RCPP
}

// Formats the files anew from the object's fields; save_files is the call that writes the bytes
// kept from reading.
SEXP save_map(SEXP object, SEXP base, SEXP title) {
  BEGIN_RCPP
  trained_map map = map_of(List(object));
  std::string base_name = text_of(base), title_text = text_of(title);
  run_in_core([&] {
    save_mapgen_files(format_files(map, title_text.c_str()), base_name.c_str());
    // run_in_core stores the result in an optional, which cannot hold void, so work without a
    // result returns a dummy number.
    return 0;
  });
  return R_NilValue;
  END_RCPP
}

// The object gets both forms of the map: the fields parsed from the files, and under files the
// bytes as read, which save_files can write back.
SEXP load_map(SEXP base) {
  BEGIN_RCPP
  std::string base_name = text_of(base);
  mapgen_files files;
  trained_map map = run_in_core([&] {
    map_set_names names = map_set_names_of(base_name.c_str());
    // Assigned to the outer variable because the lambda's one result is the map, and the bytes are
    // needed after it returns.
    files = read_map_set(names);
    return trained_map_of_files(files, names);
  });
  List object = object_fields(map);
  List bytes;
  const std::string* parts[] = {&files.log, &files.map, &files.dif,
                                &files.ps,  &files.spn, &files.top};
  // bytes starts empty, so each assignment by name appends an element.
  for (int i = 0; i < 6; ++i) bytes[file_extensions[i]] = raw_of(*parts[i]);
  object["files"] = bytes;
  return object;
  END_RCPP
}

// Files read by load_map written back: as they are, or with another title.
SEXP save_files(SEXP files, SEXP base, SEXP title) {
  BEGIN_RCPP
  List texts(files);
  mapgen_files bytes;
  // Pointers to the members of bytes, so that the loop fills the record in place. Their order has
  // to match file_extensions, or contents would be saved under the wrong extension.
  std::string* parts[] = {&bytes.log, &bytes.map, &bytes.dif, &bytes.ps, &bytes.spn, &bytes.top};
  for (int i = 0; i < 6; ++i) {
    RawVector raw = texts[file_extensions[i]];
    parts[i]->assign(raw.begin(), raw.end());
  }
  std::string base_name = text_of(base);
  run_in_core([&] {
    // With NULL for title the bytes reach save_mapgen_files unchanged.
    if (!Rf_isNull(title)) bytes = retitled_files(bytes, text_of(title).c_str());
    save_mapgen_files(bytes, base_name.c_str());
    return 0;
  });
  return R_NilValue;
  END_RCPP
}

// Both formats come back as raw bytes, the SVG text too, so the caller needs no case for either.
SEXP map_picture(SEXP object, SEXP format, SEXP adapter) {
  BEGIN_RCPP
  trained_map map = map_of(List(object));
  picture_request request = request_of(format, adapter);
  return raw_of(run_in_core([&] { return trained_map_picture(map, request); }));
  END_RCPP
}

SEXP report_page(SEXP object, SEXP x, SEXP labels, SEXP label_lines, SEXP title, SEXP value_names) {
  BEGIN_RCPP
  trained_map map = map_of(List(object));
  held_values held = values_of(NumericMatrix(x), labels);
  // When given, these replace the label_lines that values_of left as constructed; read_file
  // returns a field of that name.
  if (!Rf_isNull(label_lines)) held.vectors.label_lines = as<std::vector<std::string>>(label_lines);
  report_request request;
  request.title = text_of(title);
  if (!Rf_isNull(value_names)) request.value_names = as<std::vector<std::string>>(value_names);
  return wrap(run_in_core([&] { return map_report_page(map, held.vectors, request); }));
  END_RCPP
}

// The merges as clusterview makes them, in its display order: the two clusters' ids (0 .. N - 1
// the rows, N + m the cluster of merge m), the sum of squared differences; and the leaf order.
SEXP merges(SEXP x) {
  // The values are clustered without labels of their own, so rows are known by number. With N = 3,
  // a first merge of rows 0 and 2 makes cluster 3, which the second merge can name.
  BEGIN_RCPP
  held_values held = values_of(NumericMatrix(x), R_NilValue);
  clustering_result clustering = run_in_core([&] { return cluster_values(held.vectors); });
  const std::vector<linkage_row>& rows = clustering.merges;
  IntegerMatrix pairs(static_cast<int>(rows.size()), 2);
  NumericVector distances(rows.size());
  for (size_t m = 0; m < rows.size(); ++m) {
    pairs(m, 0) = rows[m].first;
    pairs(m, 1) = rows[m].second;
    distances[m] = rows[m].distance;
  }
  IntegerVector order(clustering.leaf_order.begin(), clustering.leaf_order.end());
  // Only the order is shifted to R's counting from 1: leaves 2, 0, 1 become 3, 1, 2. The ids in
  // pairs still count from 0, so R code that uses them has to allow for the difference.
  return List::create(Named("pairs") = pairs, Named("distances") = distances,
                      Named("order") = order + 1);
  END_RCPP
}

// The functions have internal linkage, so R reaches them through this table alone. Each number
// must equal the function's count of parameters, since R checks a .Call against it and then calls
// through an untyped pointer. The row of nulls ends the table.
const R_CallMethodDef entry_points[] = {
    {"vt_read_file", reinterpret_cast<DL_FUNC>(read_file), 1},
    {"vt_train", reinterpret_cast<DL_FUNC>(train), 6},
    {"vt_place", reinterpret_cast<DL_FUNC>(place), 2},
    {"vt_map_errors", reinterpret_cast<DL_FUNC>(map_errors), 3},
    {"vt_save_map", reinterpret_cast<DL_FUNC>(save_map), 3},
    {"vt_load_map", reinterpret_cast<DL_FUNC>(load_map), 1},
    {"vt_save_files", reinterpret_cast<DL_FUNC>(save_files), 3},
    {"vt_map_picture", reinterpret_cast<DL_FUNC>(map_picture), 3},
    {"vt_report_page", reinterpret_cast<DL_FUNC>(report_page), 6},
    {"vt_merges", reinterpret_cast<DL_FUNC>(merges), 1},
    {nullptr, nullptr, 0}};

}  // namespace

// R finds this function by its name, R_init_ and the library's name, when it loads the library;
// hence extern "C". After it, .Call does not search the library for unregistered symbols, and the
// routines are reached through symbol objects rather than by strings.
extern "C" void R_init_vectortools(DllInfo* info) {
  R_registerRoutines(info, nullptr, entry_points, nullptr, nullptr);
  R_useDynamicSymbols(info, FALSE);
  R_forceSymbols(info, TRUE);
}

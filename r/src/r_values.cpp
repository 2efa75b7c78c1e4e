/*
 * Copies data between R's objects and the core's records. values_of turns a matrix and its labels
 * into the vectors of a core call, integer_of checks a scalar argument, object_fields lays a
 * trained map out as a list of R fields, and map_of rebuilds a map from such a list. The last two
 * are a pair: the index formulas, the 1-based cell numbers and the row permutation in places must
 * change in both together. Input refused here ends in an Rcpp::exception, which the entry point
 * hands to R.
 */
#include "r/r_values.h"

#include <cfloat>
#include <climits>
#include <cmath>

using namespace Rcpp;
using namespace vector_tools;

held_values values_of(const NumericMatrix& x, SEXP labels) {
  held_values held;
  int rows = x.nrow(), columns = x.ncol();
  // Widened before multiplying, as rows * columns may exceed int for a large matrix.
  held.floats.resize(static_cast<size_t>(rows) * columns);
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      double value = x(row, column);
      // A value a little above FLT_MAX may still round down to it, so the cast decides: only what
      // turns into an infinity is refused. NaN and infinities in x itself pass through to the
      // core.
      if (std::isfinite(value) && std::fabs(value) > FLT_MAX &&
          std::isinf(static_cast<float>(value))) {
        char message[200];
        snprintf(message, sizeof message,
                 "Value of row %i, column %i (%g) lies beyond the range of a 32-bit float, "
                 "about 3.4e38",
                 row, column, value);
        throw Rcpp::exception(message, false);
      }
      // Row by row: with 3 columns, row 2 and column 1, both from 0, go to element 2 * 3 + 1 = 7.
      held.floats[static_cast<size_t>(row) * columns + column] = static_cast<float>(value);
    }
  }
  held.vectors.count = rows;
  held.vectors.length = columns;
  // A pointer into floats, so the record must outlive the core calls that use vectors. Moving the
  // record keeps the buffer and the pointer good; a copy would still point at the source's floats.
  held.vectors.values = held.floats.data();
  if (Rf_isNull(labels)) {
    for (int row = 1; row <= rows; ++row) held.vectors.labels.push_back(std::to_string(row));
  } else {
    CharacterVector texts(labels);
    for (R_xlen_t i = 0; i < texts.size(); ++i) {
      // Without this test a missing label would become the ordinary text "NA".
      if (CharacterVector::is_na(texts[i])) {
        throw Rcpp::exception("labels: NA is no label", false);
      }
      held.vectors.labels.push_back(std::string(texts[i]));
    }
  }
  return held;
}

// Accepts one integer or double, so both 5L and 5 serve; 5.5, NA, TRUE, NULL and longer vectors
// end in the error.
int integer_of(SEXP value, const char* name) {
  if (Rf_length(value) == 1 && (Rf_isInteger(value) || Rf_isReal(value))) {
    double number = Rf_asReal(value);
    // The range is tested before the cast, since casting a double that int cannot hold is
    // undefined. NA of either type arrives as a NaN and fails isfinite.
    if (std::isfinite(number) && number == std::floor(number) && number >= INT_MIN &&
        number <= INT_MAX) {
      return static_cast<int>(number);
    }
  }
  std::string message =
      std::string(name) + " must be a whole number between -2147483648 and 2147483647";
  throw Rcpp::exception(message.c_str(), false);
}

// The differences as an array of size x size x 2: [x, y, 1] to the right neighbour, [x, y, 2]
// to the one above, NA where there is none.
static NumericVector difference_array(const trained_map& map) {
  int n = map.size;
  NumericVector array(static_cast<R_xlen_t>(n) * n * 2, NA_REAL);
  for (const difference_entry& d : map.differences) {
    R_xlen_t plane = d.border == 'u' ? 1 : 0;
    // R stores an array with its first index running fastest. For n = 3, cell (2, 1) and border
    // 'u' give 1 + 0 * 3 + 1 * 9 = 10 from 0, which R reads as [2, 1, 2].
    array[(d.x - 1) + static_cast<R_xlen_t>(d.y - 1) * n + plane * n * n] = d.value;
  }
  array.attr("dim") = IntegerVector::create(n, n, 2);
  return array;
}

// Floats widen to double without loss, so map_of gets the same codebook, differences and link
// lengths back from an unchanged object.
List object_fields(const trained_map& map) {
  int n = map.size, length = map.length;
  NumericMatrix codes(n * n, length);
  for (int cell = 0; cell < n * n; ++cell) {
    for (int k = 0; k < length; ++k) codes(cell, k) = map.codebook[cell * length + k];
  }
  size_t count = map.rows.size();
  // Cell (x, y) is unit (x - 1) * size + y, its row in codes: the map file's order.
  IntegerVector unit(count), places(count);
  CharacterVector labels(count);
  // The map lists its vectors in an order of its own, with rows[k] the input row of the k-th. unit
  // and labels are put back in input order, while places keeps the map's order: rows 2, 0, 1
  // become places 3, 1, 2.
  for (size_t k = 0; k < count; ++k) {
    int row = map.rows[k];
    unit[row] = (map.cell_x[k] - 1) * n + map.cell_y[k];
    labels[row] = map.labels[k];
    places[k] = row + 1;
  }
  size_t links = map.links.size();
  IntegerVector x1(links), y1(links), x2(links), y2(links);
  NumericVector lengths(links);
  for (size_t i = 0; i < links; ++i) {
    x1[i] = map.links[i].x1;
    y1[i] = map.links[i].y1;
    x2[i] = map.links[i].x2;
    y2[i] = map.links[i].y2;
    lengths[i] = map.links[i].length;
  }
  DataFrame tree = DataFrame::create(Named("x1") = x1, Named("y1") = y1, Named("x2") = x2,
                                     Named("y2") = y2, Named("length") = lengths);
  CharacterMatrix shared(static_cast<int>(map.shared.size()), 2);
  for (size_t i = 0; i < map.shared.size(); ++i) {
    shared(i, 0) = map.shared[i].first;
    shared(i, 1) = map.shared[i].second;
  }
  return List::create(Named("codes") = codes, Named("unit.classif") = unit, Named("grid") = n,
                      Named("differences") = difference_array(map), Named("spanning_tree") = tree,
                      Named("shared") = shared, Named("status") = map.status,
                      Named("log") = map.log, Named("labels") = labels, Named("places") = places,
                      Named("last_merge") = map.last_merge, Named("badness") = map.badness,
                      Named("worst") = List::create(Named("label") = map.worst_label,
                                                    Named("distance") = map.worst),
                      Named("epochs") = map.epochs, Named("seed") = map.seed);
}

// A field that vt_som's objects never hold so: the object was changed.
[[noreturn]] static void not_a_map(const char* field) {
  std::string message = std::string("object$") + field + " is not that of a map from vt_som";
  throw Rcpp::exception(message.c_str(), false);
}

// Rebuilds only what is read below: status, shared, badness, the worst vector and the seed stay as
// trained_map constructs them. The object is an ordinary list that a user can edit, so sizes and
// indices are tested before they are used to reach into other fields.
trained_map map_of(const List& object) {
  trained_map map;
  NumericMatrix codes = object["codes"];
  map.size = as<int>(object["grid"]);
  map.length = codes.ncol();
  int n = map.size;
  if (n < 1 || codes.nrow() != n * n) not_a_map("codes");
  map.codebook.resize(static_cast<size_t>(n) * n * map.length);
  for (int cell = 0; cell < n * n; ++cell) {
    for (int k = 0; k < map.length; ++k) {
      map.codebook[static_cast<size_t>(cell) * map.length + k] = static_cast<float>(codes(cell, k));
    }
  }
  NumericVector differences = object["differences"];
  if (differences.size() != static_cast<R_xlen_t>(n) * n * 2) not_a_map("differences");
  // Reads an entry with the same index formula as difference_array, for x and y from 1.
  auto add = [&](int x, int y, char border) {
    R_xlen_t plane = border == 'u' ? 1 : 0;
    float value =
        static_cast<float>(differences[(x - 1) + static_cast<R_xlen_t>(y - 1) * n + plane * n * n]);
    map.differences.push_back(difference_entry{value, x, y, border});
  };
  // Right borders go row by row, upper ones column by column. The last column has no right
  // neighbour and the last row none above, so the NA entries are not read: n = 2 gives (1,1) and
  // (1,2) to the right, then (1,1) and (2,1) upwards.
  for (int y = 1; y <= n; ++y) {
    for (int x = 1; x < n; ++x) add(x, y, 'r');
  }
  for (int x = 1; x <= n; ++x) {
    for (int y = 1; y < n; ++y) add(x, y, 'u');
  }
  DataFrame tree = as<DataFrame>(object["spanning_tree"]);
  IntegerVector x1 = tree["x1"], y1 = tree["y1"], x2 = tree["x2"], y2 = tree["y2"];
  NumericVector lengths = tree["length"];
  R_xlen_t link_count = x1.size();
  // The loop below indexes all five columns by the length of x1, so a shorter one would be read
  // past its end.
  if (y1.size() != link_count || x2.size() != link_count || y2.size() != link_count ||
      lengths.size() != link_count) {
    not_a_map("spanning_tree");
  }
  for (R_xlen_t i = 0; i < link_count; ++i) {
    map.links.push_back(map_link{x1[i], y1[i], x2[i], y2[i], static_cast<float>(lengths[i])});
  }
  map.last_merge = static_cast<float>(as<double>(object["last_merge"]));
  IntegerVector places = object["places"], unit = object["unit.classif"];
  CharacterVector labels = object["labels"];
  R_xlen_t count = places.size();
  if (unit.size() != count || labels.size() != count) not_a_map("places");
  for (R_xlen_t k = 0; k < count; ++k) {
    int row = places[k] - 1;
    // row is tested first because it is the index into unit in the tests after it.
    if (row < 0 || row >= count || unit[row] < 1 || unit[row] > n * n) not_a_map("places");
    map.rows.push_back(row);
    map.labels.push_back(std::string(labels[row]));
    // The inverse of (x - 1) * n + y: for n = 3, unit 6 gives x = 5 / 3 + 1 = 2 and y = 5 % 3 + 1
    // = 3, and back 1 * 3 + 3 = 6.
    map.cell_x.push_back((unit[row] - 1) / n + 1);
    map.cell_y.push_back((unit[row] - 1) % n + 1);
  }
  map.vector_count = static_cast<int>(places.size());
  map.log = as<std::string>(object["log"]);
  map.epochs = as<int>(object["epochs"]);
  return map;
}

/*
 * Puts a trained map before Python as the class TrainedMap, made by training, by load_map or by
 * unpickling. The object's files pointer decides the path that data takes: when it is set, save,
 * picture, report and pickling work from the bytes that were read; when it is null, they form what
 * they need from the results in map. Methods turn their Python arguments into C++ values first,
 * run the library inside run_released with a lambda that touches C++ values only, and build Python
 * results afterwards. Some arrays are views into the map's own memory, so the vectors behind them
 * must keep their size and place while the object lives.
 */
#include "python/trained_map_type.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "library/vector_tools.h"
#include "python/python_arguments.h"
#include "python/python_call.h"
#include "python/python_values.h"

namespace py = pybind11;
using namespace vector_tools;

static const char type_doc[] =
    R"(A self-organising map trained by train_map, with everything mapgen writes.

The cells are numbered as mapgen's files number them: (x, y), each from 1 to
size, x growing to the right and y upwards. The arrays are read-only: copy
one to change it.
)";

static const char codebook_doc[] = R"(The reference vectors: float32, shape (size, size, L).

codebook[x - 1, y - 1] is the reference vector of cell (x, y), the values of
the .map file in its order.)";

static const char positions_doc[] = R"(Every vector's cell: int32, shape (N, 2), 1-based (x, y).

In the order of the .top file: by cell, x first, then y, then label. rows
gives each line's row in the table that was trained on, so the cell of row r
is positions[list(rows).index(r)], and labels[rows[i]] is the label of line i.)";

static const char rows_doc[] =
    R"(For each line of positions, the row of the trained table it holds: int32, shape (N,).

The files do not hold the rows: for a map that load_map read, they are 0, 1,
... in the order of the .top file.)";

static const char differences_doc[] =
    R"(The neighbour differences of the .dif file: float32, shape (size, size, 2).

differences[x - 1, y - 1, 0] is the difference between cell (x, y) and its
right neighbour (x + 1, y); differences[x - 1, y - 1, 1] the one between
(x, y) and the cell above, (x, y + 1). Both are the Euclidean distance of the
two reference vectors divided by sqrt(L). The cells at the right edge
(x = size) have NaN in [..., 0], those at the top (y = size) in [..., 1]. The
.dif file lists the right neighbours row by row (y outer), then the upper
ones column by column (x outer).)";

static const char spanning_tree_doc[] =
    R"(The links of the minimal spanning tree between the vectors, as the .spn file lists them.

A structured array, one element per link, with the fields x1, y1 (the cell
of one vector), x2, y2 (the cell of the other) as int32 and length (their
distance) as float32.)";

static const char shared_doc[] =
    R"(The labels of vectors that share a cell with their neighbour in the .top order, as pairs: the log's "a == b" lines.)";

static const char save_doc[] = R"(save(base, title=None)

Write mapgen's six files: base.log, base.map, base.dif, base.ps, base.spn and
base.top, byte for byte those of ``mapgen -i title -o base`` with the same
arguments and seed.

base   the base name, a path without an extension (str, bytes or os.PathLike);
       its folder must exist.
title  the input file name that the PostScript map shows, as it would be typed
       after mapgen's -i; None: the title the map has ("" for a map trained
       by train_map, the one in the files for a map that load_map read).

A map that load_map read (or that was unpickled from one) writes the files as
they were read, its title line changed only when title is given.

The files are written to temporary files beside them and renamed into place
together when all are complete: a failure leaves the files that were there
before, or none. Raises ValueError for a base name with an extension and
OSError when a file cannot be written.)";

static const char winners_doc[] = R"(winners(values) -> numpy.ndarray

The winning cell of each given vector: int32, shape (M, 2), 1-based (x, y),
in the order of the rows given; for one vector (a 1-D array of L values) its
cell alone, shape (2,). The same search as the training's last one: the
nearest reference vector, ties to the first cell in the .map file's order.
values: anything numpy turns into a 2-D array with L columns, or one vector.)";

static const char quantization_doc[] = R"(quantization_error(values) -> float

The mean Euclidean distance of the vectors to their winning cells' reference
vectors. For the training vectors it is the log's badness divided by their
number. values: a 2-D array with L columns, or one vector.)";

static const char topographic_doc[] = R"(topographic_error(values, diagonal=False) -> float

The share of the vectors whose nearest and second-nearest cells are not
neighbours (0 to 1). With diagonal False, the neighbours of a cell are the
four that share a side with it; with diagonal True, the eight around it (the
rule of many other SOM libraries, which so gives smaller errors). values: a
2-D array with L columns, or one vector.)";

static const char u_matrix_doc[] = R"(u_matrix() -> numpy.ndarray

The neighbour differences as one picture: float32, shape (2 size - 1,
2 size - 1), indexed [x, y] as codebook is. Cell (x, y) lies at
[2 x - 2, 2 y - 2], its difference to the right neighbour (the .dif file's)
at [2 x - 1, 2 y - 2] and to the one above at [2 x - 2, 2 y - 1]; each cell's
own entry, and each entry between four cells, is the mean of the differences
around it. No NaN: for matplotlib,
    plt.imshow(m.u_matrix().T, origin="lower", cmap="gray_r")
shows x to the right and y upwards, large differences (cluster borders) dark.)";

static const char hits_doc[] = R"(hits() -> numpy.ndarray

The number of trained vectors in each cell: int32, shape (size, size),
hits()[x - 1, y - 1] for cell (x, y), counted from positions.)";

static const char picture_doc[] = R"(picture(format="svg", adapter="vga") -> bytes

mapview's picture of this map: the bytes of the file that BGI_SVG (format
"svg") or BGI_PNG (format "png") would make from ``mapview base`` after
save(base). adapter: "vga" (640 by 480), "ega" (640 by 350) or "cga". A map
larger than the screen holds (about 159 cells a side on VGA) is refused with
ValueError; u_matrix() and hits() give its arrays at any size.)";

static const char report_doc[] = R"(report(table, title="") -> str

mapreport's page of this map and the vectors it was trained on: one HTML
document that needs nothing else (no network, no other file), the same as
``mapreport -i file.vec -m base -o page.html`` writes after save(base).
It shows the map's neighbour differences with each cell's vectors, one map
per value, the merge tree of the vectors cut into groups, a search by label
and the vectors' values.

table  the vectors trained on: a VectorTable (read_vectors), or anything with
       values and labels (and label_lines, shown with each vector) in the
       order given to train_map; another table raises ValueError. For a map
       that load_map read, the table of the vector file that mapgen was given
       (its vectors are found on the map, as mapreport finds them).
title  the page's title.

    with open("page.html", "w", encoding="utf-8") as f:
        f.write(m.report(table, title="animals"))

In a notebook the map shows this page by itself (_repr_html_), with the
vectors it was trained on, whatever the map's size.)";

namespace {

// A default-constructed py::object holds a null pointer, which is different from None. It marks an
// argument without a default in the lists given to bind_arguments, where py::none() is a real
// default, as for save's title.
const py::object required;

// Gives the C++ object inside the Python one by reference, without a copy. The getters that hand
// out views take py::object instead of the C++ type because they need the Python object itself as
// the owner of the array.
trained_map_object& object_of(py::handle self) {
  return self.cast<trained_map_object&>();
}

py::array read_only(py::array array) {
  // The flag belongs to this one numpy array, not to the memory behind it. pybind11 makes an array
  // over another object's memory writeable even when its pointer was const, so without this line
  // Python code could change the map through codebook, rows or spanning_tree.
  array.attr("setflags")(py::arg("write") = false);
  return array;
}

py::array codebook(py::object self) {
  const trained_map& map = object_of(self).map;
  std::vector<py::ssize_t> shape = {map.size, map.size, map.length};
  // With self as its base the array copies nothing: it points into map.codebook and holds a
  // reference to the map, which so outlives it. The reference vectors lie one after another with y
  // running faster than x: for size 10 and length 3, cell (2, 3) begins at float (1 * 10 + 2) * 3
  // = 36.
  return read_only(py::array(py::dtype::of<float>(), shape, map.codebook.data(), self));
}

py::array positions(py::object self) {
  const trained_map& map = object_of(self).map;
  py::ssize_t n = static_cast<py::ssize_t>(map.cell_x.size());
  // The x and y values lie in two separate vectors, so they cannot be shown as one array without a
  // copy. Each access builds a new array; it owns its memory and needs no base.
  py::array_t<int> cells({n, py::ssize_t{2}});
  auto at = cells.mutable_unchecked<2>();
  for (py::ssize_t i = 0; i < n; ++i) {
    at(i, 0) = map.cell_x[i];
    at(i, 1) = map.cell_y[i];
  }
  return read_only(cells);
}

py::array rows(py::object self) {
  const trained_map& map = object_of(self).map;
  std::vector<py::ssize_t> shape = {static_cast<py::ssize_t>(map.rows.size())};
  return read_only(py::array(py::dtype::of<int>(), shape, map.rows.data(), self));
}

py::array differences(py::object self) {
  const trained_map& map = object_of(self).map;
  py::array_t<float> result({py::ssize_t{map.size}, py::ssize_t{map.size}, py::ssize_t{2}});
  auto at = result.mutable_unchecked<3>();
  for (int x = 0; x < map.size; ++x) {
    // The fill comes first because a new array_t has undefined contents, and the differences have
    // no entry for a neighbour beyond the right or top edge. Those places keep the NaN.
    for (int y = 0; y < map.size; ++y) at(x, y, 0) = at(x, y, 1) = NAN;
  }
  // The comparison is used as the last index: 0 for the right neighbour, 1 for the upper one. An
  // entry with x 2, y 3 and border 'u' lands at (1, 2, 1). The unchecked accessor tests no bounds,
  // so x and y must lie within 1 to size.
  for (const difference_entry& d : map.differences) at(d.x - 1, d.y - 1, d.border == 'u') = d.value;
  return read_only(result);
}

// Cell (x, y) at [2x - 2, 2y - 2]; the difference to its right neighbour at [2x - 1, 2y - 2],
// to the one above at [2x - 2, 2y - 1]; each place between four cells and each cell the mean
// of the differences around it.
py::array u_matrix(const trained_map_object& self) {
  const trained_map& map = self.map;
  // One place for each cell and one between each two neighbours: size 10 gives 19. The widening
  // comes before the multiplication, and a map of one cell gives a side of 1.
  py::ssize_t side = 2 * py::ssize_t{map.size} - 1;
  // Sums and counts are kept apart and divided at the end, because a place gets a different number
  // of differences at a corner, at an edge and inside. The sums are double so that adding floats
  // loses little.
  py::array_t<double> sums({side, side}), counts({side, side});
  auto sum = sums.mutable_unchecked<2>();
  auto count = counts.mutable_unchecked<2>();
  for (py::ssize_t i = 0; i < side; ++i) {
    for (py::ssize_t j = 0; j < side; ++j) sum(i, j) = count(i, j) = 0;
  }
  auto add = [&](py::ssize_t i, py::ssize_t j, double value) {
    // Differences along the map's edge also reach for places outside the picture. They are dropped
    // here, so the loop below needs no cases for edges and the means there are taken over fewer
    // values.
    if (i < 0 || j < 0 || i >= side || j >= side) return;
    sum(i, j) += value;
    count(i, j) += 1;
  };
  for (const difference_entry& d : map.differences) {
    py::ssize_t i = 2 * (d.x - 1), j = 2 * (d.y - 1);
    bool right = d.border == 'r';
    // The step (di, dj) points from the cell to the neighbour, (1, 0) for right and (0, 1) for up.
    // For cell (1, 1) and border 'r', i and j are 0: the value goes to its own place (1, 0), to
    // the cells (0, 0) and (2, 0), and to the gaps (1, 1) and (1, -1), the last of which add
    // drops.
    py::ssize_t di = right ? 1 : 0, dj = right ? 0 : 1;
    // This place has one odd and one even index, while cells have two even ones and gaps two odd
    // ones. So nothing else is added here, and the mean at the end gives back the difference
    // itself.
    add(i + di, j + dj, d.value);
    add(i, j, d.value);  // the two cells it lies between
    add(i + 2 * di, j + 2 * dj, d.value);
    add(i + di + dj, j + dj + di, d.value);  // the two places between four cells beside it
    add(i + di - dj, j + dj - di, d.value);
  }
  py::array_t<float> result({side, side});
  auto at = result.mutable_unchecked<2>();
  for (py::ssize_t i = 0; i < side; ++i) {
    for (py::ssize_t j = 0; j < side; ++j) {
      // A place that no difference reached, as the single cell of a 1 by 1 map, becomes 0; the
      // division would give NaN there.
      at(i, j) = count(i, j) > 0 ? static_cast<float>(sum(i, j) / count(i, j)) : 0.0f;
    }
  }
  return result;
}

py::array hits(const trained_map_object& self) {
  const trained_map& map = self.map;
  py::array_t<int> result({py::ssize_t{map.size}, py::ssize_t{map.size}});
  auto at = result.mutable_unchecked<2>();
  for (int x = 0; x < map.size; ++x) {
    // The counts must be cleared before the loop below adds to them, since a new array_t is not
    // zeroed.
    for (int y = 0; y < map.size; ++y) at(x, y) = 0;
  }
  // Cells are numbered from 1 and the array from 0. Each trained vector adds one to its cell, so
  // the entries sum to the number of vectors, and a cell without vectors stays 0.
  for (size_t i = 0; i < map.cell_x.size(); ++i) ++at(map.cell_x[i] - 1, map.cell_y[i] - 1);
  return result;
}

py::array spanning_tree(py::object self) {
  const trained_map& map = object_of(self).map;
  std::vector<py::ssize_t> shape = {static_cast<py::ssize_t>(map.links.size())};
  // A view of the link structs themselves, without a copy. dtype::of knows map_link only once
  // PYBIND11_NUMPY_DTYPE in add_trained_map has registered it, and the field names given there are
  // the ones Python sees.
  return read_only(py::array(py::dtype::of<map_link>(), shape, map.links.data(), self));
}

py::list shared(const trained_map_object& self) {
  // The list is built anew at each access, so a caller who changes it does not change the map.
  py::list pairs;
  for (const auto& [a, b] : self.map.shared) {
    pairs.append(py::make_tuple(text_of_bytes(a), text_of_bytes(b)));
  }
  return pairs;
}

// The six files: as read back, or formed from the results; title None keeps the one they have
// ("" for a map trained here).
mapgen_files files_of(const trained_map_object& self, py::handle title) {
  // Only None keeps the title; an empty str counts as a title given and takes the path below. The
  // result is a copy, so the caller may hold it without regard to the map's own files.
  if (title.is_none()) return self.files ? *self.files : format_files(self.map, "");
  std::string text = bytes_of_text(title, "title");
  // Files that were read are changed in their title only. Forming them again from the map would
  // start from numbers that the text holds to a limited number of decimals, and could give other
  // bytes than those read.
  if (self.files) return retitled_files(*self.files, text.c_str());
  return format_files(self.map, text.c_str());
}

void save(const trained_map_object& self, const py::args& args, const py::kwargs& kwargs) {
  auto [base, title] =
      bind_arguments("save", args, kwargs, {{"base", required}, {"title", py::none()}});
  std::string base_name = bytes_of_path(base);
  // All six texts are complete in memory before the run that writes them, so an error in the title
  // or in forming them comes up before any file is touched.
  mapgen_files files = files_of(self, title);
  python_call call;
  run_released(call, report_kind::value, [&] {
    save_mapgen_files(files, base_name.c_str());
    return 0;
  });
}

// The given vectors: many as a 2-D array, one as a 1-D one.
struct given_vectors {
  held_values held;
  // True when the caller gave a 1-D array. winners then returns the cell alone, shape (2,), where
  // a 2-D array with a single row gives shape (1, 2).
  bool one;
};

given_vectors vectors_of(py::handle values) {
  given_vectors given{unlabelled_values(values, true), false};
  // Asked of the values as the caller gave them, since a 1-D array and a 2-D array of one row both
  // become one vector in held. numpy's ndim takes nested lists as well. The conversion above comes
  // first, so that values it refuses are reported in its words.
  given.one = py::module_::import("numpy").attr("ndim")(values).cast<int>() == 1;
  return given;
}

py::array winners(const trained_map_object& self, const py::args& args, const py::kwargs& kwargs) {
  auto [values] = bind_arguments("winners", args, kwargs, {{"values", required}});
  // given must live until the run has ended: its vectors point to the floats of the numpy array
  // held beside them, not to a copy.
  given_vectors given = vectors_of(values);
  python_call call;
  std::vector<winner> found = run_released(
      call, report_kind::value, [&] { return place_on_map(self.map, given.held.vectors); });
  py::array_t<int> cells({static_cast<py::ssize_t>(found.size()), py::ssize_t{2}});
  auto at = cells.mutable_unchecked<2>();
  for (size_t i = 0; i < found.size(); ++i) {
    at(i, 0) = found[i].x;
    at(i, 1) = found[i].y;
  }
  // One vector has one winner, so cells has exactly the two elements that this shape needs.
  if (given.one) return cells.attr("reshape")(2);
  return cells;
}

double mean_distance(const trained_map_object& self, const py::args& args,
                     const py::kwargs& kwargs) {
  auto [values] = bind_arguments("quantization_error", args, kwargs, {{"values", required}});
  given_vectors given = vectors_of(values);
  python_call call;
  return run_released(call, report_kind::value, [&] {
    // The same search as in winners, reduced to one number inside the same run, so that the list
    // of winners never becomes a Python object.
    return quantization_error(place_on_map(self.map, given.held.vectors));
  });
}

double apart(const trained_map_object& self, const py::args& args, const py::kwargs& kwargs) {
  auto [values, diagonal] = bind_arguments("topographic_error", args, kwargs,
                                           {{"values", required}, {"diagonal", py::bool_(false)}});
  // The flag is checked before the vectors are converted, so a wrong diagonal is reported without
  // the cost of converting a large table.
  bool around = flag_argument(diagonal, "diagonal");
  given_vectors given = vectors_of(values);
  python_call call;
  return run_released(call, report_kind::value, [&] {
    // nearest_cells takes the place of place_on_map here because the measure needs the
    // second-nearest cell of each vector as well as the winner.
    return topographic_error(nearest_cells(self.map, given.held.vectors), around);
  });
}

std::string picture_of(const trained_map_object& self, const picture_request& request) {
  python_call call;
  return run_released(call, report_kind::value, [&] {
    // A map trained here is drawn from its results, one that was read from the bytes of its files.
    // picture and svg_text both come through this function, so they draw a map in the same way.
    if (!self.files) return trained_map_picture(self.map, request);
    return map_set_picture(*self.files, self.names, request);
  });
}

py::bytes picture(const trained_map_object& self, const py::args& args, const py::kwargs& kwargs) {
  auto [format, adapter] = bind_arguments(
      "picture", args, kwargs, {{"format", py::str("svg")}, {"adapter", py::str("vga")}});
  return picture_bytes(picture_of(self, request_of(format, adapter)));
}

// The SVG element alone: a notebook puts it into its HTML page, where an XML declaration
// may not stand. None for a map larger than the screen picture holds, so that the notebook
// shows another of the map's representations.
py::object svg_text(const trained_map_object& self) {
  std::string svg;
  try {
    svg = picture_of(self, picture_request{picture_format::svg, ""});
  } catch (py::error_already_set& error) {
    // Only a ValueError means that there is no picture to show. Any other Python error is thrown
    // on unchanged, so that a real failure does not look like a map that is too large.
    if (!error.matches(PyExc_ValueError)) throw;
    return py::none();
  }
  // Drops the first line with its line end when it is an XML declaration. Were there no line end,
  // find would give npos, npos + 1 wraps to 0, and erase would remove nothing.
  if (svg.compare(0, 5, "<?xml") == 0) svg.erase(0, svg.find('\n') + 1);
  return text_of_bytes(svg);
}

py::str report(const trained_map_object& self, const py::args& args, const py::kwargs& kwargs) {
  auto [table, title] =
      bind_arguments("report", args, kwargs, {{"table", required}, {"title", py::str("")}});
  // Whole lines are preferred because the page shows them with each vector. A table without
  // label_lines must have labels; if it has neither, Python's own AttributeError comes from here.
  py::object lines =
      py::hasattr(table, "label_lines") ? table.attr("label_lines") : table.attr("labels");
  held_values held = values_of_lines(table.attr("values"), lines);
  report_request request;
  request.title = bytes_of_text(title, "title");
  python_call call;
  return text_of_bytes(run_released(call, report_kind::value, [&] {
    if (!self.files) return map_report_page(self.map, held.vectors, request);
    // The files do not say which row of the table each of their vectors is.
    trained_map map = self.map;
    // The matching changes the copy made above, not self.map, which is const here and whose rows
    // Python may be viewing through the rows array. It has to come before the page is made, since
    // the page needs to know which row each vector is.
    match_vectors(map, held.vectors, "table", self.names.top.c_str());
    return map_report_page(map, held.vectors, request);
  }));
}

// The page in a frame of its own, so that its ids and style do not meet the notebook's; none
// for a map whose vectors are not known.
py::object report_html(const trained_map_object& self) {
  // load_map leaves trained_on empty, while an unpickled map gets it back through restore_vectors.
  // The rows are restored with the vectors, so match_vectors is not needed here as it is in
  // report.
  if (self.trained_on.count == 0) return py::none();
  python_call call;
  return text_of_bytes(run_released(call, report_kind::value, [&] {
    return report_frame(map_report_page(self.map, self.trained_on, report_request{}));
  }));
}

std::string description(const trained_map_object& self) {
  const trained_map& map = self.map;
  // The test is whether a seed is known, not whether it is nonzero: seed 0 is shown, and a map
  // from files has no seed part at all.
  std::string seed = self.seed ? ", seed " + std::to_string(*self.seed) : std::string();
  return "<TrainedMap " + std::to_string(map.size) + "x" + std::to_string(map.size) + ", " +
         std::to_string(map.vector_count) + " vectors of " + std::to_string(map.length) +
         " values, " + std::to_string(map.epochs) + " epochs" + seed + ", status " +
         std::to_string(map.status) + ">";
}

// The floats that the files hold to six decimals only, exactly: the reference vectors, the
// differences, the links' lengths, the badness, the worst distance and the last merge.
std::vector<float> exact_floats(const trained_map& map) {
  // The order of these floats is part of the pickled state, and restore_exact_floats must take
  // them back in the same one. A 2 by 2 map of 3 values with 3 vectors gives 12 floats of the
  // codebook, 4 differences, 2 link lengths and the 3 single numbers, 21 in all.
  std::vector<float> floats = map.codebook;
  for (const difference_entry& d : map.differences) floats.push_back(d.value);
  for (const map_link& l : map.links) floats.push_back(l.length);
  floats.insert(floats.end(), {map.badness, map.worst, map.last_merge});
  return floats;
}

void restore_exact_floats(trained_map& map, const std::vector<float>& floats) {
  // The walk below tests no bounds, so the count must agree before the first float is written.
  // Calling exact_floats on the map as parsed gives the expected count without a second formula to
  // keep in step.
  if (floats.size() != exact_floats(map).size())
    throw py::value_error("TrainedMap: the pickled state does not match its files");
  const float* next = floats.data();
  for (float& value : map.codebook) value = *next++;
  for (difference_entry& d : map.differences) d.value = *next++;
  for (map_link& l : map.links) l.length = *next++;
  // The loops have moved next past the codebook, differences and links, so it now points to the
  // last three floats.
  map.badness = next[0];
  map.worst = next[1];
  map.last_merge = next[2];
}

// The first element of the state. It must change whenever state_of changes the number, order or
// meaning of the elements, because object_of_state reads them by position and refuses any other
// number.
constexpr int state_version = 1;

// The files of a pickled state as the reports of a damaged one name them: no file was given.
map_set_names pickled_names() {
  map_set_names names;
  // Each pair points to a field of names, so the assignment in the loop fills that field; the last
  // one becomes "the pickled map's .top".
  for (auto [name, extension] : {std::pair{&names.log, "log"},
                                 {&names.map, "map"},
                                 {&names.dif, "dif"},
                                 {&names.ps, "ps"},
                                 {&names.spn, "spn"},
                                 {&names.top, "top"}}) {
    *name = std::string("the pickled map's .") + extension;
  }
  return names;
}

// The vectors trained on, for the report of a map unpickled: none, or values, labels, lines.
py::object state_of_vectors(const vector_values& vectors) {
  if (vectors.count == 0) return py::none();
  py::array_t<float> values({py::ssize_t{vectors.count}, py::ssize_t{vectors.length}});
  // The rows lie one after another in both places, so one copy does it. The product is formed in
  // size_t because count times length can exceed an int: 50000 by 50000 is 2.5 billion.
  std::copy(vectors.values, vectors.values + size_t(vectors.count) * vectors.length,
            values.mutable_data());
  py::list labels, lines;
  // Labels go in as bytes and not as str, because they may hold bytes that are not UTF-8 and must
  // come back unchanged.
  for (const std::string& label : vectors.labels) labels.append(py::bytes(label));
  for (const std::string& line : vectors.label_lines) lines.append(py::bytes(line));
  return py::make_tuple(values, labels, lines);
}

void restore_vectors(trained_map_object& object, py::handle state) {
  // None is what state_of_vectors writes for a map whose vectors are not known; trained_on then
  // stays empty and the notebook page is left out.
  if (state.is_none()) return;
  py::tuple parts = py::reinterpret_borrow<py::tuple>(state);
  // The flags ask for a float32 array in row order, converted if need be, so that data() can be
  // read as count times length floats in one piece.
  py::array_t<float, py::array::c_style | py::array::forcecast> values(parts[0]);
  vector_values vectors;
  vectors.count = static_cast<int>(values.shape(0));
  vectors.length = static_cast<int>(values.shape(1));
  // This points into the local array, which ends with this function. That is enough, because
  // keep_training_vectors copies the floats before then.
  vectors.values = values.data();
  for (py::handle label : parts[1]) vectors.labels.push_back(label.cast<std::string>());
  for (py::handle line : parts[2]) vectors.label_lines.push_back(line.cast<std::string>());
  keep_training_vectors(object, vectors);
}

py::tuple state_of(const trained_map_object& self) {
  // None keeps the title: the files as read, or those formed from the results with an empty title.
  mapgen_files files = files_of(self, py::none());
  py::tuple texts = py::make_tuple(py::bytes(files.log), py::bytes(files.map), py::bytes(files.dif),
                                   py::bytes(files.ps), py::bytes(files.spn), py::bytes(files.top));
  py::object seed = self.seed ? py::object(py::int_(*self.seed)) : py::object(py::none());
  // The floats pass through a Python list, whose doubles hold every finite float32 exactly, so the
  // array gets the same values back.
  py::array_t<float> floats(py::cast(exact_floats(self.map)));
  py::array_t<int> row_numbers(py::cast(self.map.rows));
  // Seven elements that object_of_state reads by index: version, seed or None, the six texts, the
  // exact floats, the rows, whether the map came from files, and the vectors or None.
  return py::make_tuple(state_version, seed, texts, floats, row_numbers, self.files != nullptr,
                        state_of_vectors(self.trained_on));
}

trained_map_object object_of_state(const py::tuple& state) {
  // The size is tested first, so that state[0] is not read from an empty tuple.
  if (state.size() != 7 || state[0].cast<int>() != state_version)
    throw py::value_error("TrainedMap: a pickled state of another version");
  py::tuple texts = state[2];
  auto files = std::make_shared<mapgen_files>();
  // The order must be that of the texts tuple in state_of; a swap would hand one file's text to
  // the reader of another.
  std::string* parts[] = {&files->log, &files->map, &files->dif,
                          &files->ps,  &files->spn, &files->top};
  for (size_t i = 0; i < 6; ++i) *parts[i] = texts[i].cast<std::string>();
  trained_map_object result;
  python_call call;
  // The map is rebuilt by the same reader that load_map uses. This has to come first: the steps
  // after it overwrite what the texts hold only rounded or not at all, and check their counts
  // against the map read here.
  result.map = run_released(call, report_kind::value,
                            [&] { return trained_map_of_files(*files, pickled_names()); });
  restore_exact_floats(result.map, state[3].cast<std::vector<float>>());
  // The texts do not hold the rows, so those from the reader are replaced by the saved ones. There
  // must be one for each label.
  result.map.rows = state[4].cast<std::vector<int>>();
  if (result.map.rows.size() != result.map.labels.size())
    throw py::value_error("TrainedMap: the pickled state does not match its files");
  // map.seed is a plain int and holds 0 when no seed is known. The object's own seed is set only
  // when there was one, which keeps a real seed 0 apart from None.
  result.map.seed = state[1].is_none() ? 0 : state[1].cast<int>();
  if (!state[1].is_none()) result.seed = result.map.seed;
  // A map read back keeps the bytes it was read from; one trained here forms them again.
  if (state[5].cast<bool>()) result.files = files;
  restore_vectors(result, state[6]);
  return result;
}

}  // namespace

// Gives the object its own copy of the floats, labels and lines, so the caller's array may change
// or go away afterwards.
void keep_training_vectors(trained_map_object& object, const vector_values& vectors) {
  vector_values& kept = object.trained_on;
  kept.count = vectors.count;
  kept.length = vectors.length;
  kept.storage.assign(vectors.values, vectors.values + size_t(vectors.count) * vectors.length);
  // Must come after the assign, which may move the buffer. values points into this object's
  // storage, so whatever later changes the size of storage has to set values again.
  kept.values = kept.storage.data();
  kept.labels = vectors.labels;
  kept.label_lines = vectors.label_lines;
}

trained_map_object load_map(py::object base) {
  std::string base_name = bytes_of_path(base);
  trained_map_object result;
  python_call call;
  result.names = map_set_names_of(base_name.c_str());
  for (const std::string* name : {&result.names.log, &result.names.map, &result.names.dif,
                                  &result.names.ps, &result.names.spn, &result.names.top}) {
    // Runs for all six names before anything is read, so a missing or locked file raises Python's
    // own OSError, for the first such file in this order. fsdecode turns the name's bytes into the
    // str path that the error shows.
    check_readable(py::module_::import("os").attr("fsdecode")(py::bytes(*name)), *name);
  }
  auto files = std::make_shared<const mapgen_files>(
      run_released(call, report_kind::file, [&] { return read_map_set(result.names); }));
  result.map = run_released(call, report_kind::value,
                            [&] { return trained_map_of_files(*files, result.names); });
  // Keeping the bytes marks the map as one that was read, and lets save write them again. seed and
  // trained_on stay unset, so the seed is None and the notebook page is left out.
  result.files = files;
  return result;
}

void add_trained_map(py::module_& module) {
  // Has to run before spanning_tree is first read, since pybind11 looks the struct's layout up at
  // run time.
  PYBIND11_NUMPY_DTYPE(map_link, x1, y1, x2, y2, length);
  // No constructor is defined, so calling TrainedMap() in Python raises TypeError; objects come
  // from the module's functions or from a pickle.
  py::class_<trained_map_object> type(module, "TrainedMap", type_doc);
  type.def_property_readonly(
          "size", [](const trained_map_object& self) { return self.map.size; },
          "The map's size at the end: cells (1, 1) to (size, size).")
      .def_property_readonly("codebook", codebook, codebook_doc)
      .def_property_readonly("positions", positions, positions_doc)
      .def_property_readonly("rows", rows, rows_doc)
      .def_property_readonly("differences", differences, differences_doc)
      .def_property_readonly("spanning_tree", spanning_tree, spanning_tree_doc)
      .def_property_readonly("shared", shared, shared_doc)
      .def_property_readonly(
          "badness", [](const trained_map_object& self) { return self.map.badness; },
          "The sum of the vectors' distances to their winning cells, the log's Badness (float32 "
          "precision).")
      .def_property_readonly(
          "worst",
          [](const trained_map_object& self) {
            return py::make_tuple(text_of_bytes(self.map.worst_label), self.map.worst);
          },
          "(label, distance): the vector farthest from its winning cell, the log's Worst line.")
      .def_property_readonly(
          "status", [](const trained_map_object& self) { return self.map.status; },
          "mapgen's exit status for this run: 0, or 2 when two vectors share a cell.")
      .def_property_readonly(
          "log", [](const trained_map_object& self) { return text_of_bytes(self.map.log); },
          "The text of the .log file.")
      .def_property_readonly(
          "seed",
          [](const trained_map_object& self) {
            // Both branches are wrapped in py::object because the conditional needs one type for
            // an int and for None.
            return self.seed ? py::object(py::int_(*self.seed)) : py::object(py::none());
          },
          "The seed the map was trained from: train_map's seed, or the clock's when it was "
          "None. train_map(..., seed=m.seed) trains the same map again. None for a map that "
          "load_map read, whose files do not hold it.")
      .def("save", save, save_doc)
      .def("winners", winners, winners_doc)
      .def("quantization_error", mean_distance, quantization_doc)
      .def("topographic_error", apart, topographic_doc)
      .def("u_matrix", u_matrix, u_matrix_doc)
      .def("hits", hits, hits_doc)
      .def("picture", picture, picture_doc)
      .def("_repr_svg_", svg_text,
           "_repr_svg_() -> str or None\n\nThe SVG picture as an element, for Jupyter; None "
           "for a map larger than the screen picture holds.")
      .def("report", report, report_doc)
      .def("_repr_html_", report_html,
           "_repr_html_() -> str | None\n\nThe report's page in a frame, for Jupyter: report() "
           "of the vectors the map was trained on; None when they are not known.")
      .def("__repr__", description)
      .def(py::pickle([](const trained_map_object& self) { return state_of(self); },
                      [](const py::tuple& state) { return object_of_state(state); }));
}

#include "python/trained_map_type.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>

#include "library/vector_tools.h"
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
    R"(For each line of positions, the row of the trained table it holds: int32, shape (N,).)";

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

static const char save_doc[] = R"(save(base, title="")

Write mapgen's six files: base.log, base.map, base.dif, base.ps, base.spn and
base.top, byte for byte those of ``mapgen -i title -o base`` with the same
arguments and seed.

base   the base name, a path without an extension (str, bytes or os.PathLike);
       its folder must exist.
title  the input file name that the PostScript map shows, as it would be typed
       after mapgen's -i.

The files are written to temporary files beside them and renamed into place
together when all are complete: a failure leaves the files that were there
before, or none. Raises ValueError for a base name with an extension and
OSError when a file cannot be written.)";

static const char winners_doc[] = R"(winners(values) -> numpy.ndarray

The winning cell of each given vector: int32, shape (M, 2), 1-based (x, y),
in the order of the rows given. The same search as the training's last one:
the nearest reference vector, ties to the first cell in the .map file's
order. values: anything numpy turns into a 2-D array with L columns.)";

static const char quantization_doc[] = R"(quantization_error(values) -> float

The mean Euclidean distance of the vectors to their winning cells' reference
vectors. For the training vectors it is the log's badness divided by their
number.)";

static const char topographic_doc[] = R"(topographic_error(values) -> float

The share of the vectors whose nearest and second-nearest cells are not side
by side (0 to 1).)";

static const char picture_doc[] = R"(picture(format="svg", adapter="vga") -> bytes

mapview's picture of this map: the bytes of the file that BGI_SVG (format
"svg") or BGI_PNG (format "png") would make from ``mapview base`` after
save(base). adapter: "vga" (640 by 480), "ega" (640 by 350) or "cga"; a map
larger than the screen holds is refused with ValueError.)";

static const char report_doc[] = R"(report(table, title="") -> str

mapreport's page of this map and the vectors it was trained on: one HTML
document that needs nothing else (no network, no other file), the same as
``mapreport -i file.vec -m base -o page.html`` writes after save(base).
It shows the map's neighbour differences with each cell's vectors, one map
per value, the merge tree of the vectors cut into groups, a search by label
and the vectors' values.

table  the vectors trained on: a VectorTable (read_vectors), or anything with
       values and labels (and label_lines, shown with each vector) in the
       order given to train_map; another table raises ValueError.
title  the page's title.

    with open("page.html", "w", encoding="utf-8") as f:
        f.write(m.report(table, title="animals"))

In a notebook the map shows this page by itself (_repr_html_), with the
vectors it was trained on, whatever the map's size.)";

namespace {

trained_map_object& object_of(py::handle self) {
  return self.cast<trained_map_object&>();
}

py::array read_only(py::array array) {
  array.attr("setflags")(py::arg("write") = false);
  return array;
}

py::array codebook(py::object self) {
  const trained_map& map = object_of(self).map;
  std::vector<py::ssize_t> shape = {map.size, map.size, map.length};
  return read_only(py::array(py::dtype::of<float>(), shape, map.codebook.data(), self));
}

py::array positions(py::object self) {
  const trained_map& map = object_of(self).map;
  py::ssize_t n = static_cast<py::ssize_t>(map.cell_x.size());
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
    for (int y = 0; y < map.size; ++y) at(x, y, 0) = at(x, y, 1) = NAN;
  }
  for (const difference_entry& d : map.differences) at(d.x - 1, d.y - 1, d.border == 'u') = d.value;
  return read_only(result);
}

py::array spanning_tree(py::object self) {
  const trained_map& map = object_of(self).map;
  std::vector<py::ssize_t> shape = {static_cast<py::ssize_t>(map.links.size())};
  return read_only(py::array(py::dtype::of<map_link>(), shape, map.links.data(), self));
}

py::list shared(const trained_map_object& self) {
  py::list pairs;
  for (const auto& [a, b] : self.map.shared) {
    pairs.append(py::make_tuple(text_of_bytes(a), text_of_bytes(b)));
  }
  return pairs;
}

void save(const trained_map_object& self, py::object base, py::object title) {
  std::string base_name = bytes_of_path(base);
  std::string title_text = bytes_of_text(title, "title");
  python_call call;
  run_released(call, report_kind::value, [&] {
    save_mapgen_files(format_files(self.map, title_text.c_str()), base_name.c_str());
    return 0;
  });
}

py::array winners(const trained_map_object& self, py::object values) {
  held_values held = unlabelled_values(values);
  python_call call;
  std::vector<winner> found =
      run_released(call, report_kind::value, [&] { return place_on_map(self.map, held.vectors); });
  py::array_t<int> cells({static_cast<py::ssize_t>(found.size()), py::ssize_t{2}});
  auto at = cells.mutable_unchecked<2>();
  for (size_t i = 0; i < found.size(); ++i) {
    at(i, 0) = found[i].x;
    at(i, 1) = found[i].y;
  }
  return cells;
}

double mean_distance(const trained_map_object& self, py::object values) {
  held_values held = unlabelled_values(values);
  python_call call;
  return run_released(call, report_kind::value,
                      [&] { return quantization_error(place_on_map(self.map, held.vectors)); });
}

double apart(const trained_map_object& self, py::object values) {
  held_values held = unlabelled_values(values);
  python_call call;
  return run_released(call, report_kind::value,
                      [&] { return topographic_error(nearest_cells(self.map, held.vectors)); });
}

py::bytes picture(const trained_map_object& self, const std::string& format,
                  const std::string& adapter) {
  picture_request request = request_of(format, adapter);
  python_call call;
  return picture_bytes(run_released(call, report_kind::value,
                                    [&] { return trained_map_picture(self.map, request); }));
}

py::str svg_text(const trained_map_object& self) {
  python_call call;
  std::string svg = run_released(call, report_kind::value, [&] {
    return trained_map_picture(self.map, picture_request{picture_format::svg, ""});
  });
  return text_of_bytes(svg);
}

py::str report(const trained_map_object& self, py::object table, py::object title) {
  py::object lines =
      py::hasattr(table, "label_lines") ? table.attr("label_lines") : table.attr("labels");
  held_values held = values_of_lines(table.attr("values"), lines);
  report_request request;
  request.title = bytes_of_text(title, "title");
  python_call call;
  return text_of_bytes(run_released(
      call, report_kind::value, [&] { return map_report_page(self.map, held.vectors, request); }));
}

// The page in a frame of its own, so that its ids and style do not meet the notebook's; none
// for a map whose vectors are not known.
py::object report_html(const trained_map_object& self) {
  if (self.trained_on.count == 0) return py::none();
  python_call call;
  return text_of_bytes(run_released(call, report_kind::value, [&] {
    return report_frame(map_report_page(self.map, self.trained_on, report_request{}));
  }));
}

std::string description(const trained_map_object& self) {
  const trained_map& map = self.map;
  return "<TrainedMap " + std::to_string(map.size) + "x" + std::to_string(map.size) + ", " +
         std::to_string(map.vector_count) + " vectors of " + std::to_string(map.length) +
         " values, " + std::to_string(map.epochs) + " epochs, seed " + std::to_string(self.seed) +
         ", status " + std::to_string(map.status) + ">";
}

}  // namespace

void keep_training_vectors(trained_map_object& object, const vector_values& vectors) {
  vector_values& kept = object.trained_on;
  kept.count = vectors.count;
  kept.length = vectors.length;
  kept.storage.assign(vectors.values, vectors.values + size_t(vectors.count) * vectors.length);
  kept.values = kept.storage.data();
  kept.labels = vectors.labels;
  kept.label_lines = vectors.label_lines;
}

void add_trained_map(py::module_& module) {
  PYBIND11_NUMPY_DTYPE(map_link, x1, y1, x2, y2, length);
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
          "seed", [](const trained_map_object& self) { return self.seed; },
          "The seed the map was trained from: train_map's seed, or the clock's when it was "
          "None. train_map(..., seed=m.seed) trains the same map again.")
      .def("save", save, py::arg("base"), py::arg("title") = "", save_doc)
      .def("winners", winners, py::arg("values"), winners_doc)
      .def("quantization_error", mean_distance, py::arg("values"), quantization_doc)
      .def("topographic_error", apart, py::arg("values"), topographic_doc)
      .def("picture", picture, py::arg("format") = "svg", py::arg("adapter") = "vga", picture_doc)
      .def("_repr_svg_", svg_text, "_repr_svg_() -> str\n\nThe SVG picture, for Jupyter.")
      .def("report", report, py::arg("table"), py::arg("title") = "", report_doc)
      .def("_repr_html_", report_html,
           "_repr_html_() -> str | None\n\nThe report's page in a frame, for Jupyter: report() "
           "of the vectors the map was trained on; None when they are not known.")
      .def("__repr__", description);
}

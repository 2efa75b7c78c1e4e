// The Python module vector_tools._core: the programs' computations called in-process, with the
// same bytes as the programs give. Each function converts its arguments (python_values.h),
// runs the core's call with the GIL released (python_call.h) and converts the results.
#include <fcntl.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "library/vector_tools.h"
#include "python/python_call.h"
#include "python/python_values.h"
#include "python/trained_map_type.h"

namespace py = pybind11;
using namespace vector_tools;

namespace {

const char module_doc[] = R"(The vector tools' computations, called from Python.

The same code as the programs mapgen, mapview, clusterview, vecview and vecps,
with numpy arrays in and the programs' results out, byte for byte:

    read_vectors(path)          a vector file -> VectorTable
    train_map(values, labels)   mapgen's training -> TrainedMap (its six files,
                                mapview's picture, new vectors placed on it)
    single_linkage(values)      clusterview's merges as a SciPy linkage matrix
    tree_picture(...)           clusterview's picture, SVG or PNG
    vector_picture(...)         vecview's picture, SVG or PNG
    shades(...)                 vecview -t's text lines
    chart(...)                  vecps's PostScript page

Values are anything numpy turns into a 2-D array of numbers, one row per
vector; they are computed as float32, and a float32 C-contiguous array is used
where it lies, without a copy. Bad input raises ValueError with a message that
names the row and column or the limit. Long calls release the GIL, and Ctrl-C
stops a training or a clustering with KeyboardInterrupt.
)";

const char table_doc[] = R"(The vectors of a vector file, as read_vectors reads them.

values       float32 numpy array, shape (N, L): row i holds vector i's values.
labels       list of N str: the first word of each label line.
label_lines  list of N str: the whole label lines.

Bytes of the file that are not UTF-8 are kept with the surrogateescape error
handler: they come back as the same bytes when the labels are given to the
other functions, or encoded with label.encode("utf-8", "surrogateescape").)";

const char read_doc[] = R"(read_vectors(path) -> VectorTable

Read a vector file as mapgen and clusterview read it: the vector length on the
first line, then for every vector a label line and one line per value; blank
lines and lines that begin with # are skipped.

Raises OSError when the file cannot be opened and ValueError, with the line,
for what the programs refuse in it.)";

const char train_doc[] =
    R"(train_map(values, labels, *, epochs=100, size=None, start=2, seed=None, progress=None, threads=None) -> TrainedMap

Train a growing self-organising map on the vectors, exactly as
``MAPGEN_SEED=seed mapgen -e epochs -m size -s start`` does on a vector file
that holds the same vectors: the same map, the same files, the same status.

values    anything numpy turns into a 2-D array of numbers, one row per vector
          (N rows of L values); a float32 C-contiguous array is used without a
          copy, anything else is converted to float32 first.
labels    N str, one word each (no blanks), as a vector file's labels.
epochs    the number of epochs (mapgen -e).
size      the final map size, in cells a side (mapgen -m); None: int(sqrt(2 N)
          + 1). The map grows by at most one cell a side an epoch, so it may end
          smaller; TrainedMap.size tells. As in mapgen, a size below 2 gives 2.
start     the start size (mapgen -s). None: mapgen's default without -s, which
          is the final size for vectors of one value (L = 1) and 2 otherwise.
seed      the random generator's seed, as MAPGEN_SEED takes it (an int between
          -2147483648 and 2147483647); None: the time in seconds, as mapgen
          without MAPGEN_SEED. TrainedMap.seed keeps the seed used.
progress  None, or a function progress(epoch, size, rate) called at the start
          of every epoch with the epoch number (1 to epochs), the map's size in
          cells a side and the learning rate: the values of the log's epoch
          lines. For a tqdm bar:
              bar = tqdm.tqdm(total=epochs)
              train_map(..., progress=lambda epoch, size, rate: bar.update())
threads   the most threads that the training shares its work over, a whole
          number from 1 to 1024 (1: this thread alone); None: as
          VECTOR_TOOLS_THREADS says, else a thread for each processor that the
          process may use. The map is the same on any number of threads.

The GIL is released while the map trains, so other Python threads go on; two
trainings on two threads give what each gives alone. Ctrl-C stops a training
within about a second with KeyboardInterrupt, and an exception raised by
progress stops it and comes out of train_map; nothing is left behind.

Raises ValueError for values that are not a 2-D array of finite numbers within
float32's range (the message names the row and column), no rows or no columns,
labels of another count than the rows or with blanks, an int argument beyond
the range above, threads beyond 1 to 1024, and vectors whose distances overflow a 32-bit float.

Example:
    table = vector_tools.read_vectors("animals.vec")
    m = vector_tools.train_map(table.values, table.labels, seed=1)
    m.save("out/animals", title="animals.vec")   # as MAPGEN_SEED=1 mapgen
                                                 # -i animals.vec -o out/animals)";

const char linkage_doc[] = R"(single_linkage(values, *, threads=None) -> numpy.ndarray

clusterview's merge clustering as a SciPy linkage matrix: float64, shape
(N - 1, 4). Row m is the m-th merge in clusterview's order: the ids of the two
clusters it joins (0 to N - 1 are the rows of values, N + k the cluster that
row k made), the merge distance as clusterview measures it (the smallest sum
of squared differences between members of the two, computed in float32), and
the new cluster's size. Ties are broken by clusterview's rules, and
scipy.cluster.hierarchy.dendrogram draws the leaves in clusterview's order.

    from scipy.cluster import hierarchy
    z = vector_tools.single_linkage(table.values)
    hierarchy.dendrogram(z, labels=table.labels)
    groups = hierarchy.fcluster(z, 3, criterion="maxclust")

For N = 1 the matrix has no rows. The distances are those of
scipy.cluster.hierarchy.linkage(values, "single", metric="sqeuclidean"), not
Euclidean ones: take the square root of column 2 for those. threads: as in
train_map. Releases the GIL; Ctrl-C stops it with KeyboardInterrupt.)";

const char tree_doc[] = R"(tree_picture(values, labels, *, format="svg", adapter="vga") -> bytes

clusterview's picture of the merge tree of the vectors: the bytes of the file
that BGI_SVG (format "svg") or BGI_PNG (format "png") would make from
``clusterview file.vec`` for a file of the same vectors. labels: N str, one
word each. adapter: "vga" (640 by 480), "ega" (640 by 350) or "cga".)";

const char view_doc[] =
    R"(vector_picture(values, labels, *, lower=None, upper=None, format="svg", adapter="vga") -> bytes

vecview's picture of the vectors, a row of coloured cells per vector: the bytes
of the file that BGI_SVG or BGI_PNG would make from ``vecview -i file.vec``
with -l lower and -u upper when given. labels: N str, the labels or the whole
label lines (VectorTable.label_lines): vecview shows each line's first word
and makes its label column as wide as the widest line, so give the label lines
for the picture of a file whose lines hold more than the label. Values are
scaled onto [0, 1] from min(0, smallest) to max(1, largest), or from lower and
upper; at most 479 vectors fit on the VGA screen (349 on EGA).)";

const char shades_doc[] = R"(shades(values, labels, *, lower=None, upper=None) -> bytes

``vecview -t``'s text: a line of shade characters per vector, then its label,
the bytes vecview writes to a file or a pipe. The shades are code page 437's
block characters: shades(...).decode("cp437") shows them, for ASCII labels.
labels as for vector_picture; lower and upper as vecview's -l and -u.)";

const char chart_doc[] =
    R"(chart(values, label_lines, *, discs=False, lower=None, upper=None, title="") -> bytes

vecps's PostScript page: a row of grey squares (or, with discs, black discs) per
vector with its whole label line beside it, and title, the file name that vecps
prints under the chart. The same bytes as ``vecps -i title`` with -c, -l and -u
writes for a file of the same vectors, whose values float32 holds exactly
(vecps reads a file's numbers in double precision). label_lines: N str, each
the label followed by anything (VectorTable.label_lines); the vector length
must lie between 1 and 100.)";

struct vector_table_object {
  py::array values;
  py::list labels;
  py::list label_lines;
};

[[noreturn]] void raise_errno(py::handle path, int error) {
  errno = error;
  PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.ptr());
  throw py::error_already_set();
}

// The file's own error, as Python's open would raise it (FileNotFoundError, PermissionError,
// IsADirectoryError), before the reader's report in the programs' words.
void check_readable(py::handle path, const std::string& name) {
  int file = open(name.c_str(), O_RDONLY);
  if (file < 0) raise_errno(path, errno);
  struct stat status;
  bool folder = fstat(file, &status) == 0 && S_ISDIR(status.st_mode);
  close(file);
  if (folder) raise_errno(path, EISDIR);
}

vector_table_object read_vectors(py::object path) {
  std::string name = bytes_of_path(path);
  check_readable(path, name);
  python_call call;
  auto vectors = std::make_unique<vector_values>(
      run_released(call, report_kind::value, [&] { return read_vector_values(name.c_str()); }));
  vector_table_object table;
  for (const std::string& label : vectors->labels) table.labels.append(text_of_bytes(label));
  for (const std::string& line : vectors->label_lines)
    table.label_lines.append(text_of_bytes(line));
  std::vector<py::ssize_t> shape = {vectors->count, vectors->length};
  const float* data = vectors->storage.data();
  py::capsule owner(vectors.release(),
                    [](void* held) { delete static_cast<vector_values*>(held); });
  table.values = py::array(py::dtype::of<float>(), shape, data, owner);
  return table;
}

struct progress_hook {
  python_call* call;
  py::object function;
};

void report_progress(void* context, int epoch, int size, float rate) {
  progress_hook& hook = *static_cast<progress_hook*>(context);
  call_python(*hook.call, [&] { hook.function(epoch, size, rate); });
}

// The threads argument: 0 for None, which leaves the choice to VECTOR_TOOLS_THREADS.
int threads_argument(py::object threads) {
  if (threads.is_none()) return 0;
  int n = int_argument(threads, "threads");
  if (n < 1 || n > 1024) {
    throw py::value_error("threads must be a whole number from 1 to 1024: " +
                          std::string(py::repr(threads)));
  }
  return n;
}

trained_map_object train(py::object values, py::object labels, py::object epochs, py::object size,
                         py::object start, py::object seed, py::object progress,
                         py::object threads) {
  held_values held = labelled_values(values, labels);
  int thread_count = threads_argument(threads);
  training_settings settings;
  settings.epochs = int_argument(epochs, "epochs");
  settings.final_size = size.is_none() ? 0 : int_argument(size, "size");
  settings.initial_size = start.is_none() ? 0 : int_argument(start, "start");
  if (!seed.is_none()) settings.seed = int_argument(seed, "seed");
  python_call call;
  progress_hook hook{&call, progress};
  if (!progress.is_none()) {
    if (!PyCallable_Check(progress.ptr()))
      throw py::type_error("progress must be callable or None");
    settings.progress = report_progress;
    settings.progress_context = &hook;
  }
  trained_map_object result;
  result.map = run_released(call, report_kind::value, [&] {
    threads_scope scope(thread_count);
    return train_map(held.vectors, settings);
  });
  result.seed = result.map.seed;
  keep_training_vectors(result, held.vectors);
  return result;
}

py::array single_linkage(py::object values, py::object threads) {
  held_values held = unlabelled_values(values);
  int thread_count = threads_argument(threads);
  python_call call;
  std::vector<linkage_row> rows = run_released(call, report_kind::value, [&] {
    threads_scope scope(thread_count);
    return cluster_values(held.vectors).merges;
  });
  py::array_t<double> matrix({static_cast<py::ssize_t>(rows.size()), py::ssize_t{4}});
  auto at = matrix.mutable_unchecked<2>();
  for (size_t m = 0; m < rows.size(); ++m) {
    at(m, 0) = rows[m].first;
    at(m, 1) = rows[m].second;
    at(m, 2) = rows[m].distance;
    at(m, 3) = rows[m].size;
  }
  return matrix;
}

py::bytes tree_picture(py::object values, py::object labels, const std::string& format,
                       const std::string& adapter) {
  held_values held = labelled_values(values, labels);
  picture_request request = request_of(format, adapter);
  python_call call;
  return picture_bytes(run_released(call, report_kind::value,
                                    [&] { return clusterview_picture(held.vectors, request); }));
}

py::bytes vector_picture(py::object values, py::object labels, py::object lower, py::object upper,
                         const std::string& format, const std::string& adapter) {
  held_values held = values_of_lines(values, labels);
  value_scale bounds = bounds_of(lower, upper);
  picture_request request = request_of(format, adapter);
  python_call call;
  return picture_bytes(run_released(
      call, report_kind::value, [&] { return vecview_picture(held.vectors, bounds, request); }));
}

py::bytes shades(py::object values, py::object labels, py::object lower, py::object upper) {
  held_values held = values_of_lines(values, labels);
  value_scale bounds = bounds_of(lower, upper);
  python_call call;
  return py::bytes(run_released(call, report_kind::value,
                                [&] { return vecview_text(held.vectors, bounds).text; }));
}

py::bytes chart(py::object values, py::object label_lines, bool discs, py::object lower,
                py::object upper, py::object title) {
  held_values held = values_of_lines(values, label_lines);
  value_scale bounds = bounds_of(lower, upper);
  std::string title_text = bytes_of_text(title, "title");
  python_call call;
  return py::bytes(run_released(call, report_kind::value, [&] {
    return vecps_page(held.vectors, bounds, discs, title_text.c_str());
  }));
}

}  // namespace

PYBIND11_MODULE(_core, module) {
  // Every docstring begins with the signature as a user writes it.
  py::options options;
  options.disable_function_signatures();
  module.doc() = module_doc;

  py::class_<vector_table_object>(module, "VectorTable", table_doc)
      .def_readonly("values", &vector_table_object::values, "float32 array, shape (N, L).")
      .def_readonly("labels", &vector_table_object::labels, "The N labels.")
      .def_readonly("label_lines", &vector_table_object::label_lines, "The N whole label lines.")
      .def("__len__", [](const vector_table_object& table) { return py::len(table.labels); })
      .def("__repr__", [](const vector_table_object& table) {
        return "<VectorTable of " + std::to_string(table.values.shape(0)) + " vectors of " +
               std::to_string(table.values.shape(1)) + " values>";
      });
  add_trained_map(module);

  module.def("read_vectors", read_vectors, py::arg("path"), read_doc);
  module.def("train_map", train, py::arg("values"), py::arg("labels"), py::kw_only(),
             py::arg("epochs") = 100, py::arg("size") = py::none(), py::arg("start") = 2,
             py::arg("seed") = py::none(), py::arg("progress") = py::none(),
             py::arg("threads") = py::none(), train_doc);
  module.def("single_linkage", single_linkage, py::arg("values"), py::kw_only(),
             py::arg("threads") = py::none(), linkage_doc);
  module.def("tree_picture", tree_picture, py::arg("values"), py::arg("labels"), py::kw_only(),
             py::arg("format") = "svg", py::arg("adapter") = "vga", tree_doc);
  module.def("vector_picture", vector_picture, py::arg("values"), py::arg("labels"), py::kw_only(),
             py::arg("lower") = py::none(), py::arg("upper") = py::none(),
             py::arg("format") = "svg", py::arg("adapter") = "vga", view_doc);
  module.def("shades", shades, py::arg("values"), py::arg("labels"), py::kw_only(),
             py::arg("lower") = py::none(), py::arg("upper") = py::none(), shades_doc);
  module.def("chart", chart, py::arg("values"), py::arg("label_lines"), py::kw_only(),
             py::arg("discs") = false, py::arg("lower") = py::none(), py::arg("upper") = py::none(),
             py::arg("title") = "", chart_doc);
}

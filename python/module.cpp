// The Python module vector_tools._core: the programs' computations called in-process, with the
// same bytes as the programs give. Each function converts its arguments (python_values.h),
// runs the core's call with the GIL released (python_call.h) and converts the results.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "library/vector_tools.h"
#include "python/python_arguments.h"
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
    load_map(base)              the six files of save() or mapgen -o -> TrainedMap
    single_linkage(values)      clusterview's merges as a SciPy linkage matrix
    tree_picture(...)           clusterview's picture, SVG or PNG
    vector_picture(...)         vecview's picture, SVG or PNG
    shades(...)                 vecview -t's text lines
    chart(...)                  vecps's PostScript page

Values are anything numpy turns into a 2-D array of numbers, one row per
vector; they are computed as float32, and a float32 C-contiguous array is used
where it lies, without a copy (so another thread must not change it while a
call runs). Labels are optional: without them the vectors are labelled 1 to N,
and labels that are not str (numbers, a DataFrame's index) are taken as str()
gives them. Bad input raises ValueError with a message that names the row and
column or the limit, and a wrong argument a short TypeError that names it. Long calls release the GIL, and Ctrl-C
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

// Python's help shows this first line and nothing else of the arguments, because pybind11's
// generated signatures are off and train takes *args and **kwargs. The names, defaults and the
// star repeat the table in train and have to change together with it.
const char train_doc[] =
    R"(train_map(values, labels=None, *, epochs=100, size=None, start=2, seed=None, progress=None, threads=None) -> TrainedMap

Train a growing self-organising map on the vectors, exactly as
``MAPGEN_SEED=seed mapgen -e epochs -m size -s start`` does on a vector file
that holds the same vectors: the same map, the same files, the same status.

values    anything numpy turns into a 2-D array of numbers, one row per vector
          (N rows of L values); a float32 C-contiguous array is used without a
          copy, anything else is converted to float32 first.
labels    N labels, one word each (no blanks), as a vector file's labels;
          what is not a str is taken as str() gives it (numpy's integers, a
          DataFrame's index). None: the row numbers 1 to N.
epochs    the number of epochs (mapgen -e).
size      the final map size, in cells a side (mapgen -m); None: int(sqrt(2 N)
          + 1). The map grows by at most one cell a side an epoch, so it may end
          smaller; TrainedMap.size tells. As with mapgen -m, a size below 1
          (0, -5) gives that computed size and a size of 1 gives 2.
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

const char load_doc[] = R"(load_map(base) -> TrainedMap

The map of the six files that TrainedMap.save(base) or ``mapgen -o base``
wrote: base.log, base.map, base.dif, base.ps, base.spn and base.top. Its
arrays are those of the files (which hold six decimals), its save() writes the
same bytes again and its pictures are mapview's of the same files. The files
do not hold the seed (TrainedMap.seed is None) nor the table's rows (rows is
0, 1, ... in the .top file's order).

Raises OSError (FileNotFoundError, PermissionError, ...) for a file that
cannot be read, and ValueError, naming the file, for a damaged file or for
files of two different runs.)";

const char linkage_doc[] =
    R"(single_linkage(values, squared=False, *, threads=None) -> numpy.ndarray

clusterview's merge clustering as a SciPy linkage matrix: float64, shape
(N - 1, 4). Row m is the m-th merge in clusterview's order: the ids of the two
clusters it joins (0 to N - 1 are the rows of values, N + k the cluster that
row k made), the merge distance, and the new cluster's size. The distance is
the smallest Euclidean distance between members of the two, as
scipy.cluster.hierarchy.linkage(values, "single") gives it (the square root
of clusterview's sum of squared differences, computed in float32); with
squared=True it is that sum itself, clusterview's own measure, as linkage
gives it with metric="sqeuclidean". The merges are the same either way: ties
are broken by clusterview's rules, and scipy.cluster.hierarchy.dendrogram
draws the leaves in clusterview's order.

    from scipy.cluster import hierarchy
    z = vector_tools.single_linkage(table.values)
    hierarchy.dendrogram(z, labels=table.labels)
    groups = hierarchy.fcluster(z, 3, criterion="maxclust")

For N = 1 the matrix has no rows. A threshold t of fcluster(z, t,
criterion="distance") is thus a Euclidean distance by default. threads: as in
train_map. Releases the GIL; Ctrl-C stops it with KeyboardInterrupt.)";

const char tree_doc[] =
    R"(tree_picture(values, labels=None, *, format="svg", adapter="vga") -> bytes

clusterview's picture of the merge tree of the vectors: the bytes of the file
that BGI_SVG (format "svg") or BGI_PNG (format "png") would make from
``clusterview file.vec`` for a file of the same vectors. labels: N labels,
one word each, as for train_map (None: 1 to N). adapter: "vga" (640 by 480), "ega" (640 by 350) or "cga".)";

const char view_doc[] =
    R"(vector_picture(values, labels=None, *, lower=None, upper=None, format="svg", adapter="vga") -> bytes

vecview's picture of the vectors, a row of coloured cells per vector: the bytes
of the file that BGI_SVG or BGI_PNG would make from ``vecview -i file.vec``
with -l lower and -u upper when given. labels: N labels (None: 1 to N, what
is not a str as str() gives it), the labels or the whole label lines
(VectorTable.label_lines): vecview shows each line's first word
and makes its label column as wide as the widest line, so give the label lines
for the picture of a file whose lines hold more than the label. Values are
scaled onto [0, 1] from min(0, smallest) to max(1, largest), or from lower and
upper; at most 479 vectors fit on the VGA screen (349 on EGA).)";

const char shades_doc[] = R"(shades(values, labels=None, *, lower=None, upper=None) -> bytes

``vecview -t``'s text: a line of shade characters per vector, then its label,
the bytes vecview writes to a file or a pipe. The shades are code page 437's
block characters: shades(...).decode("cp437") shows them, for ASCII labels.
labels as for vector_picture; lower and upper as vecview's -l and -u.)";

const char chart_doc[] =
    R"(chart(values, label_lines=None, *, discs=False, lower=None, upper=None, title="") -> bytes

vecps's PostScript page: a row of grey squares (or, with discs, black discs) per
vector with its whole label line beside it, and title, the file name that vecps
prints under the chart. The same bytes as ``vecps -i title`` with -c, -l and -u
writes for a file of the same vectors, whose values float32 holds exactly
(vecps reads a file's numbers in double precision). label_lines: N str, each
the label followed by anything (VectorTable.label_lines), or labels as for
vector_picture (None: 1 to N); the vector length
must lie between 1 and 100.)";

// values is a view of memory that a capsule keeps alive, while the two lists hold Python strings
// of their own. Entry i of each list belongs to row i of values.
struct vector_table_object {
  py::array values;
  py::list labels;
  py::list label_lines;
};

vector_table_object read_vectors(py::object path) {
  std::string name = bytes_of_path(path);
  // Comes before the parse so that a file that cannot be opened raises OSError. What is wrong
  // inside the file is reported by the run below, as a ValueError.
  check_readable(path, name);
  python_call call;
  // On the heap because the numbers have to outlive this function: the returned array points into
  // them. The lambda touches no Python object, as it runs with the GIL released.
  auto vectors = std::make_unique<vector_values>(
      run_released(call, report_kind::value, [&] { return read_vector_values(name.c_str()); }));
  vector_table_object table;
  // A byte that is not UTF-8 becomes a surrogate: a lone E9 turns into U+DCE9, from which the same
  // byte can be made again when the label is passed to another function.
  for (const std::string& label : vectors->labels) table.labels.append(text_of_bytes(label));
  for (const std::string& line : vectors->label_lines)
    table.label_lines.append(text_of_bytes(line));
  // No strides are given, so the rows are taken as lying one after another: with 3 vectors of 4
  // values, row 2 starts at data[8].
  std::vector<py::ssize_t> shape = {vectors->count, vectors->length};
  // Fetched before release() empties the unique_ptr. The heap object does not move, so the pointer
  // stays good under its new owner, the capsule.
  const float* data = vectors->storage.data();
  py::capsule owner(vectors.release(),
                    [](void* held) { delete static_cast<vector_values*>(held); });
  // With owner as its base the array borrows the memory and holds a reference to the capsule,
  // which deletes the vectors when its last reference goes. Without a base pybind11 would copy the
  // data.
  table.values = py::array(py::dtype::of<float>(), shape, data, owner);
  return table;
}

// What a plain C callback needs to get back to Python: the call under way and the function to run.
// settings holds only a bare pointer to it, so the hook must outlive the training.
struct progress_hook {
  python_call* call;
  py::object function;
};

// The training calls this while the GIL is released, so hook.function must not be called directly.
// call_python gets the same python_call as the surrounding run_released, which lets an exception
// from the function stop the training and come out of train_map.
void report_progress(void* context, int epoch, int size, float rate) {
  progress_hook& hook = *static_cast<progress_hook*>(context);
  call_python(*hook.call, [&] { hook.function(epoch, size, rate); });
}

// A null object, which no Python value is, None included. As a default it marks an argument that
// has to be given. Being null, it can be built before the interpreter is running.
const py::object required;

// The threads argument: 0 for None, which leaves the choice to VECTOR_TOOLS_THREADS.
int threads_argument(py::handle threads) {
  if (threads.is_none()) return 0;
  int n = int_argument(threads, "threads");
  // Both ends are allowed. 0 is refused because it would otherwise pass for None, which is 0 from
  // here on.
  if (n < 1 || n > 1024) {
    throw py::value_error("threads must be a whole number from 1 to 1024: " +
                          std::string(py::repr(threads)));
  }
  return n;
}

// The Python arguments are converted and checked before run_released, so a wrong one fails before
// any training. During the released run only the progress hook goes back to Python.
trained_map_object train(const py::args& args, const py::kwargs& kwargs) {
  // The names on the left take the table's entries in order, so a new argument goes into the same
  // place in both. A true third field marks an argument that is given by name only, those behind
  // the star in train_doc.
  auto [values, labels, epochs, size, start, seed, progress, threads] =
      bind_arguments("train_map", args, kwargs,
                     {{"values", required},
                      {"labels", py::none()},
                      {"epochs", py::int_(100), true},
                      {"size", py::none(), true},
                      {"start", py::int_(2), true},
                      {"seed", py::none(), true},
                      {"progress", py::none(), true},
                      {"threads", py::none(), true}});
  // Has to stay in scope until the vectors are kept below: a float32 C-contiguous array is read
  // where it lies, not from a copy.
  held_values held = labelled_values(values, labels);
  int thread_count = threads_argument(threads);
  training_settings settings;
  settings.epochs = int_argument(epochs, "epochs");
  // None and 0 both ask for the computed size, int(sqrt(2 N) + 1): 8 vectors give sqrt(16) + 1 = 5
  // cells a side.
  settings.final_size = size.is_none() ? 0 : int_argument(size, "size");
  // Leaving start out gives 2, not None. An explicit None becomes 0, which leaves the choice to
  // the core: the final size for vectors of one value, 2 for longer ones.
  settings.initial_size = start.is_none() ? 0 : int_argument(start, "start");
  // Assigned only when given, since 0 and negative numbers are seeds like any other and cannot
  // stand for a missing one. Untouched, it makes the training take the time in seconds.
  if (!seed.is_none()) settings.seed = int_argument(seed, "seed");
  python_call call;
  // Declared outside the if because settings keeps its address until the run is over; inside, it
  // would be gone before the training starts.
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
  // Read from the map because the argument may be None, while the map holds the seed that was
  // used.
  result.seed = result.map.seed;
  keep_training_vectors(result, held.vectors);
  return result;
}

py::array linkage(const py::args& args, const py::kwargs& kwargs) {
  auto [values, squared, threads] = bind_arguments(
      "single_linkage", args, kwargs,
      {{"values", required}, {"squared", py::bool_(false)}, {"threads", py::none(), true}});
  bool sums = flag_argument(squared, "squared");
  held_values held = unlabelled_values(values);
  int thread_count = threads_argument(threads);
  python_call call;
  std::vector<linkage_row> rows = run_released(call, report_kind::value, [&] {
    threads_scope scope(thread_count);
    return cluster_values(held.vectors).merges;
  });
  // N vectors give N - 1 merges, so a single vector gives shape (0, 4) and the loop below does
  // nothing. The elements are doubles because SciPy's hierarchy functions refuse a linkage matrix
  // of another type.
  py::array_t<double> matrix({static_cast<py::ssize_t>(rows.size()), py::ssize_t{4}});
  // The number of dimensions is checked once here and the indices not at all, so the loop must
  // keep to the shape above.
  auto at = matrix.mutable_unchecked<2>();
  for (size_t m = 0; m < rows.size(); ++m) {
    // With 3 vectors the ids 0 to 2 are rows of values. If the first merge joins 0 and 2, its
    // cluster is 3, and the second merge joins 1 and 3 into one of size 3.
    at(m, 0) = rows[m].first;
    at(m, 1) = rows[m].second;
    // The square root of the float32 sum, as SciPy's Euclidean distances are the roots of
    // their squared ones.
    at(m, 2) = sums ? rows[m].distance : std::sqrt(rows[m].distance);
    at(m, 3) = rows[m].size;
  }
  return matrix;
}

py::bytes tree_picture(const py::args& args, const py::kwargs& kwargs) {
  auto [values, labels, format, adapter] = bind_arguments("tree_picture", args, kwargs,
                                                          {{"values", required},
                                                           {"labels", py::none()},
                                                           {"format", py::str("svg"), true},
                                                           {"adapter", py::str("vga"), true}});
  // One word a label, as in train. The functions that accept whole label lines use values_of_lines
  // instead.
  held_values held = labelled_values(values, labels);
  picture_request request = request_of(format, adapter);
  python_call call;
  // The drawing is done without the GIL; picture_bytes builds the Python object and so stays
  // outside the lambda.
  return picture_bytes(run_released(call, report_kind::value,
                                    [&] { return clusterview_picture(held.vectors, request); }));
}

py::bytes vector_picture(const py::args& args, const py::kwargs& kwargs) {
  auto [values, labels, lower, upper, format, adapter] =
      bind_arguments("vector_picture", args, kwargs,
                     {{"values", required},
                      {"labels", py::none()},
                      {"lower", py::none(), true},
                      {"upper", py::none(), true},
                      {"format", py::str("svg"), true},
                      {"adapter", py::str("vga"), true}});
  held_values held = values_of_lines(values, labels);
  // A bound left at None comes from the data: values from 0.2 to 4 are scaled from min(0, 0.2) = 0
  // to max(1, 4) = 4, so 1 lands on 0.25.
  value_scale bounds = bounds_of(lower, upper);
  picture_request request = request_of(format, adapter);
  python_call call;
  return picture_bytes(run_released(
      call, report_kind::value, [&] { return vecview_picture(held.vectors, bounds, request); }));
}

py::bytes shades(const py::args& args, const py::kwargs& kwargs) {
  auto [values, labels, lower, upper] = bind_arguments("shades", args, kwargs,
                                                       {{"values", required},
                                                        {"labels", py::none()},
                                                        {"lower", py::none(), true},
                                                        {"upper", py::none(), true}});
  held_values held = values_of_lines(values, labels);
  value_scale bounds = bounds_of(lower, upper);
  python_call call;
  // bytes and not str, because the shades are single bytes of code page 437, which would not
  // decode as UTF-8.
  return py::bytes(run_released(call, report_kind::value,
                                [&] { return vecview_text(held.vectors, bounds).text; }));
}

py::bytes chart(const py::args& args, const py::kwargs& kwargs) {
  auto [values, label_lines, discs, lower, upper, title] =
      bind_arguments("chart", args, kwargs,
                     {{"values", required},
                      {"label_lines", py::none()},
                      {"discs", py::bool_(false), true},
                      {"lower", py::none(), true},
                      {"upper", py::none(), true},
                      {"title", py::str(""), true}});
  held_values held = values_of_lines(values, label_lines);
  bool with_discs = flag_argument(discs, "discs");
  value_scale bounds = bounds_of(lower, upper);
  // Made before the run, since reading a Python string needs the GIL, and kept in a local so that
  // the c_str() pointer stays valid until vecps_page returns.
  std::string title_text = bytes_of_text(title, "title");
  python_call call;
  return py::bytes(run_released(call, report_kind::value, [&] {
    return vecps_page(held.vectors, bounds, with_discs, title_text.c_str());
  }));
}

}  // namespace

// Runs when Python imports the module. The name _core has to match the extension file's name,
// because the import looks for PyInit__core, which the macro defines from it.
PYBIND11_MODULE(_core, module) {
  // Every docstring begins with the signature as a user writes it.
  py::options options;
  // Holds until options goes out of scope at the end of this body, so it covers add_trained_map
  // too. With signatures on, the functions bound with py::args would show only *args and **kwargs
  // ahead of their docstrings.
  options.disable_function_signatures();
  module.doc() = module_doc;

  // No constructor is bound, so Python gets its tables from read_vectors, and calling
  // VectorTable() raises TypeError.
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

  // A single argument is left to pybind11 to bind. The functions with optional arguments take
  // *args and **kwargs and leave names and defaults to bind_arguments.
  module.def("read_vectors", read_vectors, py::arg("path"), read_doc);
  module.def("train_map", train, train_doc);
  module.def("load_map", load_map, py::arg("base"), load_doc);
  module.def("single_linkage", linkage, linkage_doc);
  module.def("tree_picture", tree_picture, tree_doc);
  module.def("vector_picture", vector_picture, view_doc);
  module.def("shades", shades, shades_doc);
  module.def("chart", chart, chart_doc);
}

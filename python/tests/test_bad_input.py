"""Every kind of bad input gives its exception with a message that names the problem, and a
call that fails writes nothing."""

import errno
import fcntl
import math

import numpy as np
import pytest

import vector_tools
from conftest import example, run

ANIMALS = vector_tools.read_vectors(example("animals"))
TRAINED = vector_tools.train_map(ANIMALS.values, ANIMALS.labels, epochs=2, seed=1)
ABC = ["a", "b", "c"]


def with_value(row, column, value, dtype=np.float32):
    values = np.ones((3, 2), dtype=dtype)
    values[row, column] = value
    return values


# (what, the call, the exception, a pattern of its message)
CASES = [
    ("one dimension", lambda: vector_tools.train_map([1, 2, 3], ABC), ValueError,
     r"2-D array.*\(3,\)"),
    ("three dimensions", lambda: vector_tools.single_linkage(np.ones((2, 2, 2))), ValueError,
     r"2-D array.*\(2, 2, 2\)"),
    ("no vectors", lambda: vector_tools.train_map(np.ones((0, 3)), []), ValueError, "No vectors"),
    ("no values", lambda: vector_tools.tree_picture(np.ones((3, 0)), ABC), ValueError,
     "Vector length 0: it must be at least 1"),
    ("NaN", lambda: vector_tools.train_map(with_value(1, 1, math.nan), ABC), ValueError,
     "row 1, column 1 is not a finite number"),
    ("infinity", lambda: vector_tools.single_linkage(with_value(2, 0, -math.inf)), ValueError,
     "row 2, column 0 is not a finite number"),
    ("NaN in float64", lambda: vector_tools.shades(with_value(0, 1, math.nan, np.float64), ABC),
     ValueError, "row 0, column 1 is not a finite number"),
    ("beyond float32", lambda: vector_tools.train_map(with_value(2, 1, 1e300, np.float64), ABC),
     ValueError, r"row 2, column 1 \(1e\+300\) lies beyond the range of a 32-bit float"),
    ("complex", lambda: vector_tools.single_linkage(np.ones((2, 2), dtype=complex)), ValueError,
     "complex"),
    ("not numbers", lambda: vector_tools.single_linkage([["1", "2"], ["3", "x"]]), ValueError,
     r"^Value of row 1, column 1 \('x'\) is not a number$"),
    ("None among the values", lambda: vector_tools.train_map([[1.0, None], [2.0, 3.0]]),
     ValueError, r"^Value of row 0, column 1 is not a finite number$"),
    ("too few labels", lambda: vector_tools.train_map(np.ones((3, 2)), ["a", "b"]), ValueError,
     "2 labels for 3 vectors"),
    ("too many label lines", lambda: vector_tools.chart(np.ones((3, 2)), ABC + ["d"]), ValueError,
     "4 label lines for 3 vectors"),
    ("a label of two words", lambda: vector_tools.tree_picture(np.ones((3, 2)), ["a", "b c", "d"]),
     ValueError, "Label of row 1: it must be one word"),
    ("an empty label", lambda: vector_tools.train_map(np.ones((3, 2)), ["a", "b", ""]), ValueError,
     "Label of row 2: it must be one word"),
    ("a label line with a leading blank",
     lambda: vector_tools.chart(np.ones((3, 2)), ["a", " b", "c"]), ValueError, "Label of row 1"),
    ("labels as one str", lambda: vector_tools.train_map(np.ones((3, 2)), "abc"), TypeError,
     "sequence of str"),
    ("epochs beyond int",
     lambda: vector_tools.train_map(ANIMALS.values, ANIMALS.labels, epochs=2**31), ValueError,
     "epochs must lie between -2147483648 and 2147483647"),
    ("seed beyond int",
     lambda: vector_tools.train_map(ANIMALS.values, ANIMALS.labels, seed=-2**31 - 1), ValueError,
     "seed must lie between"),
    ("a map too large for memory",
     lambda: vector_tools.train_map(ANIMALS.values, ANIMALS.labels, size=2**31 - 1, epochs=0),
     MemoryError, "Out of memory"),
    ("distances beyond float32",
     lambda: vector_tools.train_map([[3e38], [-3e38]], ["a", "b"], epochs=1), ValueError,
     "every distance reaches 3.37e38"),
    ("tree distances beyond float32",
     lambda: vector_tools.train_map([[1e19], [-1e19]], epochs=0), ValueError,
     "^Distances between the vectors overflow a 32-bit float$"),
    ("merge distances beyond float32", lambda: vector_tools.single_linkage([[3e38], [-3e38]]),
     ValueError, "Vectors too far apart"),
    ("vecps's vector length", lambda: vector_tools.chart(np.ones((2, 101)), ["a", "b"]), ValueError,
     r"Illegal vectorsize \(101\)"),
    ("more rows than the screen", lambda: vector_tools.vector_picture(
        np.ones((480, 2)), ["v%d" % i for i in range(480)]), ValueError,
     "480 vectors do not fit on a screen 480 pixels high"),
    ("a map larger than the screen", lambda: vector_tools.train_map(
        ANIMALS.values, ANIMALS.labels, size=160, start=160, epochs=0).picture(), ValueError,
     "^Mapsize 160 too large for the screen$"),
    ("a scale without width", lambda: vector_tools.shades(np.ones((3, 2)), ABC, lower=1, upper=1),
     ValueError, "Lower and upper bound are both 1.000000"),
    ("a bound that is not finite", lambda: vector_tools.chart(np.ones((3, 2)), ABC, upper=math.inf),
     ValueError, 'Bound "inf" is not a finite number'),
    ("a bound beyond float32", lambda: vector_tools.shades(np.ones((3, 2)), ABC, lower=-1e39),
     ValueError, 'Bound "-1e\\+39" is not a finite number'),
    ("an unknown adapter", lambda: vector_tools.tree_picture(np.ones((3, 2)), ABC, adapter="xga"),
     ValueError, 'Adapter "xga" unknown'),
    ("two colours", lambda: vector_tools.vector_picture(np.ones((3, 2)), ABC, adapter="cga"),
     ValueError, "Videokaart met minimaal 16 kleuren vereist"),
    ("an unknown format", lambda: TRAINED.picture("jpg"), ValueError,
     'format must be "svg" or "png"'),
    ("another vector length", lambda: TRAINED.winners(np.ones((2, 3))), ValueError,
     "Vector length 3: the map's is 13"),
    ("a missing file", lambda: vector_tools.read_vectors("/nonexistent/x.vec"), FileNotFoundError,
     "x.vec"),
    ("a folder as the file", lambda: vector_tools.read_vectors(example("animals").parent),
     IsADirectoryError, "examples"),
    ("a base name with an extension", lambda: TRAINED.save("out.v1"), ValueError,
     'No file extension allowed: "out.v1"'),
    ("a path with NUL", lambda: TRAINED.save("a\0b"), ValueError, "null byte"),
    ("progress that cannot be called", lambda: vector_tools.train_map(
        ANIMALS.values, ANIMALS.labels, progress=3), TypeError, "progress must be callable"),
]


@pytest.mark.parametrize("what,call,error,message", CASES, ids=[c[0] for c in CASES])
def test_bad_input_is_refused(what, call, error, message):
    with pytest.raises(error, match=message):
        call()


# (what the file holds, the report's pattern)
BAD_FILES = [
    (b"2\na\n1\n", r'Unexpected end of file in ".*bad.vec"'),
    (b"2\na\n1\nx\n", r'line 4\nMissing value for vector \'a\''),
    (b"2,5\na\n1\n2\n", r"line 1\nVectorsize expected\nThe file looks like a table: csv2vec"),
    (b"two\na\n1\n2\n", r"line 1\nVectorsize expected$"),
    (b"# nothing\n3\n", "No vectors"),
]


@pytest.mark.parametrize("content,message", BAD_FILES)
def test_a_bad_vector_file_is_refused_with_its_line(tmp_path, content, message):
    path = tmp_path / "bad.vec"
    path.write_bytes(content)
    with pytest.raises(ValueError, match=message):
        vector_tools.read_vectors(path)


def test_a_failed_save_writes_nothing(tmp_path):
    (tmp_path / "m.top").mkdir()
    (tmp_path / "m.map").write_text("an earlier map\n")
    with pytest.raises(IsADirectoryError, match="m.top.* kan niet geopend worden: Is a directory"):
        TRAINED.save(tmp_path / "m")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["m.map", "m.top"]
    assert (tmp_path / "m.map").read_text() == "an earlier map\n"
    with pytest.raises(FileNotFoundError, match="kan niet geopend worden: No such file") as caught:
        TRAINED.save(tmp_path / "missing" / "m")
    assert caught.value.errno == errno.ENOENT
    assert sorted(p.name for p in tmp_path.iterdir()) == ["m.map", "m.top"]


@pytest.mark.parametrize("seed", [-5, -2**31, 0, 2**31 - 1])
def test_the_seed_kept_is_the_signed_one_used(tmp_path, seed):
    trained = vector_tools.train_map(ANIMALS.values, ANIMALS.labels, epochs=3, seed=seed)
    assert trained.seed == seed
    again = vector_tools.train_map(ANIMALS.values, ANIMALS.labels, epochs=3, seed=trained.seed)
    assert again.log == trained.log
    # As mapgen takes the same seed from MAPGEN_SEED.
    run("mapgen", ["-q", "-e", "3", "-i", example("animals"), "-o", "m"], tmp_path,
        {"MAPGEN_SEED": str(seed)})
    assert (tmp_path / "m.log").read_text() == trained.log


# (size given, the final size it gives, as mapgen -m gives it for the 16 animals)
SIZES = [(None, 6), (0, 6), (-5, 6), (1, 2), (2, 2), (4, 4)]


@pytest.mark.parametrize("size,final", SIZES)
def test_a_size_below_one_is_the_computed_size_and_one_gives_two(size, final):
    trained = vector_tools.train_map(ANIMALS.values, ANIMALS.labels, epochs=20, seed=1, size=size)
    assert trained.size == final
    assert trained.log.startswith("Mapsize: %dx%d\n" % (final, final))


def test_a_save_beside_another_writer_of_the_base_is_an_os_error(tmp_path):
    # The lock that mapgen and save take on a base name, held as another run holds it.
    with open(tmp_path / ".m.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        with pytest.raises(OSError, match='Base name ".*m" is in use by another run') as caught:
            TRAINED.save(tmp_path / "m")
    assert caught.value.errno == errno.EBUSY
    assert sorted(p.name for p in tmp_path.iterdir()) == [".m.lock"]

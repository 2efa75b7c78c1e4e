"""A trained map kept: pickled, deep-copied, or read back by load_map from the six files that
save() or mapgen -o wrote, with the same files, arrays, winners and pictures; a damaged set or
one of two runs refused with a report that names the file."""

import copy
import pickle
import shutil

import numpy as np
import pytest

import vector_tools
from conftest import example, run

EXTENSIONS = [".log", ".map", ".dif", ".ps", ".spn", ".top"]
IRIS = vector_tools.read_vectors(example("iris"))
ANIMALS = vector_tools.read_vectors(example("animals"))
IRIS_MAP = vector_tools.train_map(IRIS.values, IRIS.labels, epochs=40, seed=-5)


def files(base):
    return [(base.parent / (base.name + e)).read_bytes() for e in EXTENSIONS]


def same_map(ours, theirs, values):
    for name in ("size", "badness", "worst", "status", "log", "shared"):
        assert getattr(ours, name) == getattr(theirs, name), name
    for name in ("codebook", "positions", "differences", "spanning_tree"):
        np.testing.assert_array_equal(getattr(ours, name), getattr(theirs, name), err_msg=name)
    np.testing.assert_array_equal(ours.winners(values), theirs.winners(values))
    assert ours.picture("png") == theirs.picture("png")


# (what, how the map is kept and brought back)
KEEPINGS = [
    ("pickle", lambda m: pickle.loads(pickle.dumps(m))),
    ("pickle protocol 2", lambda m: pickle.loads(pickle.dumps(m, protocol=2))),
    ("deepcopy", copy.deepcopy),
    ("copy", copy.copy),
]


@pytest.mark.parametrize("what,keep", KEEPINGS, ids=[k[0] for k in KEEPINGS])
def test_a_kept_map_is_the_same_map(tmp_path, what, keep):
    kept = keep(IRIS_MAP)
    same_map(kept, IRIS_MAP, IRIS.values)
    np.testing.assert_array_equal(kept.rows, IRIS_MAP.rows)
    assert kept.seed == IRIS_MAP.seed == -5
    assert kept.u_matrix().tobytes() == IRIS_MAP.u_matrix().tobytes()
    for title in (None, "iris.vec"):
        IRIS_MAP.save(tmp_path / "trained", title=title)
        kept.save(tmp_path / "kept", title=title)
        assert files(tmp_path / "kept") == files(tmp_path / "trained"), title


def test_load_map_reads_back_what_save_wrote(tmp_path):
    IRIS_MAP.save(tmp_path / "m", title="iris.vec")
    loaded = vector_tools.load_map(tmp_path / "m")
    loaded.save(tmp_path / "again")
    assert files(tmp_path / "again") == files(tmp_path / "m")
    # The files hold six decimals, so the arrays are the trained ones to that.
    np.testing.assert_allclose(loaded.codebook, IRIS_MAP.codebook, atol=5e-7)
    np.testing.assert_allclose(loaded.differences, IRIS_MAP.differences, atol=5e-7)
    np.testing.assert_array_equal(loaded.positions, IRIS_MAP.positions)
    np.testing.assert_array_equal(loaded.winners(IRIS.values), IRIS_MAP.winners(IRIS.values))
    np.testing.assert_array_equal(loaded.hits(), IRIS_MAP.hits())
    assert loaded.picture() == IRIS_MAP.picture()
    assert (loaded.log, loaded.shared, loaded.status) == (IRIS_MAP.log, IRIS_MAP.shared, 2)
    assert loaded.seed is None and list(loaded.rows) == list(range(len(IRIS.labels)))
    # Kept again, a loaded map gives its files as they were read.
    pickle.loads(pickle.dumps(loaded)).save(tmp_path / "pickled")
    assert files(tmp_path / "pickled") == files(tmp_path / "m")
    loaded.save(tmp_path / "retitled", title="other.vec")
    IRIS_MAP.save(tmp_path / "other", title="other.vec")
    assert files(tmp_path / "retitled") == files(tmp_path / "other")


def test_load_map_reads_back_what_mapgen_wrote(tmp_path):
    run("mapgen", ["-q", "-e", "20", "-i", example("animals"), "-o", "out"], tmp_path,
        {"MAPGEN_SEED": "4"})
    loaded = vector_tools.load_map(str(tmp_path / "out"))
    loaded.save(tmp_path / "again", title=str(example("animals")))
    assert files(tmp_path / "again") == files(tmp_path / "out")
    trained = vector_tools.train_map(ANIMALS.values, ANIMALS.labels, epochs=20, seed=4)
    np.testing.assert_array_equal(loaded.winners(ANIMALS.values), trained.winners(ANIMALS.values))
    assert loaded.picture("png") == trained.picture("png")
    env = {"BGI_PNG": str(tmp_path / "mapview.png")}
    run("mapview", ["out"], tmp_path, env)
    assert loaded.picture("png") == (tmp_path / "mapview.png").read_bytes()


def two_runs(tmp_path, extension):
    """A set whose file of the given extension comes from another run on other vectors."""
    IRIS_MAP.save(tmp_path / "m")
    vector_tools.train_map(ANIMALS.values, ANIMALS.labels, epochs=3, seed=1).save(tmp_path / "o")
    shutil.copy(tmp_path / ("o" + extension), tmp_path / ("m" + extension))
    return tmp_path / "m"


# (what is wrong, how the set is made, the report's pattern)
BAD_SETS = [
    ("another run's .map", lambda p: two_runs(p, ".map"), r'Wrong mapsize in ".*m\.dif"'),
    ("another run's .dif", lambda p: two_runs(p, ".dif"), r'Wrong mapsize in ".*m\.dif"'),
    ("another run's .top", lambda p: two_runs(p, ".top"), r'Wrong mapsize in ".*m\.top"'),
    ("another run's .log", lambda p: two_runs(p, ".log"), r'Wrong vectorlength in ".*m\.log"'),
    ("a cut .map", lambda p: cut(p, ".map", 0.5), r'Unexpected end of file in ".*m\.map"'),
    ("a cut .dif", lambda p: cut(p, ".dif", 0.5), r'Unexpected end of file in ".*m\.dif"'),
    ("a cut .top", lambda p: cut(p, ".top", 0.5), r'".*m\.spn" does not belong with ".*m\.top"'),
    ("the log of a run on fewer vectors", lambda p: log_of_fewer(p),
     r'Wrong number of vectors in ".*m\.log"'),
    ("a cut .log", lambda p: cut(p, ".log", 0.1), r'Unexpected end of file in ".*m\.log"'),
    ("a damaged link", lambda p: damage(p, ".spn", b" ", b"x"), r'Illegal value in ".*m\.spn" on line 1'),
    ("a failed run's log", lambda p: append(p, ".log", b"Failed: out of disk\n"), "failed"),
]


def log_of_fewer(tmp_path):
    """The set with the log of a run of the same size on the first 100 flowers alone."""
    IRIS_MAP.save(tmp_path / "m")
    fewer = vector_tools.train_map(IRIS.values[:100], epochs=40, seed=-5, size=IRIS_MAP.size)
    (tmp_path / "m.log").write_text(fewer.log)
    return tmp_path / "m"


def cut(tmp_path, extension, share):
    IRIS_MAP.save(tmp_path / "m")
    path = tmp_path / ("m" + extension)
    data = path.read_bytes()
    path.write_bytes(data[: data.rindex(b"\n", 0, int(len(data) * share)) + 1])
    return tmp_path / "m"


def damage(tmp_path, extension, old, new):
    IRIS_MAP.save(tmp_path / "m")
    path = tmp_path / ("m" + extension)
    path.write_bytes(path.read_bytes().replace(old, new, 1))
    return tmp_path / "m"


def append(tmp_path, extension, text):
    IRIS_MAP.save(tmp_path / "m")
    with open(tmp_path / ("m" + extension), "ab") as file:
        file.write(text)
    return tmp_path / "m"


@pytest.mark.parametrize("what,make,message", BAD_SETS, ids=[b[0] for b in BAD_SETS])
def test_a_damaged_or_mixed_set_is_refused(tmp_path, what, make, message):
    with pytest.raises(ValueError, match=message):
        vector_tools.load_map(make(tmp_path))


def test_a_missing_file_is_the_systems_error(tmp_path):
    IRIS_MAP.save(tmp_path / "m")
    (tmp_path / "m.spn").unlink()
    with pytest.raises(FileNotFoundError) as caught:
        vector_tools.load_map(tmp_path / "m")
    assert caught.value.errno == 2 and caught.value.filename.endswith("m.SPN")


def test_the_report_of_a_loaded_map_finds_the_tables_rows(tmp_path):
    run("mapgen", ["-q", "-e", "20", "-i", example("animals"), "-o", "out"], tmp_path,
        {"MAPGEN_SEED": "4"})
    loaded = vector_tools.load_map(tmp_path / "out")
    page = loaded.report(ANIMALS, title="read back")
    assert page.startswith("<!DOCTYPE html>") and "read back" in page
    # The same page as mapreport's of the same files.
    run("mapreport", ["-i", example("animals"), "-m", "out", "-o", "page.html", "-t", "read back"],
        tmp_path)
    assert page == (tmp_path / "page.html").read_text(encoding="utf-8")
    with pytest.raises(ValueError, match="does not match"):
        loaded.report(IRIS)


def test_a_damaged_pickle_is_refused_with_the_part_named():
    state = list(IRIS_MAP.__getstate__())
    files = list(state[2])
    value = files[1].index(b"\t", files[1].index(b"# X: 1"))  # the first cell's first value
    files[1] = files[1][: value + 1] + b"x" + files[1][value + 1:]
    state[2] = tuple(files)
    kept = IRIS_MAP.__new__(type(IRIS_MAP))
    with pytest.raises(ValueError, match=r'^Illegal value in "the pickled map\'s \.map" on line'):
        kept.__setstate__(tuple(state))

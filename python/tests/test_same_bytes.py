"""The module against the programs of the same build: mapgen's files and mapview's pictures of
a trained map, clusterview's and vecview's pictures, vecview -t's text and vecps's page, on the
examples and on random tables."""

import numpy as np
import pytest

import vector_tools
from conftest import example, random_table, run, write_vector_file

EXTENSIONS = ["log", "map", "dif", "ps", "spn", "top"]


def mapgen_args(options):
    """mapgen's options and environment for train_map's keyword arguments."""
    args = []
    for key, letter in (("epochs", "-e"), ("size", "-m"), ("start", "-s")):
        if options.get(key) is not None:
            args += [letter, options[key]]
    return args, {"MAPGEN_SEED": str(options["seed"])}


def random_file(tmp_path, seed, count, length):
    values, labels = random_table(seed, count, length)
    path = tmp_path / ("random%d.vec" % seed)
    write_vector_file(path, values, labels)
    return path


# (what, the vector file, train_map's keyword arguments)
TRAININGS = [
    ("animals", lambda tmp: example("animals"), dict(seed=1)),
    ("iris, -m 6 -s 3", lambda tmp: example("iris"), dict(epochs=30, size=6, start=3, seed=4)),
    ("digits, 3 epochs", lambda tmp: example("digits"), dict(epochs=3, seed=2)),
    ("random, 1 value", lambda tmp: random_file(tmp, 11, 40, 1),
     dict(epochs=20, start=None, seed=7)),
    ("random, seed -5", lambda tmp: random_file(tmp, 12, 150, 5), dict(epochs=15, seed=-5)),
    ("random, -s 1 -m 1", lambda tmp: random_file(tmp, 13, 9, 3),
     dict(epochs=4, size=1, start=1, seed=3)),
]


@pytest.mark.parametrize("what,source,options", TRAININGS, ids=[t[0] for t in TRAININGS])
def test_save_and_picture_are_mapgens_files_and_mapviews_pictures(tmp_path, what, source, options):
    path = source(tmp_path)
    table = vector_tools.read_vectors(path)
    trained = vector_tools.train_map(table.values, table.labels, **options)
    args, env = mapgen_args(options)
    program = run("mapgen", ["-q", "-i", path, "-o", tmp_path / "program", *args], tmp_path, env)
    assert trained.status == program.returncode
    trained.save(tmp_path / "module", title=str(path))
    for extension in EXTENSIONS:
        ours = (tmp_path / ("module." + extension)).read_bytes()
        assert ours == (tmp_path / ("program." + extension)).read_bytes(), extension
    assert trained.log.encode() == (tmp_path / "program.log").read_bytes()
    for adapter in ("vga", "ega"):
        pictures = {"BGI_PNG": tmp_path / "map.png", "BGI_SVG": tmp_path / "map.svg",
                    "BGI_ADAPTER": adapter}
        run("mapview", [tmp_path / "program"], tmp_path, {k: str(v) for k, v in pictures.items()})
        assert trained.picture("png", adapter) == pictures["BGI_PNG"].read_bytes(), adapter
        assert trained.picture("svg", adapter.upper()) == pictures["BGI_SVG"].read_bytes(), adapter
    # The element alone, without the XML declaration, which may not stand inside HTML.
    svg = trained.picture().decode()
    assert svg.startswith("<?xml") and trained._repr_svg_() == svg[svg.index("\n") + 1:]


def data_lines(path):
    return [line for line in path.read_text().splitlines() if not line.startswith("#")]


def test_the_results_are_those_of_the_files(tmp_path):
    table = vector_tools.read_vectors(example("animals"))
    trained = vector_tools.train_map(table.values, table.labels, seed=1)
    trained.save(tmp_path / "m")
    size, length = trained.size, table.values.shape[1]
    assert trained.codebook.shape == (size, size, length)
    # The map file: the size, the length, then cell (1, 1), (1, 2), ... as codebook[x - 1, y - 1].
    numbers = [line.strip() for line in data_lines(tmp_path / "m.map")]
    assert numbers[:2] == [str(size), str(length)]
    assert numbers[2:] == ["%f" % v for v in trained.codebook.ravel()]
    cells = (tmp_path / "m.map").read_text().split("# X: ")[1:]
    order = [(x, y) for x in range(1, size + 1) for y in range(1, size + 1)]
    for block, (x, y) in zip(cells, order):
        assert block.startswith("%d  Y: %d\n" % (x, y))

    top = data_lines(tmp_path / "m.top")[1:]
    assert trained.positions.shape == (len(table.labels), 2)
    for line, (x, y), row in zip(top, trained.positions, trained.rows):
        cell, label = line.split("\t")
        assert [int(n) for n in cell.split()] == [x, y]
        assert label == table.labels[row]
    assert sorted(trained.rows) == list(range(len(table.labels)))

    differences = trained.differences
    assert differences.shape == (size, size, 2)
    lines = data_lines(tmp_path / "m.dif")[1:]
    for line in lines:
        value, cells = line.split("\t# ")
        (x1, y1), (x2, y2) = [map(int, cell.split(",")) for cell in cells.split(" - ")]
        direction = 0 if (x2, y2) == (x1 + 1, y1) else 1
        assert (x2, y2) == ((x1, y1 + 1) if direction else (x1 + 1, y1))
        assert "%f" % differences[x1 - 1, y1 - 1, direction] == value
    assert np.count_nonzero(~np.isnan(differences)) == len(lines) == 2 * size * (size - 1)
    assert np.isnan(differences[size - 1, :, 0]).all()
    assert np.isnan(differences[:, size - 1, 1]).all()

    links = trained.spanning_tree
    spn = data_lines(tmp_path / "m.spn")
    assert len(links) == len(spn) > 0
    for link, line in zip(links, spn):
        assert "%d %d %d %d %f" % tuple(link[f] for f in ("x1", "y1", "x2", "y2", "length")) == line

    log = trained.log.splitlines()
    assert "Badness: %f" % trained.badness in log
    assert "Worst:   %f (%s)" % (trained.worst[1], trained.worst[0]) in log
    assert [line for line in log if " == " in line] == ["%s == %s" % p for p in trained.shared]
    assert trained.shared and trained.status == 2
    assert not trained.codebook.flags.writeable


def test_labels_that_are_not_utf8_round_trip(tmp_path):
    values, _ = random_table(21, 12, 3)
    lines = [b"caf\xe9", b"\xff\xfe", b"ok", *[b"w%d" % i for i in range(9)]]
    path = tmp_path / "latin1.vec"
    write_vector_file(path, values, [line + b" more \x80" if i == 2 else line
                                     for i, line in enumerate(lines)])
    table = vector_tools.read_vectors(path)
    assert table.labels[0] == "caf\udce9"
    assert table.label_lines[2] == "ok more \udc80"
    assert [label.encode("utf-8", "surrogateescape") for label in table.labels] == lines
    np.testing.assert_array_equal(table.values, values)
    trained = vector_tools.train_map(table.values, table.labels, epochs=5, seed=9)
    run("mapgen", ["-q", "-i", path, "-o", tmp_path / "program", "-e", 5], tmp_path,
        {"MAPGEN_SEED": "9"})
    trained.save(tmp_path / "module", title=str(path))
    for extension in EXTENSIONS:
        assert (tmp_path / ("module." + extension)).read_bytes() == \
            (tmp_path / ("program." + extension)).read_bytes(), extension
    assert trained.log.encode("utf-8", "surrogateescape") == (tmp_path / "program.log").read_bytes()
    top = (tmp_path / "module.top").read_bytes()
    assert b"\tcaf\xe9\n" in top and b"\t\xff\xfe\n" in top


def screen_files(tmp_path, adapter):
    return {"BGI_PNG": str(tmp_path / "p.png"), "BGI_SVG": str(tmp_path / "p.svg"),
            "BGI_ADAPTER": adapter}


def labelled_random_file(tmp_path, seed, count, length, with_more=False):
    values, labels = random_table(seed, count, length)
    lines = [label + (" group %d" % (i % 3) if with_more else "") for i, label in enumerate(labels)]
    path = tmp_path / "table.vec"
    write_vector_file(path, values, lines)
    return path


# (what, the vector file, adapter)
FILES = [
    ("animals", lambda tmp: example("animals"), "vga"),
    ("iris", lambda tmp: example("iris"), "ega"),
    ("random", lambda tmp: labelled_random_file(tmp, 31, 45, 7), "vga"),
    ("random, longer label lines", lambda tmp: labelled_random_file(tmp, 32, 20, 12, True), "ega"),
]

# (vecview's and vecps's -l and -u, the same as keyword arguments)
BOUNDS = [([], {}), (["-l", "0.25", "-u", "3"], dict(lower=0.25, upper=3)),
          (["-u", "-1.5"], dict(upper=-1.5)), (["-l", "2", "-u", "-2"], dict(lower=2, upper=-2))]


@pytest.mark.parametrize("what,source,adapter", FILES, ids=[f[0] for f in FILES])
def test_tree_and_vector_pictures_shades_and_charts_are_the_programs(tmp_path, what, source,
                                                                     adapter):
    path = source(tmp_path)
    table = vector_tools.read_vectors(path)
    files = screen_files(tmp_path, adapter)
    run("clusterview", [path], tmp_path, files)
    for format in ("png", "svg"):
        picture = vector_tools.tree_picture(table.values, table.labels, format=format,
                                            adapter=adapter)
        assert picture == (tmp_path / ("p." + format)).read_bytes(), format
    for args, bounds in BOUNDS:
        run("vecview", ["-i", path, *args], tmp_path, files)
        for format in ("png", "svg"):
            picture = vector_tools.vector_picture(table.values, table.label_lines, format=format,
                                                  adapter=adapter, **bounds)
            assert picture == (tmp_path / ("p." + format)).read_bytes(), (format, args)
        text = run("vecview", ["-t", "-i", path, *args], tmp_path).stdout
        assert vector_tools.shades(table.values, table.label_lines, **bounds) == text, args
        for discs in (False, True):
            page = run("vecps", ["-i", path, *args, *(["-c"] if discs else [])], tmp_path).stdout
            chart = vector_tools.chart(table.values, table.label_lines, discs=discs,
                                       title=str(path), **bounds)
            assert chart == page, (args, discs)


"""The map's own arrays for the views users draw (u_matrix, hits) against the files, and the
placing of vectors (winners, the errors) against a plain search in numpy, for many vectors and
for one."""

import numpy as np
import pytest

import vector_tools
from conftest import example, random_table

IRIS = vector_tools.read_vectors(example("iris"))
IRIS_MAP = vector_tools.train_map(IRIS.values, IRIS.labels, epochs=30, seed=3)
RANDOM_VALUES, RANDOM_LABELS = random_table(11, 300, 5)
RANDOM_MAP = vector_tools.train_map(RANDOM_VALUES, RANDOM_LABELS, epochs=20, seed=2)
MAPS = [("iris", IRIS_MAP, IRIS.values), ("random", RANDOM_MAP, RANDOM_VALUES)]


def nearest_two(trained, values):
    """Each vector's nearest and second-nearest cells as 1-based (x, y), searched plainly in
    double precision over the cells in the .map file's order (x outer, y inner)."""
    cells = trained.codebook.reshape(-1, trained.codebook.shape[2]).astype(np.float64)
    distances = ((values.astype(np.float64)[:, None, :] - cells[None, :, :]) ** 2).sum(axis=2)
    order = np.argsort(distances, axis=1, kind="stable")[:, :2]
    return np.stack([order // trained.size + 1, order % trained.size + 1], axis=2)


@pytest.mark.parametrize("what,trained,values", MAPS, ids=[m[0] for m in MAPS])
def test_winners_are_the_nearest_cells(what, trained, values):
    expected = nearest_two(trained, values)[:, 0, :]
    np.testing.assert_array_equal(trained.winners(values), expected)
    # The training's own placing, in the .top file's order, is the same search.
    np.testing.assert_array_equal(trained.positions, expected[trained.rows])
    # One vector as a 1-D array: its cell alone.
    for row in (0, len(values) // 2, len(values) - 1):
        one = trained.winners(values[row])
        assert one.shape == (2,)
        np.testing.assert_array_equal(one, expected[row])


@pytest.mark.parametrize("what,trained,values", MAPS, ids=[m[0] for m in MAPS])
def test_the_topographic_error_with_side_and_diagonal_neighbours(what, trained, values):
    pairs = nearest_two(trained, values)
    dx = np.abs(pairs[:, 0, 0] - pairs[:, 1, 0])
    dy = np.abs(pairs[:, 0, 1] - pairs[:, 1, 1])
    sides = np.mean(dx + dy != 1)
    around = np.mean(np.maximum(dx, dy) != 1)
    # Fixtures where the two rules differ, so that a mix-up of them shows.
    assert around < sides
    assert trained.topographic_error(values) == pytest.approx(sides, abs=1e-12)
    assert trained.topographic_error(values, diagonal=False) == pytest.approx(sides, abs=1e-12)
    assert trained.topographic_error(values, diagonal=True) == pytest.approx(around, abs=1e-12)
    one = values[int(np.argmax((dx + dy != 1) & (np.maximum(dx, dy) == 1)))]
    assert trained.topographic_error(one) == 1.0
    assert trained.topographic_error(one, diagonal=True) == 0.0


@pytest.mark.parametrize("what,trained,values", MAPS, ids=[m[0] for m in MAPS])
def test_the_quantization_error_of_one_vector_is_its_distance(what, trained, values):
    for row in (0, 7):
        x, y = nearest_two(trained, values)[row, 0]
        distance = np.linalg.norm(values[row] - trained.codebook[x - 1, y - 1].astype(np.float64))
        assert trained.quantization_error(values[row]) == pytest.approx(distance, rel=1e-6)
    assert trained.quantization_error(values) == pytest.approx(
        trained.badness / len(values), rel=1e-5)


def dif_values(path):
    """The .dif file's differences, in its order: right neighbours row by row (y outer), then
    upper ones column by column (x outer)."""
    lines = path.read_text().splitlines()
    size = int(lines[1])
    values = [float(line.split("\t")[0]) for line in lines[3:]]
    right = np.array(values[: size * (size - 1)]).reshape(size, size - 1).T  # [x, y]
    up = np.array(values[size * (size - 1):]).reshape(size, size - 1)  # [x, y]
    return size, right, up


@pytest.mark.parametrize("what,trained,values", MAPS, ids=[m[0] for m in MAPS])
def test_u_matrix_and_hits_hold_the_files_values(tmp_path, what, trained, values):
    trained.save(tmp_path / "m")
    size, right, up = dif_values(tmp_path / "m.dif")
    u = trained.u_matrix()
    assert u.shape == (2 * size - 1, 2 * size - 1) and u.dtype == np.float32
    assert not np.isnan(u).any()
    np.testing.assert_allclose(u[1::2, ::2], right, atol=5e-7)
    np.testing.assert_allclose(u[::2, 1::2], up, atol=5e-7)
    # Each cell: the mean of the differences to its two to four neighbours.
    padded_right = np.pad(right, ((1, 1), (0, 0)), constant_values=np.nan)
    padded_up = np.pad(up, ((0, 0), (1, 1)), constant_values=np.nan)
    around = np.stack([padded_right[:-1], padded_right[1:], padded_up[:, :-1], padded_up[:, 1:]])
    np.testing.assert_allclose(u[::2, ::2], np.nanmean(around, axis=0), atol=1e-6)
    # Between four cells: the mean of the four differences that meet there.
    between = (right[:, :-1] + right[:, 1:] + up[:-1, :] + up[1:, :]) / 4
    np.testing.assert_allclose(u[1::2, 1::2], between, atol=1e-6)

    hits = trained.hits()
    lines = (tmp_path / "m.top").read_text().splitlines()[3:]
    expected = np.zeros((size, size), dtype=np.int64)
    for line in lines:
        x, y = map(int, line.split("\t")[0].split())
        expected[x - 1, y - 1] += 1
    assert hits.shape == (size, size)
    np.testing.assert_array_equal(hits, expected)
    assert hits.sum() == len(values)


def test_a_map_larger_than_the_screen_has_its_arrays_and_no_svg():
    big = vector_tools.train_map(IRIS.values, size=160, start=160, epochs=0, seed=1)
    assert big._repr_svg_() is None
    with pytest.raises(ValueError, match="^Mapsize 160 too large for the screen$"):
        big.picture()
    assert big.u_matrix().shape == (319, 319) and big.hits().sum() == len(IRIS.values)

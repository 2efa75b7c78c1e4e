"""single_linkage against SciPy's single linkage on tables without ties (Euclidean heights by
default, clusterview's sums of squares with squared=True), and against clusterview's own tree
(the order of its labels) on tables with many ties."""

import re

import numpy as np
import pytest
from scipy.cluster import hierarchy
from scipy.sparse.csgraph import connected_components
from scipy.spatial.distance import pdist, squareform

import vector_tools
from conftest import example, random_table, run, write_vector_file


def same_merges(ours, theirs):
    """Row by row the same two clusters joined (in either order) to the same size."""
    assert ours.shape == theirs.shape
    for m, (a, b) in enumerate(zip(ours, theirs)):
        assert sorted(a[:2]) == sorted(b[:2]) and a[3] == b[3], (m, a, b)


# (seed, vectors, values each)
TIE_FREE = [(1, 2, 3), (2, 30, 4), (3, 200, 2), (4, 120, 16), (5, 600, 5)]


# (the keywords given, SciPy's metric for the same heights)
MEASURES = [({}, "euclidean"), ({"squared": False}, "euclidean"),
            ({"squared": True}, "sqeuclidean")]


@pytest.mark.parametrize("keywords,metric", MEASURES, ids=[m[1] for m in MEASURES])
@pytest.mark.parametrize("seed,count,length", TIE_FREE)
def test_the_merges_of_scipys_single_linkage_without_ties(seed, count, length, keywords, metric):
    values, _ = random_table(seed, count, length)
    ours = vector_tools.single_linkage(values, **keywords)
    theirs = hierarchy.linkage(values.astype(np.float64), "single", metric=metric)
    # Without ties every merge height differs, so both orders are by height.
    assert len(np.unique(theirs[:, 2])) == count - 1, "the table has ties: pick another seed"
    same_merges(ours, theirs)
    np.testing.assert_allclose(ours[:, 2], theirs[:, 2], rtol=1e-5, atol=1e-6)
    assert ours.dtype == np.float64 and hierarchy.is_valid_linkage(ours)


def clusterview_labels(tmp_path, values, labels):
    """The labels down clusterview's tree picture, the leaves in its order."""
    path = tmp_path / "ties.vec"
    write_vector_file(path, values, labels)
    run("clusterview", [path], tmp_path, {"BGI_SVG": str(tmp_path / "tree.svg")})
    svg = (tmp_path / "tree.svg").read_text()
    rows = []
    for attributes, label in re.findall(r"<text ([^>]*)>([^<]*)</text>", svg):
        y = re.search(r'\by="([-0-9.]+)"', attributes)
        rows.append((float(y.group(1)) if y else 0.0, label))
    return [label for _, label in sorted(rows)]


# (seed, vectors, values each): small integers, so that distances tie again and again
WITH_TIES = [(7, 12, 2), (8, 40, 3), (9, 59, 1), (10, 50, 6)]


@pytest.mark.parametrize("seed,count,length", WITH_TIES)
def test_clusterviews_tree_order_with_ties(tmp_path, seed, count, length):
    values, labels = random_table(seed, count, length, ties=True)
    z = vector_tools.single_linkage(values, squared=True)
    assert len(np.unique(z[:, 2])) < count - 1
    assert hierarchy.is_valid_linkage(z) and hierarchy.is_monotonic(z)
    leaves = hierarchy.dendrogram(z, no_plot=True)["leaves"]
    assert [labels[i] for i in leaves] == clusterview_labels(tmp_path, values, labels)
    # The heights are single linkage's, whatever the order of equal ones.
    theirs = hierarchy.linkage(values.astype(np.float64), "single", metric="sqeuclidean")
    np.testing.assert_array_equal(np.sort(z[:, 2]), np.sort(theirs[:, 2]))
    # The Euclidean heights are their roots, for the same merges.
    euclidean = vector_tools.single_linkage(values)
    np.testing.assert_array_equal(euclidean[:, [0, 1, 3]], z[:, [0, 1, 3]])
    np.testing.assert_array_equal(euclidean[:, 2], np.sqrt(z[:, 2]))


def test_fcluster_cuts_at_a_height_give_the_groups_linked_within_it():
    # The animals' attributes are 0 or 1, so the distances are whole numbers, with many ties.
    table = vector_tools.read_vectors(example("animals"))
    z = vector_tools.single_linkage(table.values)
    distances = squareform(pdist(table.values.astype(np.float64), "euclidean"))
    for height in np.sqrt([0.5, 1.5, 2.5, 3.5, 5.5]):
        groups = hierarchy.fcluster(z, height, criterion="distance")
        count, linked = connected_components(distances <= height, directed=False)
        assert len(set(groups)) == count > 0, height
        # The same partition: each group of one is within one group of the other.
        assert len(set(zip(groups, linked))) == count, height


def test_one_vector_has_no_merges():
    assert vector_tools.single_linkage([[1.0, 2.0]]).shape == (0, 4)


def test_squared_takes_only_true_or_false():
    with pytest.raises(TypeError, match="squared must be True or False, not str"):
        vector_tools.single_linkage([[1.0], [2.0]], squared="yes")

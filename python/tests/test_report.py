"""TrainedMap.report and _repr_html_: mapreport's page of the same map and vectors, for maps of
any size, and the refusal of a table the map was not trained on."""

import html
import re

import numpy as np
import pytest

import vector_tools
from conftest import example, run


@pytest.mark.parametrize("name", ["animals", "iris"])
def test_report_is_mapreports_page(tmp_path, name):
    path = example(name)
    table = vector_tools.read_vectors(path)
    trained = vector_tools.train_map(table.values, table.labels, seed=1)
    trained.save(tmp_path / "map", title=str(path))
    page = tmp_path / "page.html"
    run("mapreport", ["-i", path, "-m", tmp_path / "map", "-o", page, "-t", name], tmp_path)
    assert trained.report(table, title=name).encode() == page.read_bytes()


def test_repr_html_frames_the_page_of_the_vectors_trained_on():
    table = vector_tools.read_vectors(example("animals"))
    trained = vector_tools.train_map(table.values, table.labels, seed=3)
    frame = trained._repr_html_()
    assert frame.startswith("<iframe ") and frame.endswith("></iframe>")
    srcdoc = re.fullmatch(r'<iframe [^>]*srcdoc="([^"]*)"></iframe>', frame).group(1)
    assert html.unescape(srcdoc) == trained.report(table)


def test_repr_html_shows_a_map_larger_than_the_screen():
    values = np.random.default_rng(5).random((300, 3), dtype=np.float32)
    labels = ["v%d" % i for i in range(300)]
    trained = vector_tools.train_map(values, labels, epochs=1, size=170, start=170, seed=1)
    with pytest.raises(ValueError):
        trained.picture()
    assert '"size":170,' in html.unescape(trained._repr_html_())


@pytest.mark.parametrize(
    "change,message",
    [
        (lambda v, l: (v[:-1], l[:-1]), "15 vectors, the map has 16"),
        (lambda v, l: (v[:, :-1], l), "12 values each, the map's have 13"),
        (lambda v, l: (v, ["x" + l[0]] + l[1:]), 'is not labelled "dove"'),
    ],
    ids=["fewer", "shorter", "relabelled"],
)
def test_report_refuses_another_table(change, message):
    table = vector_tools.read_vectors(example("animals"))
    trained = vector_tools.train_map(table.values, table.labels, seed=1)
    values, labels = change(np.array(table.values), list(table.labels))

    class Other:
        pass

    other = Other()
    other.values, other.labels = values, labels
    with pytest.raises(ValueError, match=re.escape(message)):
        trained.report(other)

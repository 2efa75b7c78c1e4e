"""Labels are optional wherever a table is given, and what is not a str is taken as str() gives
it; a wrong argument gets a short TypeError that names it and never shows the values."""

import re

import numpy as np
import pandas as pd
import pytest

import vector_tools

VALUES = np.array([[0.0, 1.0], [1.0, 0.5], [0.25, 0.0], [0.75, 0.75]], dtype=np.float32)

# (what, the labels given, the labels they stand for)
LABELS = [
    ("absent", None, ["1", "2", "3", "4"]),
    ("int", [3, 1, 4, 10], ["3", "1", "4", "10"]),
    ("range", range(4), ["0", "1", "2", "3"]),
    ("float", [0.5, 1.0, 2.25, -3.0], ["0.5", "1.0", "2.25", "-3.0"]),
    ("numpy int64", np.array([7, 8, 9, 10], dtype=np.int64), ["7", "8", "9", "10"]),
    ("numpy str", np.array(["a", "b", "c", "d"]), ["a", "b", "c", "d"]),
    ("pandas index", pd.DataFrame(VALUES, index=[5, 6, 7, 8]).index, ["5", "6", "7", "8"]),
    ("pandas categorical", pd.Categorical(["setosa", "virginica", "setosa", "x"]),
     ["setosa", "virginica", "setosa", "x"]),
    ("pandas integer series", pd.Series([0, 2, 2, 1]), ["0", "2", "2", "1"]),
    ("bytes and str", [b"a", "b", b"c", "d"], ["a", "b", "c", "d"]),
]


def svg_texts(svg):
    return re.findall(r"<text[^>]*>([^<]*)</text>", svg.decode())


def top_labels(trained, tmp_path):
    trained.save(tmp_path / "m")
    lines = (tmp_path / "m.top").read_text().splitlines()[3:]
    return sorted(line.split("\t")[1] for line in lines)


@pytest.mark.parametrize("what,labels,texts", LABELS, ids=[c[0] for c in LABELS])
def test_labels_are_the_row_numbers_or_their_text(tmp_path, what, labels, texts):
    trained = vector_tools.train_map(VALUES, labels, epochs=2, seed=1)
    assert top_labels(trained, tmp_path) == sorted(texts)
    # The same map as from the texts themselves.
    assert trained.log == vector_tools.train_map(VALUES, texts, epochs=2, seed=1).log
    shades = vector_tools.shades(VALUES, labels).decode("cp437").splitlines()
    assert [line.split(" ")[-1] for line in shades] == texts
    assert sorted(svg_texts(vector_tools.tree_picture(VALUES, labels))) == sorted(texts)
    assert vector_tools.vector_picture(VALUES, labels) == vector_tools.vector_picture(VALUES, texts)
    page = vector_tools.chart(VALUES, labels)
    assert page == vector_tools.chart(VALUES, texts)
    assert all(b"(" + t.encode() + b")" in page for t in texts)


def test_a_label_that_str_makes_two_words_is_refused_with_its_row():
    with pytest.raises(ValueError, match="Label of row 1: it must be one word"):
        vector_tools.train_map(VALUES, [1, (2, 3), 4, 5], epochs=1)


# (what, the call) each of which must raise a TypeError naming the argument, never the values
LONG = np.arange(20000, dtype=np.float32).reshape(10000, 2)
TRAINED = vector_tools.train_map(VALUES, epochs=2, seed=1)
BAD_CALLS = [
    ("a keyword that is none", lambda: vector_tools.train_map(LONG, epoch=3), "'epoch'"),
    ("a keyword of a method", lambda: TRAINED.winners(LONG, diagonal=True), "'diagonal'"),
    ("a keyword twice", lambda: vector_tools.shades(LONG, None, labels=None), "'labels'"),
    ("too many positions", lambda: vector_tools.train_map(LONG, None, 3), "at most 2 positional"),
    ("values missing", lambda: vector_tools.chart(label_lines=["a"]), "'values'"),
    ("epochs not an int", lambda: vector_tools.train_map(LONG, epochs=2.5), "epochs must be an int"),
    ("seed as text", lambda: vector_tools.train_map(LONG, seed="1"), "seed must be an int"),
    ("labels not a sequence", lambda: vector_tools.tree_picture(LONG, 3), "labels must be"),
    ("one str as labels", lambda: vector_tools.train_map(LONG, "ab"), "labels must be"),
    ("format not a str", lambda: TRAINED.picture(format=1), "format must be str"),
    ("adapter not a str", lambda: vector_tools.tree_picture(LONG, adapter=None), "adapter must"),
    ("discs not a flag", lambda: vector_tools.chart(LONG, discs="yes"), "discs must be True"),
    ("a bound as text", lambda: vector_tools.shades(LONG, lower="0"), "lower must be a number"),
    ("diagonal not a flag", lambda: TRAINED.topographic_error(LONG, diagonal=1), "diagonal must"),
]


@pytest.mark.parametrize("what,call,pattern", BAD_CALLS, ids=[c[0] for c in BAD_CALLS])
def test_a_wrong_argument_gets_a_short_type_error_naming_it(what, call, pattern):
    with pytest.raises(TypeError, match=pattern) as caught:
        call()
    assert len(str(caught.value)) < 120 and "19999" not in str(caught.value)

"""The stub and the docstrings say what the module takes: every name of the stub is the
module's, every function's docstring opens with the stub's signature, and the stub's keyword
arguments with their defaults are the ones the functions take."""

import ast
from pathlib import Path

import numpy as np
import pytest

import vector_tools

STUB = ast.parse((Path(vector_tools.__file__).parent / "__init__.pyi").read_text())
FUNCTIONS = {node.name: node for node in STUB.body if isinstance(node, ast.FunctionDef)}
CLASSES = {node.name: node for node in STUB.body if isinstance(node, ast.ClassDef)}
METHODS = {node.name: node for node in CLASSES["TrainedMap"].body
           if isinstance(node, ast.FunctionDef) and not node.decorator_list}

VALUES = np.array([[0.0, 1.0], [1.0, 0.5], [0.25, 0.0]], dtype=np.float32)
TRAINED = vector_tools.train_map(VALUES, ["a", "b", "c"], epochs=2, seed=1)
# The arguments before the keywords, for a call of each function.
POSITIONAL = {"read_vectors": [Path(__file__).parents[2] / "examples" / "animals.vec"],
              "single_linkage": [VALUES]}


def signature(node):
    """A stub function's parameters as its docstring writes them: name=default, * for the
    keyword-only ones, self left out."""
    arguments = node.args
    defaults = [None] * (len(arguments.args) - len(arguments.defaults)) + arguments.defaults
    words = [a.arg + ("" if d is None else "=" + ast.unparse(d).replace("'", '"'))
             for a, d in zip(arguments.args, defaults) if a.arg != "self"]
    if arguments.kwonlyargs:
        words.append("*")
        words += [a.arg + "=" + ast.unparse(d).replace("'", '"')
                  for a, d in zip(arguments.kwonlyargs, arguments.kw_defaults)]
    return "%s(%s)" % (node.name, ", ".join(words))


def test_the_stub_names_what_the_module_holds():
    assert sorted([*FUNCTIONS, *CLASSES]) == sorted(vector_tools.__all__)
    for name, node in CLASSES.items():
        members = {n.name for n in node.body if isinstance(n, ast.FunctionDef)}
        public = {n for n in dir(getattr(vector_tools, name)) if not n.startswith("__")}
        assert members - {"__len__"} == public, name


@pytest.mark.parametrize("name", sorted(FUNCTIONS) + ["TrainedMap." + m for m in sorted(METHODS)])
def test_every_docstring_opens_with_the_stubs_signature(name):
    owner, _, method = name.rpartition(".")
    function = getattr(TRAINED, method) if owner else getattr(vector_tools, name)
    node = METHODS[method] if owner else FUNCTIONS[name]
    first_line = function.__doc__.splitlines()[0]
    assert first_line.split(" -> ")[0] == signature(node)
    assert len(function.__doc__.splitlines()) > 2 or method == "_repr_svg_"


@pytest.mark.parametrize("name", sorted(FUNCTIONS))
def test_the_stubs_keyword_defaults_are_taken(name, tmp_path):
    node = FUNCTIONS[name]
    keywords = {a.arg: ast.literal_eval(d) for a, d in zip(node.args.kwonlyargs,
                                                            node.args.kw_defaults)}
    positional = POSITIONAL.get(name)
    if name == "load_map":
        TRAINED.save(tmp_path / "m")
        positional = [tmp_path / "m"]
    elif positional is None:
        first = [a.arg for a in node.args.args]
        positional = [VALUES] + ([["a", "b", "c"]] if len(first) > 1 else [])
    if name == "train_map":
        keywords["seed"] = 1
    assert getattr(vector_tools, name)(*positional, **keywords) is not None


def test_help_of_train_map_explains_every_argument():
    text = vector_tools.train_map.__doc__
    for argument in ("values", "labels", "epochs", "size", "start", "seed", "progress"):
        assert "\n" + argument + " " in text, argument
    assert "KeyboardInterrupt" in text and "ValueError" in text and "mapgen" in text

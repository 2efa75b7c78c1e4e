"""What the module's tests share: the programs of the same build, the examples, vector files
written from values, and random tables whose seed each test names."""

import os
import subprocess
from pathlib import Path

import numpy as np

EXAMPLES = Path(os.environ["VECTOR_TOOLS_EXAMPLES"])


def program(name):
    """The path of a program of the build under test (set by the test's environment)."""
    return os.environ[name.upper() + "_PATH"]


def run(name, args, cwd, env=None, check=True):
    """A program's run: its status, standard output and error as bytes."""
    environment = dict(os.environ, LC_ALL="C")
    environment.update(env or {})
    result = subprocess.run(
        [program(name), *map(str, args)], cwd=cwd, env=environment, capture_output=True
    )
    if check:
        assert result.returncode in (0, 2), (name, args, result.stderr)
    return result


def example(name):
    return EXAMPLES / (name + ".vec")


def write_vector_file(path, values, label_lines):
    """A vector file of the values (each float32 written as the double it is, so that a
    program reading in float or double gets the same number) and the label lines, which may be
    str (UTF-8 with surrogateescape) or bytes."""
    lines = [b"%d" % values.shape[1]]
    for row, line in zip(values, label_lines):
        if isinstance(line, str):
            line = line.encode("utf-8", "surrogateescape")
        lines.append(line)
        lines.extend(repr(float(v)).encode() for v in row)
    Path(path).write_bytes(b"\n".join(lines) + b"\n")


def random_table(seed, count, length, ties=False):
    """Random float32 vectors with labels v0, v1, ...; with ties, small integers, so that many
    distances are equal."""
    rng = np.random.default_rng(seed)
    if ties:
        values = rng.integers(0, 3, size=(count, length)).astype(np.float32)
    else:
        values = rng.normal(size=(count, length)).astype(np.float32)
    return values, ["v%d" % i for i in range(count)]

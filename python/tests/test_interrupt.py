"""Ctrl-C during a training or a clustering: a child Python sends SIGINT to itself from a timer
thread while the call runs without a progress callback, so only the module's own check of the
signals can stop it. The child must end soon (a call that ignores the signal would run for
minutes), with KeyboardInterrupt out of the call, nothing written, and the module as good as
before."""

import os
import subprocess
import sys

import pytest

CHILD = r"""
import os, signal, sys, threading, time, traceback
import numpy as np
import vector_tools

table = vector_tools.read_vectors(sys.argv[1])
def small():
    return vector_tools.train_map(table.values[:60], table.labels[:60], epochs=10, seed=4).log
before = small()
many = np.random.default_rng(1).normal(size=(400000, 8)).astype(np.float32)
calls = {
    "train_map": lambda: vector_tools.train_map(table.values, table.labels, epochs=10**6, seed=1),
    "single_linkage": lambda: vector_tools.single_linkage(many),
}
threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT)).start()
start = time.monotonic()
try:
    calls[sys.argv[2]]()
    print("not interrupted")
except KeyboardInterrupt as interrupt:
    # Raised by the call itself, not by Python code before or after it.
    print("interrupted in", traceback.extract_tb(interrupt.__traceback__)[-1].line)
    print("after %.2f s" % (time.monotonic() - start), file=sys.stderr)
assert small() == before
print("the same afterwards")
"""


@pytest.mark.parametrize("call", ["train_map", "single_linkage"])
def test_ctrl_c_stops_the_call(tmp_path, call):
    examples = os.environ["VECTOR_TOOLS_EXAMPLES"]
    script, work = tmp_path / "child.py", tmp_path / "work"
    script.write_text(CHILD)
    work.mkdir()
    # A hang guard, no measure of speed: unstopped, either call runs for many minutes.
    child = subprocess.run([sys.executable, script, examples + "/digits.vec", call],
                           cwd=work, capture_output=True, text=True, timeout=240)
    assert child.returncode == 0, child.stderr
    lines = child.stdout.splitlines()
    assert lines[0].startswith("interrupted in ") and "vector_tools." + call in lines[0], lines
    assert lines[1] == "the same afterwards"
    print(call, child.stderr)
    assert list(work.iterdir()) == []

"""save() and mapgen on one base name: while mapgen writes it, save() is refused with OSError and
touches none of its files, whatever the base's log is (a link to /dev/null among them)."""

import os
import subprocess

import numpy as np
import pytest

import vector_tools
from conftest import program, run

# Enough vectors that mapgen's line of dots, one a link of its tree, outlasts the pipe it goes to.
ROWS = np.array([[i % 37, i // 37] for i in range(4700)], dtype=np.float32)
VECTOR_FILE = "2\n" + "".join(f"v{i}\n{x:g}\n{y:g}\n" for i, (x, y) in enumerate(ROWS))
TRAINED = vector_tools.train_map(ROWS[:20], [f"v{i}" for i in range(20)], epochs=1, seed=1)


def held_mapgen(folder):
    """mapgen on base "out" in folder, held where it writes its line of dots."""
    run = subprocess.Popen(
        [program("mapgen"), "-i", "in.vec", "-o", "out", "-e", "0", "-m", "10"],
        cwd=folder, env=dict(os.environ, MAPGEN_SEED="3"), stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
    )
    seen = b""
    while b"Creating minimal spanning tree" not in seen:
        byte = run.stdout.read(1)
        assert byte, "mapgen ended before its tree"
        seen += byte
    return run


@pytest.mark.parametrize("log_to_null", [False, True], ids=["a log of its own", "log to /dev/null"])
def test_save_beside_mapgen_is_refused(tmp_path, log_to_null):
    alone = tmp_path / "alone"
    alone.mkdir()
    (alone / "in.vec").write_text(VECTOR_FILE)
    run("mapgen", ["-i", "in.vec", "-o", "out", "-e", "0", "-m", "10"], alone,
        env={"MAPGEN_SEED": "3"})
    tmp_path = tmp_path / "beside"
    tmp_path.mkdir()
    (tmp_path / "in.vec").write_text(VECTOR_FILE)
    if log_to_null:
        os.symlink("/dev/null", tmp_path / "out.log")
    held = held_mapgen(tmp_path)
    try:
        with pytest.raises(OSError, match='Base name ".*out" is in use by another run'):
            TRAINED.save(tmp_path / "out")
    finally:
        held.stdout.read()
        status = held.wait()
    assert status in (0, 2)
    for extension in (".map", ".dif", ".ps", ".spn", ".top"):
        name = "out" + extension
        assert (tmp_path / name).read_bytes() == (alone / name).read_bytes(), name
    assert os.path.islink(tmp_path / "out.log") == log_to_null
    # Once mapgen is done the base is free again.
    TRAINED.save(tmp_path / "out")
    assert sorted(p.name for p in tmp_path.iterdir() if p.name.startswith(".")) == []

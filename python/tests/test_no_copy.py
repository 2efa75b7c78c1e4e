"""Values as float32 C-contiguous arrays are used where they lie; other arrays (unaligned ones
and those of the other byte order among them) are converted once. numpy reports its allocations to tracemalloc, so a copy of the input shows in the peak."""

import tracemalloc

import numpy as np
import pytest

import vector_tools
from conftest import random_table

SMALL = vector_tools.train_map(*random_table(1, 20, 16), epochs=3, seed=1)
ROWS = np.random.default_rng(2).normal(size=(200000, 16)).astype(np.float32)


def peak_while(call):
    tracemalloc.start()
    try:
        call()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()


def unaligned(rows):
    """The rows in a buffer at an odd address, where no float may be read directly."""
    buffer = bytearray(rows.nbytes + 1)
    values = np.frombuffer(memoryview(buffer)[1:], dtype=np.float32).reshape(rows.shape)
    values[...] = rows
    assert not values.flags["ALIGNED"]
    return values


# (what, the values given, whether a copy is made)
INPUTS = [
    ("float32 C-contiguous", ROWS, False),
    ("read-only float32", np.frombuffer(ROWS.tobytes(), np.float32).reshape(ROWS.shape), False),
    ("float64", ROWS.astype(np.float64), True),
    ("float32 Fortran order", np.asfortranarray(ROWS), True),
    ("float32, every other column", np.repeat(ROWS, 2, axis=1)[:, ::2], True),
    ("float32 at an odd address", unaligned(ROWS), True),
    ("float32 of the other byte order", ROWS.astype(ROWS.dtype.newbyteorder()), True),
]


@pytest.mark.parametrize("what,values,copied", INPUTS, ids=[i[0] for i in INPUTS])
def test_only_what_is_not_float32_rows_is_copied(what, values, copied):
    expected = SMALL.winners(ROWS)
    found = []
    peak = peak_while(lambda: found.append(SMALL.winners(values)))
    np.testing.assert_array_equal(found[0], expected)
    if copied:
        assert peak >= ROWS.nbytes
    else:
        # The winners themselves (two int32 a row) are all that numpy allocates.
        assert peak < ROWS.nbytes / 4

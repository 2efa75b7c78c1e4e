from vector_tools._core import __doc__  # the overview of the calls
from vector_tools._core import (
    TrainedMap,
    VectorTable,
    chart,
    load_map,
    read_vectors,
    shades,
    single_linkage,
    train_map,
    tree_picture,
    vector_picture,
)

__all__ = [
    "TrainedMap",
    "VectorTable",
    "chart",
    "load_map",
    "read_vectors",
    "shades",
    "single_linkage",
    "train_map",
    "tree_picture",
    "vector_picture",
]

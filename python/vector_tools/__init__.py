"""The vector tools' computations, called from Python: the same code and the same bytes as the
programs mapgen, mapview, clusterview, vecview and vecps. See help(vector_tools._core) for the
overview and help() of each function."""

from vector_tools._core import (
    TrainedMap,
    VectorTable,
    chart,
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
    "read_vectors",
    "shades",
    "single_linkage",
    "train_map",
    "tree_picture",
    "vector_picture",
]

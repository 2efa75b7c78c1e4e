#!/usr/bin/python3
"""Single linkage of a vector file by a peer library, for the scale benchmark.

usage: single_linkage.py fastcluster|scipy FILE

Reads the vector file (the vector length, then per vector a label line and one value line per
component; blank lines and '#' lines skipped), clusters the vectors by single linkage on the
Euclidean distance and prints the seconds the clustering took. fastcluster runs its routine
for vectors (memory in proportion to the number of vectors), SciPy its linkage over the
condensed distance matrix.
"""
import sys
import time

import numpy


def read_vectors(name):
    with open(name) as f:
        lines = [l.strip() for l in f]
    lines = [l for l in lines if l and not l.startswith('#')]
    length = int(lines[0])
    step = length + 1
    count = (len(lines) - 1) // step
    values = numpy.empty((count, length), dtype=numpy.float64)
    for v in range(count):
        base = 1 + v * step + 1
        values[v] = [float(x) for x in lines[base:base + length]]
    return values


def main():
    method, name = sys.argv[1], sys.argv[2]
    values = read_vectors(name)
    start = time.perf_counter()
    if method == 'fastcluster':
        import fastcluster
        fastcluster.linkage_vector(values, method='single', metric='euclidean')
    else:
        from scipy.cluster.hierarchy import linkage
        linkage(values, method='single', metric='euclidean')
    print('%.3f' % (time.perf_counter() - start))


if __name__ == '__main__':
    main()

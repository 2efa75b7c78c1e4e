#!/usr/bin/env bash
# csv2vec on a wide table: a header and ROWS rows of COLUMNS numbers, so that the choice of the
# columns, which looks at every column a few times, shows in the time. Prints the machine and
# the time of each of RUNS conversions.
#   bench/csv2vec_columns.sh [BUILD_DIR [COLUMNS [ROWS [RUNS]]]]
#     default build/release, 200000 columns, 3 rows, 3 runs; run from the project folder
set -euo pipefail
build=${1:-build/release}
columns=${2:-200000}
rows=${3:-3}
runs=${4:-3}
if [ ! -x "$build/csv2vec/csv2vec" ]; then
  echo "$build/csv2vec/csv2vec is missing: build the project first" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
awk -v columns="$columns" -v rows="$rows" 'BEGIN {
  srand(1)
  for (c = 1; c <= columns; c++) printf "%sc%d", (c > 1 ? "," : ""), c
  print ""
  for (r = 1; r <= rows; r++) {
    for (c = 1; c <= columns; c++) printf "%s%.4f", (c > 1 ? "," : ""), rand()
    print ""
  }
}' >"$work/wide.csv"
for ((run = 0; run < runs; run++)); do
  start=$EPOCHREALTIME
  "$build/csv2vec/csv2vec" -i "$work/wide.csv" -o "$work/wide.vec"
  awk -v start="$start" -v end="$EPOCHREALTIME" -v columns="$columns" \
    'BEGIN { printf "%d columns: %.3f s\n", columns, end - start }'
done

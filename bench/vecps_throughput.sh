#!/usr/bin/env bash
# Throughput of vecps on a large vector file (200 000 vectors of 50 values, about 100 MB),
# beside that of `wc -l` on the same file, in one run. Both read the file from the page cache;
# each is run five times and its fastest run counts. vecps's time is the whole run: both
# passes, the page written to /dev/null. vecps takes a file this large with a thread for each
# of the machine's processors; the report names how many.
#   bench/vecps_throughput.sh            builds in build/release (BUILD_DIR= for another)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/release}
cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target vecps make_vector_file >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/bench.vec"
"$build_dir/bench/make_vector_file" "$file"
cat "$file" >/dev/null  # into the page cache
bytes=$(stat -c %s "$file")

# Fastest of five runs of the command, in seconds.
fastest() {
  local best="" start end
  for _ in 1 2 3 4 5; do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}

vecps_seconds=$(fastest "$build_dir/vecps/vecps" -i "$file")
wc_seconds=$(fastest wc -l "$file")
threads=$(getconf _NPROCESSORS_ONLN)
awk -v bytes="$bytes" -v v="$vecps_seconds" -v w="$wc_seconds" -v t="$threads" 'BEGIN {
  vecps = bytes / 1e6 / v; wc = bytes / 1e6 / w
  printf "file:   %.1f MB\n", bytes / 1e6
  printf "vecps:  %8.1f MB/s  (%.3f s, %d threads)\n", vecps, v, t
  printf "wc -l:  %8.1f MB/s  (%.3f s)\n", wc, w
  printf "ratio:  %.3f (vecps / wc -l; target at least 0.25)\n", vecps / wc
}'

#!/usr/bin/env bash
# mapreport's targets: the page of the digits on the default 60 by 60 map, and of 50 000
# vectors of 20 values on a 200 by 200 map. For each: the seconds to write the page (median of
# RUNS runs, default 3, on the first processor the process may use, with taskset), its size,
# and in headless Chromium the time to the first paint and to answer a hover. Prints the machine
# and its load first.
#   bench/report.sh [BUILD_DIR]   default build/test-release; run from the project folder
set -euo pipefail
build=${1:-build/test-release}
for tool in mapgen/mapgen mapreport/mapreport bench/make_blobs bench/report_timing; do
  if [ ! -x "$build/$tool" ]; then
    echo "$build/$tool is missing: build the test-release preset first" >&2
    exit 1
  fi
done
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpu=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')
echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# The median of the elapsed seconds of runs of "$@" on one processor.
median_seconds() {
  local times=() i start end
  for ((i = 0; i < runs; ++i)); do
    start=$(date +%s.%N)
    taskset -c "$cpu" "$@" >/dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

report() {
  local name=$1 vec=$2 base=$3
  local seconds
  seconds=$(median_seconds "$build/mapreport/mapreport" -i "$vec" -m "$base" -o "$work/$name.html")
  printf '%-28s written in %6.2f s, %9d bytes; ' "$name" "$seconds" \
    "$(stat -c %s "$work/$name.html")"
  "$build/bench/report_timing" "$work/$name.html"
}

train() {
  local status=0
  MAPGEN_SEED=1 "$build/mapgen/mapgen" -q "$@" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then exit "$status"; fi
}

train -i examples/digits.vec -o "$work/digits"
report "digits, 60 x 60" examples/digits.vec "$work/digits"
"$build/bench/make_blobs" "$work/blobs.vec" blobs 50000 20
# Three epochs: the page's cost does not depend on how long the map was trained.
train -e 3 -m 200 -s 200 -i "$work/blobs.vec" -o "$work/blobs"
report "50 000 x 20, 200 x 200" "$work/blobs.vec" "$work/blobs"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

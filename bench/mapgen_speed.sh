#!/usr/bin/env bash
# Whole-process times of mapgen on examples/digits.vec (1797 vectors of 64 values):
#   default run    MAPGEN_SEED=1 mapgen -q: the map grows to 60 x 60 over 100 epochs
#   fixed 30 x 30  the same with -m 30, and mapgen_bench's training of that map in nanoseconds
#                  per vector, cell and component
# both on one processor and on all that this script may use, then a table of the default run
# on 1, 2, 4, 8 and all of them. Every time is the median of RUNS runs (default 5), pinned with
# taskset to the first processors this script may use. The machine comes first.
#   bench/mapgen_speed.sh            builds in build/test-release (BUILD_DIR= for another)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/test-release}
runs=${RUNS:-5}
cmake --preset test-release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target mapgen mapgen_bench >/dev/null
mapgen=$build_dir/mapgen/mapgen
input=examples/digits.vec

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The processors this script may use, in order.
read -r -a processors <<<"$(awk '/^Cpus_allowed_list/ { print $2 }' /proc/self/status |
  tr ',' '\n' | awk -F- '{ last = NF > 1 ? $2 : $1; for (c = $1; c <= last; c++) printf "%d ", c }')"
all=${#processors[@]}

# The first n of them, as taskset takes them.
first_processors() {
  local IFS=,
  echo "${processors[*]:0:$1}"
}

# Median of RUNS runs of mapgen on the first n processors, in seconds; mapgen ends with 2 when
# two vectors share a cell, which counts as success.
median_seconds() {
  local n=$1 times=$work/times
  shift
  : >"$times"
  for _ in $(seq "$runs"); do
    local start end status=0
    start=$(date +%s.%N)
    taskset -c "$(first_processors "$n")" env MAPGEN_SEED=1 "$mapgen" -q -i "$input" \
      -o "$work/run" "$@" >/dev/null 2>&1 || status=$?
    end=$(date +%s.%N)
    if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
      echo "mapgen failed with status $status" >&2
      exit 1
    fi
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }' >>"$times"
  done
  sort -n "$times" | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
features=$(grep -o -w -E 'avx2|fma|avx512f' /proc/cpuinfo | sort -u | tr '\n' ' ')
echo "machine: $model, $all processors for this script, features: ${features:-none}"
taskset -c "${processors[0]}" "$build_dir/bench/mapgen_bench" "$input" | sed 's/^/mapgen_bench: /'
echo "medians of $runs whole-process runs (seconds), MAPGEN_SEED=1 mapgen -q -i $input:"
printf '  %-28s %8s %8s\n' run "1 proc" "$all procs"
for options in "" "-m 30"; do
  # shellcheck disable=SC2086 # the options are separate words
  one=$(median_seconds 1 $options)
  # shellcheck disable=SC2086
  many=$(median_seconds "$all" $options)
  printf '  %-28s %8s %8s\n' "${options:-default (60 x 60)}" "$one" "$many"
done
echo "the default run on n processors:"
printf '  %6s %8s %8s\n' n seconds speed-up
counts=()
for n in 1 2 4 8; do
  if [ "$n" -lt "$all" ]; then counts+=("$n"); fi
done
counts+=("$all")
base=""
for n in "${counts[@]}"; do
  seconds=$(median_seconds "$n")
  base=${base:-$seconds}
  printf '  %6s %8s %8.2f\n' "$n" "$seconds" "$(awk -v b="$base" -v s="$seconds" 'BEGIN { print b / s }')"
done

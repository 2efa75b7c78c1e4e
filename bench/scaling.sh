#!/usr/bin/env bash
# Whole-process times of four runs on 1, 2, 4, 8 and all the processors this script may use,
# pinned with taskset to the first n of them:
#   digits 60x60   MAPGEN_SEED=1 mapgen -q -i examples/digits.vec (1797 vectors of 64 values;
#                  the map grows to 60 x 60 over 100 epochs)
#   digits 30x30   the same with -m 30
#   mapgen -e 0    MAPGEN_SEED=1 mapgen -q -e 0 on 50 000 vectors of 20 values (make_blobs):
#                  the output stage's winner searches and spanning tree
#   clusterview    clusterview on the same vectors, the picture written through BGI_PNG
# Each time is the median of RUNS runs (default 3), with the slowest and fastest run and the
# speed-up over one processor. The machine, the distance loop of mapgen_bench's one-thread
# training and the load average before and after come with the table.
#   bench/scaling.sh            builds in build/test-release (BUILD_DIR= for another build)
#   JOBS="digits 30x30" bench/scaling.sh    only the runs named (default: all four)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/test-release}
runs=${RUNS:-3}
jobs=${JOBS:-digits 60x60,digits 30x30,mapgen -e 0,clusterview}
cmake --preset test-release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target mapgen clusterview mapgen_bench make_blobs >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build_dir/bench/make_blobs" "$work/blobs.vec" blobs 50000 20

# The processors this script may use, in order.
read -r -a processors <<<"$(awk '/^Cpus_allowed_list/ { print $2 }' /proc/self/status |
  tr ',' '\n' | awk -F- '{ last = NF > 1 ? $2 : $1; for (c = $1; c <= last; c++) printf "%d ", c }')"
all=${#processors[@]}
counts=()
for n in 1 2 4 8; do
  if [ "$n" -lt "$all" ]; then counts+=("$n"); fi
done
counts+=("$all")

# The first n of them, as taskset takes them.
first_processors() {
  local IFS=,
  echo "${processors[*]:0:$1}"
}

# The command line of a run, without the pinning.
run_command() {
  case $1 in
    "digits 60x60") echo "$build_dir/mapgen/mapgen -q -i examples/digits.vec -o $work/run" ;;
    "digits 30x30") echo "$build_dir/mapgen/mapgen -q -i examples/digits.vec -o $work/run -m 30" ;;
    "mapgen -e 0") echo "$build_dir/mapgen/mapgen -q -e 0 -i $work/blobs.vec -o $work/run" ;;
    clusterview) echo "$build_dir/clusterview/clusterview $work/blobs.vec" ;;
    *)
      echo "unknown run: $1" >&2
      exit 1
      ;;
  esac
}

# "median slowest fastest" of RUNS runs on the first n processors, in seconds. mapgen ends
# with 2 when two vectors share a cell, which counts as success.
times_of() {
  local job=$1 n=$2 times=$work/times
  : >"$times"
  for _ in $(seq "$runs"); do
    local start end status=0
    start=$(date +%s.%N)
    # shellcheck disable=SC2046 # the command's words
    taskset -c "$(first_processors "$n")" env MAPGEN_SEED=1 BGI_PNG="$work/tree.png" \
      $(run_command "$job") >/dev/null 2>&1 || status=$?
    end=$(date +%s.%N)
    if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
      echo "$job failed with status $status" >&2
      exit 1
    fi
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }' >>"$times"
  done
  sort -n "$times" | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)], t[NR], t[1] }'
}

model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
features=$(grep -o -w -E 'avx2|fma|avx512f' /proc/cpuinfo | sort -u | tr '\n' ' ')
echo "machine: $model, $(nproc --all) processors, $all for this script, features: ${features:-none}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "${processors[0]}" "$build_dir/bench/mapgen_bench" examples/digits.vec |
  head -n 2 | sed 's/^/mapgen_bench: /'
echo "medians of $runs whole-process runs in seconds (slowest-fastest), speed-up over 1 processor:"
IFS=, read -r -a job_list <<<"$jobs"
for job in "${job_list[@]}"; do
  echo "  $job: $(run_command "$job" | sed "s|$work/||g; s|$build_dir/||")"
  printf '    %10s %8s %17s %8s\n' processors median range speed-up
  base=""
  for n in "${counts[@]}"; do
    read -r median slowest fastest <<<"$(times_of "$job" "$n")"
    base=${base:-$median}
    printf '    %10s %8s %17s %8.2f\n' "$n" "$median" "$slowest-$fastest" \
      "$(awk -v b="$base" -v s="$median" 'BEGIN { print b / s }')"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

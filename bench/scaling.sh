#!/usr/bin/env bash
# Whole-process times of the runs below on 1, 2, 4, 8 and all the processors this script may
# use, pinned with taskset to the first n of them:
#   digits 60x60   MAPGEN_SEED=1 mapgen -q -i examples/digits.vec (1797 vectors of 64 values;
#                  the map grows to 60 x 60 over 100 epochs)
#   digits 30x30   the same with -m 30
#   blobs 101x101  MAPGEN_SEED=1 mapgen -q on 20 000 vectors of 20 values (make_blobs): the
#                  map grows to 101 x 101
#   mapgen -e 0    MAPGEN_SEED=1 mapgen -q -e 0 on 50 000 vectors of 20 values (make_blobs):
#                  the output stage's winner searches and spanning tree
#   clusterview    clusterview on the same vectors, the picture written through BGI_PNG, beside
#                  the floor of its sums on one processor (plain_prim, a plain Prim tree)
# Each time is the median of RUNS runs (default 3), with the slowest and fastest run and the
# speed-up over one processor. Then the busy machine (BUSY=0 leaves it out): each run on all
# the processors beside one busy loop per processor, with the default team and pinned to one
# processor, in wall and processor seconds; and as many concurrent digits 60x60 runs as there
# are processors, with the default team and with VECTOR_TOOLS_THREADS=1. The machine, the
# distance loop of mapgen_bench's one-thread training and the load average before and after
# come with the tables.
#   bench/scaling.sh            builds in build/test-release (BUILD_DIR= for another build)
#   JOBS="digits 30x30" bench/scaling.sh    only the runs named (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/test-release}
runs=${RUNS:-3}
jobs=${JOBS:-digits 60x60,digits 30x30,blobs 101x101,mapgen -e 0,clusterview}
busy=${BUSY:-1}
cmake --preset test-release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target mapgen clusterview mapgen_bench make_blobs plain_prim >/dev/null

work=$(mktemp -d)
busy_loops=()
stop_busy_loops() {
  if [ ${#busy_loops[@]} -gt 0 ]; then kill "${busy_loops[@]}" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  busy_loops=()
}
trap 'stop_busy_loops; rm -rf "$work"' EXIT
"$build_dir/bench/make_blobs" "$work/blobs.vec" blobs 50000 20
"$build_dir/bench/make_blobs" "$work/blobs20k.vec" blobs 20000 20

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
    "blobs 101x101") echo "$build_dir/mapgen/mapgen -q -i $work/blobs20k.vec -o $work/run" ;;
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
if [[ ",$jobs," == *,clusterview,* ]]; then
  echo "  plain Prim tree on the same vectors, one processor (the floor of clusterview's sums):"
  taskset -c "${processors[0]}" "$build_dir/bench/plain_prim" "$work/blobs.vec" | sed 's/^/    /'
fi

# "wall user+system" seconds of one run of a command line (in words), with the environment's
# settings before it.
wall_and_processor() {
  local TIMEFORMAT='%R %U %S' times
  # shellcheck disable=SC2068 # the command's words
  times=$({ time env MAPGEN_SEED=1 BGI_PNG="$work/tree.png" "$@" >/dev/null 2>&1; } 2>&1 | tail -n 1)
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$times"
}

if [ "$busy" != 0 ]; then
  echo "busy machine: one busy loop per processor ($all), load average now $(cut -d' ' -f1-3 /proc/loadavg)"
  for _ in "${processors[@]}"; do
    taskset -c "$(first_processors "$all")" sh -c 'while :; do :; done' &
    busy_loops+=($!)
  done
  sleep 1
  printf '  %-16s %20s %20s %8s %8s\n' run "team wall/processor" "1 proc wall/proc." wall processor
  for job in "${job_list[@]}"; do
    # shellcheck disable=SC2046 # the command's words
    read -r team_wall team_cpu <<<"$(wall_and_processor taskset -c "$(first_processors "$all")" $(run_command "$job"))"
    # shellcheck disable=SC2046
    read -r one_wall one_cpu <<<"$(wall_and_processor taskset -c "${processors[0]}" $(run_command "$job"))"
    printf '  %-16s %9s/%-10s %9s/%-10s %8.2f %8.2f\n' "$job" "$team_wall" "$team_cpu" "$one_wall" \
      "$one_cpu" "$(awk -v a="$team_wall" -v b="$one_wall" 'BEGIN { print a / b }')" \
      "$(awk -v a="$team_cpu" -v b="$one_cpu" 'BEGIN { print a / b }')"
  done
  stop_busy_loops
  echo "  $all concurrent digits 60x60 runs, all finished after (seconds):"
  for setting in default 1; do
    start=$(date +%s.%N)
    for i in $(seq "$all"); do
      if [ "$setting" = default ]; then
        env MAPGEN_SEED=1 "$build_dir/mapgen/mapgen" -q -i examples/digits.vec -o "$work/concurrent$i" \
          >/dev/null 2>&1 &
      else
        env MAPGEN_SEED=1 VECTOR_TOOLS_THREADS=1 "$build_dir/mapgen/mapgen" -q -i examples/digits.vec \
          -o "$work/concurrent$i" >/dev/null 2>&1 &
      fi
    done
    wait
    end=$(date +%s.%N)
    label="the default team"
    if [ "$setting" = 1 ]; then label="VECTOR_TOOLS_THREADS=1"; fi
    printf '    %-26s %8.3f\n' "$label" "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')"
  done
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

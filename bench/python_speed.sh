#!/usr/bin/env bash
# train_map against the mapgen process on the default digits run: MAPGEN_SEED=1 mapgen -q
# -i examples/digits.vec -o base, and a Python process that does the same work through the
# module (read_vectors, train_map, save). RUNS pairs (default 9), the two in turn, each pinned
# with taskset to the same CPUS processors (default the first 4 that this script may use);
# medians of the whole processes' seconds, of the train_map call alone (timed inside Python),
# and their peak memory (GNU time's maximum resident set), beside the peaks of mapgen --version
# and of a Python that only imports the module, which are what each carries before any vector.
# The load average before and after tells how busy the machine was.
#   bench/python_speed.sh            builds in build/test-release (BUILD_DIR= for another)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/test-release}
runs=${RUNS:-9}
cmake --preset test-release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target mapgen vector_tools_python >/dev/null
mapgen=$build_dir/mapgen/mapgen
python=$(awk -F= '/^_Python3_EXECUTABLE:/ { print $2 }' "$build_dir/CMakeCache.txt")
input=examples/digits.vec
export PYTHONPATH=$build_dir/python

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

read -r -a processors <<<"$(awk '/^Cpus_allowed_list/ { print $2 }' /proc/self/status |
  tr ',' '\n' | awk -F- '{ last = NF > 1 ? $2 : $1; for (c = $1; c <= last; c++) printf "%d ", c }')"
count=${CPUS:-4}
[ "$count" -le "${#processors[@]}" ] || count=${#processors[@]}
cpus=$(IFS=,; echo "${processors[*]:0:$count}")

# "seconds peak-kB" of a command pinned to the processors; mapgen's 2 (a shared cell) is a
# success.
measure() {
  local status=0
  taskset -c "$cpus" /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
    echo "failed ($status): $* $(cat "$work/out")" >&2
    exit 1
  fi
  # GNU time notes a status other than 0 on a line of its own before the figures.
  tail -n 1 "$work/time"
}

module_run='
import sys, time
import vector_tools
table = vector_tools.read_vectors(sys.argv[1])
start = time.perf_counter()
trained = vector_tools.train_map(table.values, table.labels, seed=1)
print("%.3f" % (time.perf_counter() - start), file=sys.stderr)
trained.save(sys.argv[2], title=sys.argv[1])
'

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "machine: $model, $(nproc --all) processors, these $count pinned: $cpus"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$work/mapgen" && : >"$work/module" && : >"$work/call"
for run in $(seq "$runs"); do
  # The two in turn, the first of each pair alternating, so that a change of load hits both.
  for which in $([ $((run % 2)) -eq 1 ] && echo mapgen module || echo module mapgen); do
    if [ "$which" = mapgen ]; then
      MAPGEN_SEED=1 measure "$mapgen" -q -i "$input" -o "$work/p" >>"$work/mapgen"
    else
      measure "$python" -c "$module_run" "$input" "$work/m" >>"$work/module"
      tail -n 1 "$work/out" >>"$work/call"
    fi
  done
done
for extension in log map dif ps spn top; do
  cmp -s "$work/p.$extension" "$work/m.$extension" || { echo "the .$extension differ" >&2; exit 1; }
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
mapgen_s=$(awk '{ print $1 }' "$work/mapgen" | median)
module_s=$(awk '{ print $1 }' "$work/module" | median)
call_s=$(median <"$work/call")
printf 'medians of %d runs (seconds):\n' "$runs"
printf '  %-44s %7s\n' "mapgen process" "$mapgen_s" "Python process (read, train_map, save)" \
  "$module_s" "train_map call alone" "$call_s"
awk -v m="$mapgen_s" -v p="$module_s" -v c="$call_s" 'BEGIN {
  printf "  %-44s %7.3f\n  %-44s %7.3f\n", "Python process / mapgen process", p / m,
    "train_map call / mapgen process", c / m }'
version_kb=$(measure "$mapgen" --version | awk '{ print $2 }')
import_kb=$(measure "$python" -c 'import vector_tools' | awk '{ print $2 }')
mapgen_kb=$(awk '{ print $2 }' "$work/mapgen" | median)
module_kb=$(awk '{ print $2 }' "$work/module" | median)
input_kb=$("$python" -c 'import sys, vector_tools
t = vector_tools.read_vectors(sys.argv[1]); print(t.values.nbytes // 1024)' "$input")
echo "peak memory (kB, medians):"
printf '  %-44s %7s\n' "mapgen --version" "$version_kb" "mapgen run" "$mapgen_kb" \
  "Python importing vector_tools" "$import_kb" "Python run" "$module_kb" \
  "the input's values as float32" "$input_kb"
printf '  %-44s %7s\n' "mapgen run - mapgen --version" "$((mapgen_kb - version_kb))" \
  "Python run - Python importing" "$((module_kb - import_kb))"

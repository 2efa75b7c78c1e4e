#!/usr/bin/env bash
# The R package against the mapgen process on the default digits run: MAPGEN_SEED=1 mapgen -q
# -i examples/digits.vec -o base, and an R process that does the same work through the package
# (vt_read, vt_som, vt_save); then the same vectors on a 30 by 30 map, mapgen -m 30 beside
# R's kohonen package (som with somgrid(30, 30, "rectangular"), its default 100 presentations),
# when that is installed (r-cran-kohonen). RUNS rounds (default 5), the runs of a round in
# turn, each process pinned with taskset to one processor (CPU, default the first this script
# may use); medians of the elapsed and processor seconds of the whole processes and of the
# calls alone (timed inside R). The load average before and after tells how busy the machine
# was.
#   bench/r_speed.sh            mapgen from build/test-release (BUILD_DIR= for another); the
#                               package installed from r/ into a scratch library
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/test-release}
runs=${RUNS:-5}
cmake --preset test-release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target mapgen >/dev/null
mapgen=$build_dir/mapgen/mapgen
input=examples/digits.vec

work=$(mktemp -d)
trap 'rm -rf "$work"; (cd r && ./cleanup)' EXIT
mkdir "$work/library"
R CMD INSTALL -l "$work/library" r >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
export R_LIBS="$work/library"

cpu=${CPU:-$(awk '/^Cpus_allowed_list/ { print $2 }' /proc/self/status | cut -d, -f1 |
  cut -d- -f1)}

# One run: "elapsed processor" seconds of the whole process, then of the call where the R code
# prints them on its last line.
measure() {
  local status=0
  taskset -c "$cpu" /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >"$work/out" 2>&1 ||
    status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
    echo "failed ($status): $* $(cat "$work/out")" >&2
    exit 1
  fi
  tail -n 1 "$work/time" | awk '{ printf "%s %.2f", $1, $2 + $3 }'
}

package_run='
arguments <- commandArgs(TRUE)
library(vectortools)
x <- vt_read(arguments[1])
time <- system.time(map <- vt_som(x, seed = 1))
vt_save(map, arguments[2], title = arguments[1])
cat(time[["elapsed"]], time[["user.self"]] + time[["sys.self"]], "\n")
'
kohonen_run='
arguments <- commandArgs(TRUE)
library(vectortools)
x <- vt_read(arguments[1])
set.seed(1)
grid <- kohonen::somgrid(30, 30, "rectangular")
time <- system.time(kohonen::som(x, grid = grid))
cat(time[["elapsed"]], time[["user.self"]] + time[["sys.self"]], "\n")
'
with_kohonen=$(Rscript -e 'cat(requireNamespace("kohonen", quietly = TRUE))')

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "machine: $model, $(nproc --all) processors, processor $cpu pinned"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  MAPGEN_SEED=1 measure "$mapgen" -q -i "$input" -o "$work/p" >>"$work/mapgen"
  echo >>"$work/mapgen"
  measure Rscript -e "$package_run" "$input" "$work/r" >>"$work/package"
  echo " $(tail -n 1 "$work/out")" >>"$work/package"
  MAPGEN_SEED=1 measure "$mapgen" -q -m 30 -i "$input" -o "$work/q" >>"$work/mapgen30"
  echo >>"$work/mapgen30"
  if [ "$with_kohonen" = TRUE ]; then
    measure Rscript -e "$kohonen_run" "$input" >>"$work/kohonen"
    echo " $(tail -n 1 "$work/out")" >>"$work/kohonen"
  fi
done
for extension in log map dif ps spn top; do
  cmp -s "$work/p.$extension" "$work/r.$extension" || { echo "the .$extension differ" >&2; exit 1; }
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
column() { awk -v c="$2" '{ print $c }' "$work/$1" | median; }
printf 'medians of %d runs (seconds)                    elapsed  processor\n' "$runs"
row() { printf '  %-44s %7s %10s\n' "$1" "$2" "$3"; }
row "mapgen process, digits" "$(column mapgen 1)" "$(column mapgen 2)"
row "R process (vt_read, vt_som, vt_save)" "$(column package 1)" "$(column package 2)"
row "vt_som call alone" "$(column package 3)" "$(column package 4)"
awk -v m="$(column mapgen 1)" -v c="$(column package 3)" \
  'BEGIN { printf "  %-44s %7.3f\n", "vt_som call / mapgen process", c / m }'
row "mapgen -m 30 process, digits" "$(column mapgen30 1)" "$(column mapgen30 2)"
if [ "$with_kohonen" = TRUE ]; then
  row "kohonen som(), 30 x 30, call alone" "$(column kohonen 3)" "$(column kohonen 4)"
  awk -v m="$(column mapgen30 2)" -v k="$(column kohonen 4)" \
    'BEGIN { printf "  %-44s %18.1f\n", "kohonen call / mapgen -m 30 (processor)", k / m }'
else
  echo "  (kohonen is not installed: r-cran-kohonen)"
fi

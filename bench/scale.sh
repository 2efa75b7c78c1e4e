#!/bin/sh
# The scale benchmark: time and peak memory of mapgen's output stage (mapgen -e 0 -q), of
# clusterview (picture written through BGI_PNG), of the straightforward searches they ran
# before, and of the single linkage of fastcluster and SciPy, on blob-like vectors of 20 values
# (N = 2000, 5000, 10000) and on a tie-heavy set (5000 vectors of 13 values 0 or 1). All files
# are made with a fixed seed. Prints one table.
#   bench/scale.sh [BUILD_DIR]     default build/test-release; run from the project folder
# PLAIN_LIMIT (default 2000) is the largest N for which the straightforward searches run.
# Needs GNU time (/usr/bin/time). The peers need Debian's python3-fastcluster and
# python3-scipy (apt-get install python3-fastcluster python3-scipy); this script installs
# nothing and leaves out what is missing.
set -eu

build=${1:-build/test-release}
for program in mapgen/mapgen clusterview/clusterview bench/make_blobs bench/plain_searches; do
  if [ ! -x "$build/$program" ]; then
    echo "$build/$program is missing: build the project first (cmake --build $build)" >&2
    exit 1
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "GNU time (/usr/bin/time) is missing: apt-get install time" >&2
  exit 1
fi

python=
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import numpy' 2>/dev/null; then
    python=$candidate
    break
  fi
done
have_peer() {
  [ -n "$python" ] && "$python" -c "import $1" 2>/dev/null
}
missing=
have_peer fastcluster || missing="$missing python3-fastcluster"
have_peer scipy || missing="$missing python3-scipy"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure LOG COMMAND...: "seconds peak-MB" of the command, or "failed". mapgen ends with 2
# when two vectors share a cell, which counts as success.
measure() {
  log=$1
  shift
  status=0
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$log" 2>&1 || status=$?
  if [ $status -eq 0 ] || [ $status -eq 2 ]; then
    tail -n 1 "$work/time" | awk '{ printf "%7.2f s %7.1f MB", $1, $2 / 1024 }'
  else
    printf '%19s' "failed ($status)"
  fi
}

# Straightforward searches: about N^3 steps; 12 to 24 s at N = 2000, so beyond a minute
# from N = 5000 on.
plain_limit=${PLAIN_LIMIT:-2000}

printf '%-12s %6s | %-19s | %-19s | %-19s | %-19s | %-19s | %-9s | %-19s\n' set N \
  'mapgen -e 0 -q' clusterview 'plain tree' 'plain clustering' fastcluster 'its link' SciPy
for set in blobs:2000:20 blobs:5000:20 blobs:10000:20 binary:5000:13; do
  kind=${set%%:*}
  rest=${set#*:}
  count=${rest%%:*}
  length=${rest#*:}
  file="$work/$kind-$count.vec"
  "$build/bench/make_blobs" "$file" "$kind" "$count" "$length"
  mapgen=$(measure "$work/mapgen.out" "$build/mapgen/mapgen" -i "$file" -o "$work/map" -e 0 -q)
  cluster=$(BGI_PNG="$work/tree.png" measure "$work/cluster.out" \
    "$build/clusterview/clusterview" "$file")
  if [ "$count" -le $plain_limit ]; then
    plain_tree=$(measure "$work/plain.out" "$build/bench/plain_searches" tree "$file")
    plain_cluster=$(measure "$work/plain.out" "$build/bench/plain_searches" cluster "$file")
  else
    plain_tree=$(printf '%19s' "skipped: N > $plain_limit")
    plain_cluster=$plain_tree
  fi
  if have_peer fastcluster; then
    fast=$(measure "$work/peer.out" "$python" bench/single_linkage.py fastcluster "$file")
    inner=$(printf '%7.2f s' "$(tail -n 1 "$work/peer.out")")
  else
    fast=$(printf '%19s' 'not installed')
    inner=$(printf '%9s' '-')
  fi
  if have_peer scipy; then
    scipy=$(measure "$work/peer.out" "$python" bench/single_linkage.py scipy "$file")
  else
    scipy=$(printf '%19s' 'not installed')
  fi
  printf '%-12s %6s | %s | %s | %s | %s | %s | %s | %s\n' "$kind L=$length" "$count" \
    "$mapgen" "$cluster" "$plain_tree" "$plain_cluster" "$fast" "$inner" "$scipy"
done
echo "Times are wall-clock seconds of the whole process (reading the file included), memory"
echo "the peak resident set; 'its link' is the time of fastcluster's linkage_vector call alone."
echo "plain tree and plain clustering: the straightforward searches over the full matrix"
echo "(bench/plain_searches). mapgen and clusterview use up to $(nproc) threads."
if [ -n "$missing" ]; then
  echo "Missing peers:$missing (apt-get install$missing)"
fi

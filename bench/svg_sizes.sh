#!/usr/bin/env bash
# The sizes of the screen programs' pictures of the three examples on the VGA screen: mapview on
# the map that MAPGEN_SEED=1 mapgen trains, clusterview and vecview on the vector file, each as
# SVG (BGI_SVG) and PNG (BGI_PNG) of the same run. Prints one table in bytes, "refused" where
# the program draws no picture (vecview has no room for the 1797 digits); with an OUT_DIR the
# pictures stay there.
#   bench/svg_sizes.sh [BUILD_DIR [OUT_DIR]]   default build/release; run from the project folder
set -euo pipefail
build=${1:-build/release}
for program in mapgen mapview clusterview vecview; do
  if [ ! -x "$build/$program/$program" ]; then
    echo "$build/$program/$program is missing: build the project first" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${2:-$work}
mkdir -p "$out"

# One picture: the program's run with both back ends, its output thrown away; its row of the
# table.
picture() {
  local name=$1
  shift
  if env -u BGI_ADAPTER BGI_PNG="$out/$name.png" BGI_SVG="$out/$name.svg" "$@" >/dev/null 2>&1
  then
    printf '%-20s %10d %10d\n' "$name" "$(stat -c %s "$out/$name.svg")" \
      "$(stat -c %s "$out/$name.png")"
  else
    printf '%-20s %10s %10s\n' "$name" refused refused
  fi
}

printf '%-20s %10s %10s\n' picture svg png
for example in animals iris digits; do
  status=0
  MAPGEN_SEED=1 "$build/mapgen/mapgen" -q -i "examples/$example.vec" -o "$work/$example" ||
    status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then exit "$status"; fi
  picture "mapview-$example" "$build/mapview/mapview" "$work/$example"
  picture "clusterview-$example" "$build/clusterview/clusterview" "examples/$example.vec"
  picture "vecview-$example" "$build/vecview/vecview" -i "examples/$example.vec"
done

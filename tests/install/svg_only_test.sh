#!/usr/bin/env bash
# The build without the window and the PNG back ends, for a system without SDL2 and libpng (a
# WebAssembly build among them): it links neither, draws the same SVG pictures, and reports a
# PNG asked for as not supported.
#   svg_only_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
cmake -S "$source_dir" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBGI_WINDOW=OFF -DBGI_PNG=OFF -DWARNINGS_AS_ERRORS=ON >"$scratch/log" ||
  { cat "$scratch/log"; exit 1; }
cmake --build "$scratch/build" --target vecview >"$scratch/log" || { cat "$scratch/log"; exit 1; }
! grep -q "^PNG_LIBRARY" "$scratch/build/CMakeCache.txt" || fail "the build looked for libpng"
vecview=$scratch/build/vecview/vecview
! ldd "$vecview" | grep -qi png || fail "vecview links libpng: $(ldd "$vecview")"

animals=$source_dir/examples/animals.vec
BGI_SVG="$scratch/svg-only.svg" "$vecview" -i "$animals" 2>/dev/null
BGI_SVG="$scratch/full.svg" "$build/vecview/vecview" -i "$animals" 2>/dev/null
cmp -s "$scratch/svg-only.svg" "$scratch/full.svg" || fail "the drawings of the two builds differ"

status=0
BGI_PNG="$scratch/picture.png" "$vecview" -i "$animals" 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] || fail "a PNG without the back end: status $status"
grep -q "the picture cannot be written to $scratch/picture.png: Operation not supported" \
  "$scratch/err" || fail "a PNG without the back end: $(cat "$scratch/err")"
[ ! -e "$scratch/picture.png" ] || fail "a PNG without the back end left a file"
echo "Build without the window and PNG back ends checked"

#!/usr/bin/env bash
# The build without the window back end, for servers without SDL2: it links no SDL2, draws the
# same pictures through BGI_PNG, and refuses a window with a reason.
#   png_only_test.sh SOURCE_DIR BUILD_DIR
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
  -DBGI_WINDOW=OFF -DWARNINGS_AS_ERRORS=ON >"$scratch/log" || { cat "$scratch/log"; exit 1; }
cmake --build "$scratch/build" --target vecview >"$scratch/log" || { cat "$scratch/log"; exit 1; }
! grep -q "^SDL2_DIR" "$scratch/build/CMakeCache.txt" || fail "the build looked for SDL2"
vecview=$scratch/build/vecview/vecview
! ldd "$vecview" | grep -qi sdl || fail "vecview links SDL2: $(ldd "$vecview")"

animals=$source_dir/examples/animals.vec
BGI_PNG="$scratch/png-only.png" "$vecview" -i "$animals" 2>/dev/null
BGI_PNG="$scratch/window.png" "$build/vecview/vecview" -i "$animals" 2>/dev/null
cmp -s "$scratch/png-only.png" "$scratch/window.png" || fail "the pictures of the two builds differ"

status=0
env -u BGI_PNG DISPLAY=:0 "$vecview" -i "$animals" 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] || fail "a window without the back end: status $status"
grep -q "Graphics hardware not detected (this build shows no window; BGI_PNG=FILE.png" \
  "$scratch/err" || fail "a window without the back end: $(cat "$scratch/err")"
echo "Build without the window back end checked"

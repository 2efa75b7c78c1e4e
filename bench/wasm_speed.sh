#!/usr/bin/env bash
# The WebAssembly build beside the native program: mapgen's default run on the digits and on
# iris, natively on one processor and as WebAssembly under node (the engine of Chromium, so the
# page's training takes about as long), the same seed, the same files. Prints the machine, each
# time (best of the runs) and the ratio; the size of the page.
#   bench/wasm_speed.sh [NATIVE_BUILD [WASM_BUILD [RUNS]]]   (build/test-release, build/wasm, 3)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/test-release}/mapgen/mapgen
wasm=${2:-build/wasm}
runs=${3:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) processors," \
  "load $(cut -d' ' -f1-3 /proc/loadavg); native on processor $cpu; node $(node --version)"
best() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(echo "$start $end ${best:-1e9}" | awk '{t = $2 - $1; print (t < $3 ? t : $3)}')
  done
  echo "$best"
}
for example in digits iris; do
  cp "examples/$example.vec" "$scratch/"
  cd "$scratch"
  one=$(MAPGEN_SEED=1 best taskset -c "$cpu" "$OLDPWD/$native" -q -i "$example.vec" -o native || true)
  web=$(MAPGEN_SEED=1 best node "$OLDPWD/$wasm/mapgen/mapgen.js" -q -i "$example.vec" -o web || true)
  for file in map dif spn top ps log; do
    cmp -s "native.$file" "web.$file" || echo "$example: the .$file files differ" >&2
  done
  cd "$OLDPWD"
  echo "$example: native $one s, WebAssembly $web s, ratio $(echo "$web $one" | awk '{printf "%.1f", $1 / $2}')"
done
echo "page: $(stat -c %s "$wasm/wasm/vector-tools.html") bytes"

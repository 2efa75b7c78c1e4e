#!/usr/bin/env bash
# What the syncs of the committed files cost: the default mapgen run on the digits (its six
# files synced with their folder), and a loop of clusterview pictures (BGI_PNG), each picture
# file synced before its rename and its folder after. Run it on the build before and after a
# change to compare; the files go to FOLDER, which must be on a real disk (on tmpfs a sync costs
# nothing). Prints the machine, then the median of RUNS digits runs and the time of the loop.
#   bench/sync_cost.sh [BUILD_DIR [PICTURES [FOLDER [RUNS]]]]
#     default build/release, 10000 pictures, a fresh folder in the build folder, 5 runs;
#     run from the project folder
set -euo pipefail
build=${1:-build/release}
pictures=${2:-10000}
runs=${4:-5}
for program in mapgen clusterview; do
  if [ ! -x "$build/$program/$program" ]; then
    echo "$build/$program/$program is missing: build the project first" >&2
    exit 1
  fi
done
work=$(mktemp -d "${3:-$build}/sync_cost.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "folder: $work ($(df -T "$work" | awk 'NR == 2 { print $2 }'))"

seconds() {
  local start=$EPOCHREALTIME
  "$@"
  awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { printf "%.3f", end - start }'
}

digits_run() {
  local status=0
  MAPGEN_SEED=1 "$build/mapgen/mapgen" -q -i examples/digits.vec -o "$work/digits" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 2 ]
}

picture_loop() {
  for ((i = 0; i < pictures; i++)); do
    env -u BGI_ADAPTER BGI_PNG="$work/picture$((i % 100)).png" \
      "$build/clusterview/clusterview" examples/animals.vec >/dev/null
  done
}

times=()
for ((run = 0; run < runs; run++)); do times+=("$(seconds digits_run)"); done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
printf 'digits, default run: median %.3f s of %d (%s)\n' "$median" "$runs" "${times[*]}"
printf '%d pictures: %.1f s\n' "$pictures" "$(seconds picture_loop)"

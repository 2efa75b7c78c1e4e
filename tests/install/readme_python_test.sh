#!/usr/bin/env bash
# The README's notebook example, run as a script as written (matplotlib drawing off screen) in a
# copy of the folders it uses, with the build's module: what it prints is what its comments
# say, and the files it saves are mapgen's.
#   readme_python_test.sh SOURCE_DIR BUILD_DIR PYTHON
set -euo pipefail
source_dir=$1
build=$2
python=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# The python block of the Python section.
block=$(awk '/^## Python$/ { found = 1; next }
             found && /^```python$/ { started = 1; next }
             started && /^```$/ { exit }
             started { print }' "$source_dir/README.md")
[ -n "$block" ] || fail "README.md has no Python example"
clone=$scratch/clone
mkdir -p "$clone"
cp -r "$source_dir/examples" "$clone/"
(cd "$clone" && PYTHONPATH=$build/python MPLBACKEND=Agg MPLCONFIGDIR=$scratch/matplotlib \
  "$python" -c "$block" >"$scratch/out" 2>"$scratch/err") ||
  fail "the Python example of README.md failed: $(cat "$scratch/err")"
# Each print whose line ends in a comment prints that comment's text.
expected=$(grep -E '^print\(.*\)  +# ' <<<"$block" | sed -E 's/^.*\)  +# //')
[ "$(head -n "$(wc -l <<<"$expected")" "$scratch/out")" = "$expected" ] ||
  fail "the example printed"$'\n'"$(cat "$scratch/out")"$'\n'"not"$'\n'"$expected"
(cd "$clone" && MAPGEN_SEED=1 "$build/mapgen/mapgen" -q -i examples/animals.vec \
  -o "$scratch/program" >/dev/null 2>&1) || [ $? -eq 2 ] || fail "mapgen failed"
for extension in log map dif ps spn top; do
  cmp -s "$clone/out/animals.$extension" "$scratch/program.$extension" ||
    fail "out/animals.$extension of the example is not mapgen's"
done
echo "The README's Python example works as written"

#!/usr/bin/env bash
# The README's table example, run as written: its lines in a copy of the folders it uses, with
# the installed programs on the PATH.
#   readme_table_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
# The indented block that follows the paragraph starting "Then a table".
block=$(awk '/^Then a table/ { found = 1; next }
             found && /^    / { print substr($0, 5); started = 1; next }
             found && started { exit }' "$source_dir/README.md")
[ -n "$block" ] || fail "README.md has no table example"
clone=$scratch/clone
mkdir -p "$clone/out"
cp -r "$source_dir/examples" "$clone/"
(cd "$clone" && PATH="$scratch/prefix/bin:$PATH" bash -euo pipefail -c "$block") ||
  fail "the table example of README.md failed:"$'\n'"$block"
for name in fruit.vec fruit.log fruit.map fruit.dif fruit.spn fruit.top fruit.ps fruit-map.png \
  fruit-chart.ps; do
  [ -s "$clone/out/$name" ] || fail "the table example wrote no out/$name"
done
grep -q '^# Value 6: column 8 ("vitamin C (mg)"), min 3.2, max 92.7$' "$clone/out/fruit.vec" ||
  fail "out/fruit.vec lacks the scaling of the last column: $(head -n 12 "$clone/out/fruit.vec")"
echo "The README's table example works as written"

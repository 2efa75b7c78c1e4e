#!/usr/bin/env bash
# The source archive of CPack's source generator. Made from a copy of the source tree into which
# build folders, golden failures and editors' files are put, it must hold exactly the files of
# the tree (those git tracks and the new ones it does not ignore); unpacked, the programs build
# from it with the tests, warnings as errors, and pass a lean part of them: mapgen's golden runs
# and the installed tree.
#   source_archive_test.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Runs a step with its output in a log, shown when it fails.
quietly() {
  "$@" >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "$*"; }
}

tree=$scratch/tree
mkdir "$tree"
# The tree's files: those git tracks but for the ones deleted since, and the new ones it does
# not ignore.
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do
    if [ -e "$source_dir/$file" ]; then printf '%s\n' "$file"; fi
  done | sort -u >"$scratch/files"
(cd "$source_dir" && tar -cf - --verbatim-files-from -T "$scratch/files") | tar -xf - -C "$tree"

junk=(
  .git
  build/test-release/golden-failures/mapgen/animals_e1/animals.log
  out/animals.map
  elsewhere/golden-failures/vecview/animals_vga.png
  man/mapgen.1~
  mapgen/.driver.cpp.swp
  "#README.md#"
  .#README.md
  .vscode/settings.json
  .idea/workspace.xml
  .cache/clangd/index/driver.cpp.idx
  compile_commands.json
  tests/__pycache__/check.cpython-311.pyc
  mapgen/driver.cpp.orig
  mapgen/driver.cpp.rej
)
for path in "${junk[@]}"; do
  mkdir -p "$(dirname "$tree/$path")"
  echo junk >"$tree/$path"
done
# The build folder that makes the archive lies in the tree, under a name of its own.
quietly cmake -S "$tree" -B "$tree/packing" -G Ninja
quietly cpack --config "$tree/packing/CPackSourceConfig.cmake" -B "$scratch/archive"
archive=$scratch/archive/vector-tools-$version.tar.gz
[ -f "$archive" ] || fail "no $(basename "$archive"): $(ls "$scratch/archive")"

tar -tzf "$archive" | grep -v '/$' | sort >"$scratch/packed"
sed "s|^|vector-tools-$version/|" "$scratch/files" | sort >"$scratch/expected"
differences=$(diff "$scratch/expected" "$scratch/packed" || true)
[ -z "$differences" ] ||
  fail "the archive differs from the tree (< missing, > not wanted): $differences"

tar -xzf "$archive" -C "$scratch"
unpacked=$scratch/vector-tools-$version
read -r -a programs <<<"${PROGRAMS:?the programs, separated by blanks}"
quietly cmake -S "$unpacked" -B "$unpacked/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=ON -DWARNINGS_AS_ERRORS=ON
quietly cmake --build "$unpacked/build" --target "${programs[@]}" mapgen_test
ctest --test-dir "$unpacked/build" --no-tests=error --output-on-failure \
  -R '^(install_tree|Cases/MapgenGolden\.)' || fail "the tests of the build from the archive"
echo "Source archive checked"

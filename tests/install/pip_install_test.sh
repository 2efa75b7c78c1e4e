#!/usr/bin/env bash
# pip install . from a copy of the source folder into a fresh virtual environment that sees
# the system's packages (numpy among them), without a package index, as the README says; the
# module imported from there saves the files of this build's mapgen, byte for byte.
#   pip_install_test.sh SOURCE_DIR BUILD_DIR PYTHON
source_dir=$1
build=$2
python=$3
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The source as a clone or an unpacked archive holds it, without build and output folders.
mkdir "$scratch/source"
tar -C "$source_dir" --exclude=./build --exclude=./out --exclude=./.git -cf - . |
  tar -C "$scratch/source" -xf -
"$python" -m venv --system-site-packages "$scratch/venv"
# Two compilers at a time, whatever the machine, so that the other tests running meanwhile keep
# their share of it.
(cd "$scratch" && CMAKE_BUILD_PARALLEL_LEVEL=2 "$scratch/venv/bin/pip" install --no-build-isolation --no-index ./source \
  >"$scratch/pip.log" 2>&1) || fail "pip install: $(tail -n 20 "$scratch/pip.log")"

examples=$source_dir/examples
"$scratch/venv/bin/python" - "$scratch/venv" "$examples/animals.vec" "$scratch/module" <<'PYTHON' ||
import sys
from pathlib import Path
import vector_tools
package = Path(vector_tools.__file__).parent
assert package.is_relative_to(sys.argv[1]), package
assert (package / "__init__.pyi").is_file() and (package / "py.typed").is_file()
table = vector_tools.read_vectors(sys.argv[2])
vector_tools.train_map(table.values, table.labels, seed=1).save(sys.argv[3], title=sys.argv[2])
PYTHON
  fail "the module that pip installed"
status=0
MAPGEN_SEED=1 "$build/mapgen/mapgen" -q -i "$examples/animals.vec" -o "$scratch/program" ||
  status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 2 ] || fail "mapgen: status $status"
for extension in log map dif ps spn top; do
  cmp -s "$scratch/module.$extension" "$scratch/program.$extension" ||
    fail "the .$extension of the module that pip installed is not mapgen's"
done
echo "pip install checked"

# Checks of an installed tree, sourced by the install, package and source archive tests, which
# get a scratch folder $scratch, removed when they end, and the programs of the environment
# variable PROGRAMS (separated by blanks) in $programs.
#   check_tree PREFIX VERSION   checks that PREFIX/bin holds the programs and man1 their pages,
#                               runs every program (usage text, version, a run on the installed
#                               examples), checks every man page with groff and mandoc and the
#                               documentation folder
#   check_module PREFIX FOLDER  when the environment variable PYTHON names the interpreter of a
#                               build with the Python module: the package in PREFIX/FOLDER, imported
#                               from there, trains on the installed animals example and saves the
#                               files of the installed mapgen, byte for byte. PYTHON_PRELOAD: the
#                               libraries that the interpreter loads first (a sanitizer build's)
#   python_version              PYTHON's version, as 3.11
set -euo pipefail
read -r -a programs <<<"${PROGRAMS:?the programs to check, separated by blanks}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Runs "$@" with its output streams in $out and $err and its status in $status.
run() {
  status=0
  "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

# A man page as text, compressed (PAGE.gz) or not.
page_text() {
  if [ -f "$1.gz" ]; then gzip -dc "$1.gz"; else cat "$1"; fi
}

check_program() {
  local prefix=$1 version=$2 program=$3
  local binary=$prefix/bin/$program page=$prefix/share/man/man1/$program.1
  [ -x "$binary" ] || fail "$binary is not installed"
  run "$binary"
  [ "$status" -eq 1 ] || fail "$program without arguments: status $status"
  local usage=$err
  [ -n "$usage" ] || fail "$program without arguments: no usage text"
  run "$binary" --help
  [ "$status" -eq 0 ] && [ -z "$err" ] || fail "$program --help: status $status, $err"
  # The help is the program's own, in English: its syntax, every option of the usage text
  # with its default, the exit statuses.
  # (the name as the reports give it: at most 8 characters, mapview and vecview in capitals)
  grep -Eqi "^(Usage|Syntax): ${program:0:8} " <<<"$out" || fail "$program --help: no syntax: $out"
  grep -q "^Exit status:" <<<"$out" || fail "$program --help: no exit statuses"
  local option
  for option in $(grep -o -- '-[a-z]\b' <<<"$usage" | sort -u); do
    grep -Eq -- "^ +$option( |:|$)" <<<"$out" || fail "$program --help says nothing of $option"
  done
  local help=$out
  run "$binary" --version
  [ "$status" -eq 0 ] && [ -z "$err" ] || fail "$program --version: status $status, $err"
  [ "$out" = "$program (vector tools) $version" ] || fail "$program --version: $out"

  [ -f "$page" ] || [ -f "$page.gz" ] || fail "$page is not installed"
  local text warnings
  text=$(page_text "$page")
  warnings=$(groff -man -ww -z <<<"$text" 2>&1) || fail "groff on $page: $warnings"
  [ -z "$warnings" ] || fail "groff on $page: $warnings"
  warnings=$(mandoc -Tlint <<<"$text" 2>&1) || fail "mandoc on $page: $warnings"
  [ -z "$warnings" ] || fail "mandoc on $page: $warnings"
  # Every option of the usage text has an entry of its own in the page.
  local letter
  for letter in $(grep -o -- '-[a-z]\b' <<<"$usage" | sort -u | tr -d -); do
    grep -Eq "^\.BI? \\\\-$letter( |$)" <<<"$text" || fail "$page has no entry for -$letter"
  done
  # Every variable that the page's ENVIRONMENT section has an entry for, the help names too;
  # but BGI, which the pages list only to say that it changes nothing.
  local variable
  for variable in $(awk '/^\.SH ENVIRONMENT/ { on = 1; next } /^\.SH/ { on = 0 }
                         on && item && /^\.B [A-Z_]+$/ && $2 != "BGI" { print $2 } { item = /^\.TP/ }' <<<"$text"); do
    grep -q "^  $variable\b" <<<"$help" || fail "$program --help says nothing of $variable"
  done
}

# The names in FOLDER, without SUFFIX, against the programs.
check_names() {
  local folder=$1 suffix=$2 found expected
  found=$(cd "$folder" && ls | sed "s/$suffix\$//" | sort)
  expected=$(printf '%s\n' "${programs[@]}" | sort)
  [ "$found" = "$expected" ] ||
    fail "$folder holds $(echo $found), not the programs $(echo $expected)"
}

# A run of every program on the installed animals example.
check_runs() {
  local bin=$1/bin examples=$2/examples work=$scratch/run
  mkdir -p "$work"
  run env MAPGEN_SEED=1 "$bin/mapgen" -q -i "$examples/animals.vec" -o "$work/animals"
  [ "$status" -eq 0 ] || [ "$status" -eq 2 ] || fail "mapgen: status $status, $err"
  local extension
  for extension in log map dif spn top ps; do
    [ -s "$work/animals.$extension" ] || fail "mapgen wrote no $work/animals.$extension"
  done
  run env BGI_PNG="$work/map.png" "$bin/mapview" "$work/animals"
  [ "$status" -eq 0 ] && [ -s "$work/map.png" ] || fail "mapview: status $status, $err"
  run env BGI_PNG="$work/tree.png" "$bin/clusterview" "$examples/animals.vec"
  [ "$status" -eq 0 ] && [ -s "$work/tree.png" ] || fail "clusterview: status $status, $err"
  run "$bin/vecview" -t -i "$examples/animals.vec"
  [ "$status" -eq 0 ] && [ "$(wc -l <"$scratch/out")" -eq 16 ] || fail "vecview: status $status"
  run "$bin/vecps" -i "$examples/animals.vec"
  [ "$status" -eq 0 ] && [ "${out:0:4}" = "%!PS" ] || fail "vecps: status $status, $err"
  run "$bin/csv2vec" -s range -i "$examples/fruit.csv" -o "$work/fruit.vec"
  [ "$status" -eq 0 ] || fail "csv2vec: status $status, $err"
  run env MAPGEN_SEED=1 "$bin/mapgen" -q -i "$work/fruit.vec" -o "$work/fruit"
  [ "$status" -eq 0 ] || [ "$status" -eq 2 ] || fail "mapgen on csv2vec's file: status $status, $err"
  run "$bin/mapreport" -i "$work/fruit.vec" -m "$work/fruit" -o "$work/fruit.html"
  [ "$status" -eq 0 ] && grep -q '"sugars' "$work/fruit.html" ||
    fail "mapreport on csv2vec's file: status $status, $err"
}

check_tree() {
  local prefix=$1 version=$2
  local doc=$prefix/share/doc/vector-tools program picture
  check_names "$prefix/bin" ""
  check_names "$prefix/share/man/man1" '\.1\(\.gz\)\?'
  for program in "${programs[@]}"; do check_program "$prefix" "$version" "$program"; done
  [ -f "$doc/README.md" ] || fail "$doc/README.md is not installed"
  for example in animals.vec digits.vec iris.vec fruit.csv; do
    [ -f "$doc/examples/$example" ] || fail "$doc/examples/$example is not installed"
  done
  # The pictures that the installed README shows.
  for picture in $(grep -o '(docs/[^)]*\.png)' "$doc/README.md" | tr -d '()'); do
    [ -f "$doc/$picture" ] || fail "$doc/$picture, which README.md shows, is not installed"
  done
  check_runs "$prefix" "$doc"
}

python_version() {
  "$PYTHON" -c 'import sys; print("%d.%d" % sys.version_info[:2])'
}

check_module() {
  local prefix=$1 folder=$2 work=$scratch/module file extension
  local examples=$1/share/doc/vector-tools/examples
  [ -n "${PYTHON:-}" ] || return 0
  for file in __init__.py __init__.pyi py.typed; do
    [ -f "$prefix/$folder/vector_tools/$file" ] ||
      fail "$prefix/$folder/vector_tools/$file is not installed"
  done
  mkdir -p "$work"
  local preload=()
  [ -z "${PYTHON_PRELOAD:-}" ] ||
    preload=(env LD_PRELOAD="$PYTHON_PRELOAD" ASAN_OPTIONS=detect_leaks=0)
  PYTHONPATH=$prefix/$folder "${preload[@]}" "$PYTHON" - "$prefix/$folder" "$examples/animals.vec" \
    "$work/module" <<'PYTHON' || fail "the module installed in $prefix/$folder"
import sys
import vector_tools
assert vector_tools.__file__.startswith(sys.argv[1]), vector_tools.__file__
table = vector_tools.read_vectors(sys.argv[2])
vector_tools.train_map(table.values, table.labels, seed=1).save(sys.argv[3], title=sys.argv[2])
PYTHON
  run env MAPGEN_SEED=1 "$prefix/bin/mapgen" -q -i "$examples/animals.vec" -o "$work/program"
  [ "$status" -eq 0 ] || [ "$status" -eq 2 ] || fail "mapgen: status $status, $err"
  for extension in log map dif ps spn top; do
    cmp -s "$work/module.$extension" "$work/program.$extension" ||
      fail "the installed module's .$extension is not the installed mapgen's"
  done
}

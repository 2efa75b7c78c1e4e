#!/usr/bin/env bash
# cmake --install into a scratch prefix, and every installed program run from there.
#   install_test.sh SOURCE_DIR BUILD_DIR VERSION
source_dir=$1
build=$2
version=$3
source "$(dirname "$0")/check_tree.sh"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
# Nothing but the programs, the man pages, the documentation and the Python module, which goes
# where Python lays out a prefix of its own.
module=lib/python${PYTHON:+$(python_version)}/site-packages
unexpected=$(cd "$scratch/prefix" && find . -type f | grep -Ev '^\./(bin/[a-z0-9]+|share/man/man1/[a-z0-9]+\.1|share/doc/vector-tools/.*)$' |
  grep -Fv "./$module/vector_tools/" || true)
[ -z "$unexpected" ] || fail "installed beside the programs and their documentation: $unexpected"
cmp -s "$source_dir/LICENSE" "$scratch/prefix/share/doc/vector-tools/LICENSE" ||
  fail "the documentation lacks the licence"
check_tree "$scratch/prefix" "$version"
check_module "$scratch/prefix" "$module"
echo "Installed tree checked"

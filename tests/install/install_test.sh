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

# scripts/uninstall removes nothing when the list is not the install's own: a path outside the
# prefix, or files that a Debian package holds (dpkg-query answers for them).
list=$scratch/prefix/share/doc/vector-tools/installed-files
files_before=$(cd "$scratch/prefix" && find . | sort)
cp "$list" "$scratch/list"
touch "$scratch/outside"
echo "../outside" >>"$list"
run "$source_dir/scripts/uninstall" "$scratch/prefix"
[ "$status" -eq 1 ] && grep -q 'names "../outside", which is not a path below' <<<"$err" ||
  fail "uninstall of a list that leaves the prefix: status $status, $err"
[ -f "$scratch/outside" ] || fail "uninstall removed a file outside the prefix"
cp "$scratch/list" "$list"
mkdir "$scratch/dpkg"
printf '#!/bin/sh\necho "vector-tools: $1"\n' >"$scratch/dpkg/dpkg-query"
chmod +x "$scratch/dpkg/dpkg-query"
run env PATH="$scratch/dpkg:$PATH" "$source_dir/scripts/uninstall" "$scratch/prefix"
[ "$status" -eq 1 ] && grep -q "belong to a Debian package" <<<"$err" ||
  fail "uninstall of a package's files: status $status, $err"
[ "$(cd "$scratch/prefix" && find . | sort)" = "$files_before" ] ||
  fail "a refused uninstall removed files"
echo "Installed tree checked"

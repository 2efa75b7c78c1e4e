#!/usr/bin/env bash
# The Debian package that cpack makes: its fields, its contents as Debian ships its tools, its
# copyright file and changelog, what lintian says of it, and the programs run from an extracted
# copy.
#   package_test.sh SOURCE_DIR BUILD_DIR VERSION
source_dir=$1
build=$2
version=$3
source "$(dirname "$0")/check_tree.sh"
# The README's order: an install into a prefix, then the package made in the same build folder
# (which rewrites the build folder's install_manifest.txt with the package's paths), then the
# uninstall of the prefix, which removes the install's files and nothing else.
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
mkdir -p "$scratch/prefix/bin" && echo "another program" >"$scratch/prefix/bin/other"
# Made with a umask that lets the group write, as some users have, which the package's
# permissions must not show.
(umask 002 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
run "$source_dir/scripts/uninstall" "$scratch/prefix"
[ "$status" -eq 0 ] || fail "uninstall after the package: status $status, $err"
left=$(cd "$scratch/prefix" && find . -type f)
[ "$left" = "./bin/other" ] || fail "uninstall left or removed files: $left"
architecture=$(dpkg --print-architecture)
package=$(echo "$scratch/package/vector-tools_${version}"-*"_$architecture.deb")
[ -f "$package" ] || fail "cpack made no vector-tools_${version}-REVISION_$architecture.deb"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = vector-tools ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for library in libc6 libstdc++6 libpng16 libsdl2 libx11-6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
! grep -q -- '-dev' <<<"$depends" || fail "Depends holds a development package: $depends"
if [ -n "${PYTHON:-}" ]; then
  for needed in "python3 (>= $(python_version)~)" python3-numpy; do
    grep -qF "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
  done
fi
description=$(field Description)
[ "$(head -n 1 <<<"$description")" = \
  "self-organising maps, merge clustering and charts of labelled vectors" ] ||
  fail "Description: $description"
long_description=$(tail -n +2 <<<"$description")
for program in "${programs[@]}"; do
  grep -qw "$program" <<<"$long_description" || fail "the long description does not name $program"
done

contents=$(dpkg-deb -c "$package" | awk '{ print $6 }')
doc=./usr/share/doc/vector-tools
for program in "${programs[@]}"; do
  for path in "./usr/bin/$program" "./usr/share/man/man1/$program.1.gz"; do
    grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
  done
done
for path in README.md copyright changelog.Debian.gz; do
  grep -qx "$doc/$path" <<<"$contents" || fail "the package lacks $doc/$path"
done
! grep -qx "$doc/installed-files" <<<"$contents" || fail "the package holds an install's list"
! grep -v '^\./usr/' <<<"$contents" | grep -qvx '\./' || fail "the package holds files outside /usr"

dpkg-deb -x "$package" "$scratch/root"
# The changelog names the package's version; the copyright file, read by Debian's own parser of
# the machine-readable format, gives the holders and the text of LICENSE.
changelog_version=$(gzip -dc "$scratch/root/$doc/changelog.Debian.gz" |
  dpkg-parsechangelog -l- -S Version)
[ "$changelog_version" = "$(field Version)" ] ||
  fail "the changelog's version $changelog_version is not the package's $(field Version)"
copyright=$scratch/root/$doc/copyright
/usr/bin/python3 - "$copyright" "$source_dir/LICENSE" <<'PYTHON' || fail "$copyright"
import re, sys
from debian import copyright
with open(sys.argv[1]) as f:
    parsed = copyright.Copyright(f, strict=True)
with open(sys.argv[2]) as f:
    holders, text = re.search(r"\nCopyright \(c\) ([^\n]+)\n\n(.*)", f.read(), re.S).groups()
files = parsed.find_files_paragraph("mapgen/main.cpp")
for what, found, expected in [("files", files.files, ("*",)),
                              ("copyright", files.copyright, holders),
                              ("licence", files.license.synopsis, "Expat"),
                              ("licence text", files.license.text, text.strip())]:
    if found != expected:
        sys.exit(f"the {what} of the copyright file is {found!r}, not {expected!r}")
PYTHON

# lintian, at its default level, has nothing to say: no error, no warning. Its cache files,
# which it leaves in the temporary folder, go with the scratch folder.
lintian_status=0
mkdir "$scratch/lintian"
tags=$(TMPDIR=$scratch/lintian lintian --fail-on error,warning "$package" 2>/dev/null) ||
  lintian_status=$?
[ "$lintian_status" -eq 0 ] && [ -z "$tags" ] || fail "lintian (status $lintian_status): $tags"

check_tree "$scratch/root/usr" "$version"
check_module "$scratch/root/usr" lib/python3/dist-packages
echo "Debian package checked"

#!/usr/bin/env bash
# The Debian package that cpack makes: its fields, its contents, and the programs run from an
# extracted copy.
#   package_test.sh BUILD_DIR VERSION
build=$1
version=$2
source "$(dirname "$0")/check_tree.sh"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
architecture=$(dpkg --print-architecture)
package=$scratch/package/vector-tools_${version}_$architecture.deb
[ -f "$package" ] || fail "cpack made no $package"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = vector-tools ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for library in libc6 libstdc++6 libpng16 libsdl2; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
! grep -q -- '-dev' <<<"$depends" || fail "Depends holds a development package: $depends"
description=$(field Description)
[ "$(head -n 1 <<<"$description")" = \
  "self-organising maps, merge clustering and charts of labelled vectors" ] ||
  fail "Description: $description"
[ "$(wc -l <<<"$description")" -gt 1 ] || fail "Description has no long text: $description"

contents=$(dpkg-deb -c "$package" | awk '{ print $6 }')
for program in "${programs[@]}"; do
  for path in "./usr/bin/$program" "./usr/share/man/man1/$program.1"; do
    grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
  done
done
grep -qx ./usr/share/doc/vector-tools/README.md <<<"$contents" || fail "the package lacks README.md"
! grep -v '^\./usr/' <<<"$contents" | grep -qvx '\./' || fail "the package holds files outside /usr"

dpkg-deb -x "$package" "$scratch/root"
check_tree "$scratch/root/usr" "$version"
echo "Debian package checked"

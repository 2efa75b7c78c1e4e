#!/usr/bin/env bash
# The R package as a user gets it: its tarball built from the package folder (argument 1) in
# a scratch folder (argument 2), then R CMD check on the tarball, offline. The tests compare
# with the programs that the environment names. Any ERROR, WARNING or NOTE fails.
set -euo pipefail
package=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"
if ! R CMD build "$package" > build.log 2>&1; then
  cat build.log
  exit 1
fi
R CMD check --no-manual vectortools_*.tar.gz > check.log 2>&1 || true
cat check.log
grep -qx "Status: OK" check.log

#!/usr/bin/env bash
# Checks the Debian package as CI does: two builds of the same commit, in two build trees and
# under different umasks, give the same bytes; lintian finds no error and no warning in it; the
# program carries its hardening (scripts/check-hardening.sh on the build tree's copy).
#
# Usage: scripts/check-package.sh
#
# Needs lintian and readelf (binutils). The first build is the release preset's, build/release.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in lintian readelf cpack git; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done

second=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-package.XXXXXX")
trap 'rm -rf "$second"' EXIT

package=$(scripts/build-package.sh build/release)
again=$(umask 077 && scripts/build-package.sh "$second/build")
if ! cmp "$package" "$again"; then
  echo "two builds of the same commit differ: $package and $again" >&2
  exit 1
fi
echo "$package: two builds give the same bytes"

lintian --fail-on error,warning "$package"
echo "$package: lintian finds no error and no warning"

scripts/check-hardening.sh build/release/src/quimbelo
scripts/check-hardening.sh build/release/src/check/quimbelo-check
scripts/check-hardening.sh build/release/src/show/quimbelo-show
scripts/check-hardening.sh build/release/src/import/quimbelo-import

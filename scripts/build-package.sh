#!/usr/bin/env bash
# Builds the Debian package of the release preset and names it on standard output:
# BUILD_DIR/quimbelo_VERSION_ARCH.deb.
#
# Usage: scripts/build-package.sh [BUILD_DIR]      (default: build/release)
#
# The same commit gives the same bytes wherever and whenever it is built: every time stamp in
# the package is the commit's date (SOURCE_DATE_EPOCH, unless it is set already), and the
# umask is Debian's, so the directories the install makes get mode 755. CMAKE_BUILD_PARALLEL_LEVEL
# sets the number of parallel jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/release}"
umask 022
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

# The build's own output goes to standard error: standard output names the package alone.
cmake --preset release -B "$build_dir" >&2
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >&2
(cd "$build_dir" && cpack -G DEB >&2)
ls "$build_dir"/quimbelo_*.deb

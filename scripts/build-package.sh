#!/usr/bin/env bash
# Builds the Debian package with Debian's tools (dpkg-buildpackage, debhelper: debian/) and
# names it on standard output: BUILD_DIR/quimbelo_VERSION_ARCH.deb.
#
# Usage: scripts/build-package.sh [BUILD_DIR]      (default: build/package)
#
# The files git tracks, as they stand in the work tree (a new file counts once it is added),
# are copied to BUILD_DIR/quimbelo and built there, so the work tree stays clean and
# dpkg-buildpackage leaves the package and its .changes and .buildinfo files in BUILD_DIR. The
# same commit gives the same bytes wherever and whenever it is built: dpkg-buildpackage takes
# every time stamp from debian/changelog (SOURCE_DATE_EPOCH, unless it is set already), sets the
# umask and maps the build directory out of the programs. CMAKE_BUILD_PARALLEL_LEVEL sets the
# number of parallel jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/package}"
for tool in git dpkg-buildpackage dh; do
  command -v "$tool" >/dev/null ||
    { echo "$tool is missing (apt-get install git dpkg-dev debhelper)" >&2; exit 2; }
done

# A commit of the work tree's tracked files, or HEAD when nothing is changed.
tree=$(git stash create)
tree=${tree:-HEAD}

source_dir="$build_dir/quimbelo"
rm -rf "$source_dir"
rm -f "$build_dir"/quimbelo_* "$build_dir"/quimbelo-dbgsym_*
mkdir -p "$source_dir"
git archive --format=tar "$tree" | tar -x -C "$source_dir"

# The build's own output goes to standard error: standard output names the package alone.
(cd "$source_dir" &&
  dpkg-buildpackage -b -us -uc -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >&2)

version=$(cd "$source_dir" && dpkg-parsechangelog --show-field Version)
package="$build_dir/quimbelo_${version}_$(dpkg --print-architecture).deb"
[[ -f $package ]] || { echo "dpkg-buildpackage made no $package" >&2; exit 1; }
echo "$package"

#!/usr/bin/env bash
# Configure with one dependency missing at a time, of the tests or of quimbelo-show: it must
# stop and name the Debian package that brings it.
#
# Usage: missing_dependency_test.sh SOURCE_DIR
set -euo pipefail

source_dir="${1:?usage: missing_dependency_test.sh SOURCE_DIR}"
work=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-configure.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# names PACKAGE [ENV=VALUE...] -- [CMAKE ARGUMENTS...]: a fresh configure fails naming PACKAGE.
names() {
  local package=$1
  shift
  local environment=()
  while [[ $1 != -- ]]; do
    environment+=("$1")
    shift
  done
  shift
  rm -rf "$work/build"
  local output status=0
  output=$(env "${environment[@]}" cmake -S "$source_dir" -B "$work/build" "$@" 2>&1) || status=$?
  if ((status == 0)) || ! grep -q "install the Debian package $package" <<<"$output"; then
    echo "without $package: status $status" >&2
    echo "$output" | tail -15 >&2
    failures=$((failures + 1))
  fi
}

names libgtest-dev -- -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
names pkg-config -- -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
names libvterm-dev PKG_CONFIG_LIBDIR="$work/no-pkg-config-files" --
# quimbelo-show paints with libvterm, so the programs alone need it too.
names pkg-config -- -DQUIMBELO_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
names libvterm-dev PKG_CONFIG_LIBDIR="$work/no-pkg-config-files" -- -DQUIMBELO_TESTS=OFF

# GoogleTest without GoogleMock, as libgtest-dev alone installs it: a prefix of links to the
# real files but for GoogleMock's targets.
config=$(find /usr/lib /usr/local/lib -path '*/cmake/GTest/GTestConfig.cmake' -print -quit 2>/dev/null)
if [[ -n $config ]]; then
  config_dir=$(dirname "$config")
  prefix=$(cd "$config_dir/../../../.." && pwd)
  relative=${config_dir#"$prefix"/}
  fake="$work/gtest-alone"
  mkdir -p "$fake/$relative"
  cp "$config_dir"/GTest* "$fake/$relative/"
  ln -s "$prefix/include" "$fake/include"
  for library in "$prefix/${relative%/cmake/GTest}"/libgtest*; do
    ln -s "$library" "$fake/${relative%/cmake/GTest}/"
  done
  names libgmock-dev -- -DGTest_DIR="$fake/$relative"
else
  echo "GoogleTest's CMake files not found: the case without GoogleMock is left out"
fi

if ((failures)); then exit 1; fi
echo "configure names the Debian package of each missing dependency"

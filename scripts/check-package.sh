#!/usr/bin/env bash
# Checks the Debian package as CI does: two builds of the same commit, in two build directories
# and under different umasks, give the same bytes; lintian finds no error and no warning in it
# nor in the source package; it holds the files a source install lays out and the maintainer
# scripts debhelper writes (the system user made, every instance stopped at removal); the
# programs are compiled with the optimisation of dpkg-buildflags and carry their hardening
# (scripts/check-hardening.sh on the package build's own copies, before they were stripped).
#
# Usage: scripts/check-package.sh
#
# Needs dpkg-dev, debhelper, lintian and readelf (binutils). The first build is build/package.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in lintian readelf dpkg-buildpackage dh git; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done

second=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-package.XXXXXX")
trap 'rm -rf "$second"' EXIT

package=$(scripts/build-package.sh build/package)
again=$(umask 077 && scripts/build-package.sh "$second/build")
# The debug symbols' package too: it holds the build paths, if any got in.
for name in "${package##*/}" "quimbelo-dbgsym_${package##*/quimbelo_}"; do
  if ! cmp "${package%/*}/$name" "${again%/*}/$name"; then
    echo "two builds of the same commit differ: ${package%/*}/$name and ${again%/*}/$name" >&2
    exit 1
  fi
done
echo "$package: two builds give the same bytes"

lintian --fail-on error,warning "$package"
echo "$package: lintian finds no error and no warning"

# The source package, from the second build's tree (dpkg-buildpackage -S cleans it first):
# lintian's checks of debian/ itself, such as its Build-Depends.
(cd "${again%/*}/quimbelo" && dpkg-buildpackage -S -us -uc >&2)
lintian --fail-on error,warning "${again%_*}.dsc"
echo "${again%_*}.dsc: lintian finds no error and no warning"

# The files, each where a source install with the prefix /usr puts it (the units under /lib,
# where Debian 12 keeps them), and those of the package alone.
expected='./lib/systemd/system/quimbelo.target
./lib/systemd/system/quimbelo@.service
./lib/systemd/system/quimbelo@.timer
./usr/bin/quimbelo
./usr/bin/quimbelo-check
./usr/bin/quimbelo-import
./usr/bin/quimbelo-show
./usr/lib/sysusers.d/quimbelo.conf
./usr/share/doc/quimbelo/changelog.gz
./usr/share/doc/quimbelo/copyright
./usr/share/doc/quimbelo/examples/QUIMBELO.CFG
./usr/share/doc/quimbelo/examples/QUIMBELO.TX
./usr/share/doc/quimbelo/examples/quimbelo.motd
./usr/share/lintian/overrides/quimbelo
./usr/share/man/man1/quimbelo-check.1.gz
./usr/share/man/man1/quimbelo-import.1.gz
./usr/share/man/man1/quimbelo-show.1.gz
./usr/share/man/man1/quimbelo.1.gz
./usr/share/man/man5/quimbelo.5.gz'
files=$(dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | sort)
if [[ $files != "$expected" ]]; then
  diff <(echo "$expected") <(echo "$files") >&2 || true
  echo "$package: the files differ from those expected (< expected, > in the package)" >&2
  exit 1
fi
echo "$package: holds the files of an install"

# What debhelper wrote: each line must stand in its maintainer script.
control="$second/control"
dpkg-deb --control "$package" "$control"
while IFS='|' read -r script line; do
  grep -qF -- "$line" "$control/$script" || {
    echo "$package: its $script lacks: $line" >&2
    exit 1
  }
done <<'LINES'
postinst|systemd-sysusers ${DPKG_ROOT:+--root="$DPKG_ROOT"} quimbelo.conf
postinst|systemctl --system daemon-reload
prerm|deb-systemd-invoke stop 'quimbelo.target'
postrm|systemctl --system daemon-reload
postrm|deb-systemd-helper purge 'quimbelo.target'
LINES
echo "$package: its maintainer scripts make the user, stop every instance at removal and purge"

build_tree="build/package/quimbelo/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)"
# The optimisation is that of dpkg-buildflags (whose noopt gives -O0): the compiler takes the
# last -O of each command line that compiles the programs and their libraries.
wanted=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS |
  grep -o -- '-O[^ ]*' | tail -n 1)
find "$build_tree/src" -name flags.make | while read -r flags; do
  used=$(grep '^CXX_FLAGS' "$flags" | grep -o -- '-O[^ ]*' | tail -n 1)
  [[ $used == "$wanted" ]] || {
    echo "$flags: compiled with $used, not with the $wanted of dpkg-buildflags" >&2
    exit 1
  }
done
echo "$package: compiled with the optimisation of dpkg-buildflags ($wanted)"
scripts/check-hardening.sh "$build_tree/src/quimbelo"
scripts/check-hardening.sh "$build_tree/src/check/quimbelo-check"
scripts/check-hardening.sh "$build_tree/src/show/quimbelo-show"
scripts/check-hardening.sh "$build_tree/src/import/quimbelo-import"

#!/usr/bin/env bash
# Renders the screen file of the example to docs/screen.png.
#
# Usage: scripts/render-picture.sh [ENTRY]
#
# Builds the release preset, runs the program on a copy of example/ in a temporary directory and
# turns the screen file it wrote into a PNG with ansilove (Debian package "ansilove"). The copy's
# list is cut down to line ENTRY (default 32) of example/QUIMBELO.TX, so the picture does not
# depend on the time of day of the run. BUILD_DIR names another build tree for the release build.
set -euo pipefail
cd "$(dirname "$0")/.."

entry="${1:-32}"
build_dir="${BUILD_DIR:-build/release}"
output="docs/screen.png"

command -v ansilove >/dev/null || { echo "ansilove is missing (apt-get install ansilove)" >&2; exit 1; }
case "$entry" in
  '' | *[!0-9]* | 0) echo "ENTRY must be a line number of example/QUIMBELO.TX" >&2; exit 1 ;;
esac

cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir" >/dev/null
program="$(pwd)/$build_dir/src/quimbelo"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The entries are the lines before the first empty one.
entries="$(awk '/^\r?$/ { exit } { n++ } END { print n + 0 }' example/QUIMBELO.TX)"
if [ "$entry" -gt "$entries" ]; then
  echo "example/QUIMBELO.TX has $entries entries, no entry $entry" >&2
  exit 1
fi
cp example/QUIMBELO.CFG "$work/"
sed -n "${entry}p" example/QUIMBELO.TX >"$work/QUIMBELO.TX"

# The screen file goes where the example's configuration puts it, not under a directory of the
# caller's RA. setsid runs it without a controlling terminal, so its banner goes to standard error
# (kept in the log) instead of clearing the caller's screen.
screen_name="$(sed -n '4p' "$work/QUIMBELO.CFG" | tr -d '\r')"
if ! (cd "$work" && env -u RA setsid -w "$program" </dev/null >"$work/stdout.log" 2>"$work/console.log"); then
  echo "the run failed:" >&2
  cat "$work/stdout.log" >&2
  exit 1
fi

mkdir -p docs
ansilove -q -o "$work/screen.png" "$work/$screen_name"
mv "$work/screen.png" "$output"
echo "wrote $output from entry $entry"

#!/usr/bin/env bash
# Renders an imported poem and an imported piece of ASCII art, as docs/screen.png is rendered:
# each collection below goes through quimbelo-import, a run of quimbelo shows its one entry, and
# ansilove (Debian package "ansilove") turns the screen file into docs/import-poem.png and
# docs/import-art.png.
#
# Usage: scripts/render-import-pictures.sh      (BUILD_DIR names another build tree)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build/release}"
command -v ansilove >/dev/null || { echo "ansilove is missing (apt-get install ansilove)" >&2; exit 1; }
cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir" >/dev/null
program="$(pwd)/$build_dir/src/quimbelo"
importer="$(pwd)/$build_dir/src/import/quimbelo-import"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# render NAME: imports $work/NAME.txt, runs quimbelo on the list and writes docs/import-NAME.png.
render() {
  local dir="$work/$1"
  mkdir -p "$dir"
  cp example/QUIMBELO.CFG "$dir/"
  "$importer" -o "$dir/QUIMBELO.TX" "$work/$1.txt"
  local screen_name
  screen_name="$(sed -n '4p' "$dir/QUIMBELO.CFG" | tr -d '\r')"
  (cd "$dir" && env -u RA setsid -w "$program" </dev/null >"$dir/stdout.log" 2>"$dir/console.log")
  ansilove -q -o "$dir/screen.png" "$dir/$screen_name"
  mv "$dir/screen.png" "docs/import-$1.png"
  echo "wrote docs/import-$1.png"
}

# A poem: each of the author's lines on a row of its own, never two on one.
cat >"$work/poem.txt" <<'POEM'
Über allen Gipfeln
Ist Ruh,
In allen Wipfeln
Spürest du
Kaum einen Hauch.
	-- Johann Wolfgang von Goethe
%
POEM
# Art: written as a block, so every row starts at the same column.
cat >"$work/art.txt" <<'ART'
       (  )   (   )  )
        ) (   )  (  (
       _____________
      <_____________> ___
      |             |/ _ \
      |   Kaffee    | | | |
ART
render poem
render art

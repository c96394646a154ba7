#!/usr/bin/env bash
# quimbelo-import over the cookie files of each installed Debian fortune package, one list per
# package, as the README's recipe makes one: cookies in (from the strfile indexes), entries
# written, passed over by reason, entries with a ?, entries ending in a lonely word, and what
# quimbelo-check says of the list. A report to read, not a test; the tests never need these
# packages.
#
#   bench/import-packages.sh [path/to/quimbelo-import [path/to/quimbelo-check]]
#                            (default: the release build of both)
#   PACKAGES="fortunes fortunes-de" bench/import-packages.sh
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
importer=$(realpath "${1:-$repo/build/release/src/import/quimbelo-import}")
checker=$(realpath "${2:-$repo/build/release/src/check/quimbelo-check}")
packages=${PACKAGES:-"fortunes fortunes-min fortunes-de fortunes-bg fortunes-br fortunes-cs
  fortunes-eo fortunes-eo-iso3 fortunes-es fortunes-ga fortunes-it fortunes-pl fortunes-ru
  fortunes-zh fortunes-debian-hints fortunes-mario fortunes-bofh-excuses"}

work=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n' >"$work/QUIMBELO.CFG"

# The count of cookies in a strfile index: its second big-endian 32-bit number.
index_count() {
  od -An -tu1 -j4 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'
}

for package in $packages; do
  if ! dpkg -s "$package" >/dev/null 2>&1; then
    echo "== $package: not installed"
    continue
  fi
  files=()
  cookies=0
  while read -r f; do
    [[ -f $f && ! -L $f && $f != *.dat && -f $f.dat ]] || continue
    files+=("$f")
    cookies=$((cookies + $(index_count "$f.dat")))
  done < <(dpkg -L "$package" | grep '^/usr/share/games/fortunes/' | sort)
  echo "== $package: ${#files[@]} files, $cookies cookies in"
  [[ ${#files[@]} -gt 0 ]] || continue
  rm -f "$work/QUIMBELO.TX"
  status=0
  (cd "$work" && "$importer" -q -o QUIMBELO.TX "${files[@]}" 2>"$work/report.txt") || status=$?
  echo "   status $status; $(grep '^quimbelo-import: [0-9]' "$work/report.txt" | sed 's/^quimbelo-import: //')"
  # The lines about the import and about whole files: hints, verdicts, files that are no text.
  grep -v '^quimbelo-import: [0-9]' "$work/report.txt" |
    grep -E '^quimbelo-import|it reads as|none of the encodings|entries passed over:|not text' |
    sed 's/^/   /' || true
  [[ -f $work/QUIMBELO.TX ]] || continue
  # A ? that the author did not write: the summary counts the entries by reason; the list shows
  # every entry that holds a ? at all, the author's question marks too. A lonely word: the last
  # text of the quote (not an attribution) is one word under a text of several. A row of 66 or
  # 67 bytes leaves no air between the text and the inner box.
  made=$( (grep '^quimbelo-import: [0-9]' "$work/report.txt" || true) | (grep -oE '[0-9,]+ with [a-z ,]*written as [?]' || true) |
    tr -d , | awk '{ n += $1 } END { print n + 0 }' || true)
  echo "   entries with a ? for a character without a form: $made"
  LC_ALL=C awk -F'[$][2-6]' '
    { sub(/\r$/, "")
      q += index($0, "?") > 0
      n = 0
      for (i = 1; i <= NF; ++i) if ($i ~ /[^ ]/) t[++n] = $i
      last = t[n]
      if (last ~ /^ *(--|-) /) { last = t[n - 1]; --n }
      if (n >= 2 && last !~ / / && t[n - 1] ~ / /) ++lonely
      wide = 0
      for (i = 1; i <= NF; ++i) if (length($i) >= 66) wide = 1
      touching += wide }
    END { printf "   entries holding a ? at all: %d; ending in a lonely word: %d of %d; with a row of 66 or 67 bytes: %d\n", q, lonely, NR, touching }
  ' "$work/QUIMBELO.TX"
  (cd "$work" && "$checker" --summary 2>&1 | tail -n 1 | sed 's/^/   check: /') || true
done

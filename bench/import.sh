#!/usr/bin/env bash
# Processor time and memory of quimbelo-import beside the README's former recipe (iconv with
# //TRANSLIT, then sed for the line ends, one file at a time) over the same files: the cookie
# files of Debian's fortune packages where they are installed (every file under FORTUNES with a
# strfile index beside it), otherwise a generated collection. Then the peak memory of the import
# of one collection and of four times as much, which grows with the largest entry only. A
# report to read, not a test that passes or fails.
#
#   bench/import.sh [path/to/quimbelo-import]   (default: build/release/src/import/quimbelo-import)
#
# RUNS (default 5) sets the number of timed runs of each; FORTUNES (default
# /usr/share/games/fortunes) where the cookie files are. The generated collection is UTF-8,
# cookies of one to eight lines between "%" lines, umlauts, typographic quotes and dashes,
# attributions indented with tabs, some lines too long for a row and a few cookies too long for
# the frame, as in the cookie files of fortune. The work directory is made under TMPDIR.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
importer=$(realpath "${1:-$repo/build/release/src/import/quimbelo-import}")
runs=${RUNS:-5}
cookies=${COOKIES:-12000}
fortunes=${FORTUNES:-/usr/share/games/fortunes}

if [[ ! -x $importer ]]; then
  echo "no program at $importer; build it first: cmake --preset release && cmake --build build/release" >&2
  exit 1
fi
for tool in iconv sed awk /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-import-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# make_collection FILE COUNT SEED: COUNT cookies, the same for the same SEED.
make_collection() {
  LC_ALL=C awk -v count="$2" -v seed="$3" 'BEGIN {
    split("Wer zuletzt lacht hat den Witz nicht verstanden Die Hälfte der Woche ist schon " \
          "geschafft und doch bleibt viel zu tun für Müßiggänger Ärger über Öl und Grüße " \
          "aus der Ferne sind wie ein Fluß ohne Brücke im Morgengrauen über den Dächern " \
          "jedes Wort wiegt schwer wenn es spät wird", w, " ")
    nw = length(w)
    split("Goethe|Schiller|Unbekannt|Mark Twain|Wilhelm Busch|Sprichwort|Kurt Tucholsky", who, "|")
    x = seed
    for (c = 1; c <= count; ++c) {
      x = (x * 1103515245 + 12345) % 2147483648
      lines = 1 + x % 8
      if (x % 97 == 0) lines = 12  # now and then one too long for the frame
      for (l = 1; l <= lines; ++l) {
        x = (x * 1103515245 + 12345) % 2147483648
        n = 3 + x % 9
        if (x % 13 == 0) n = 14  # a line too long for a row
        s = ""
        for (k = 1; k <= n; ++k) {
          x = (x * 1103515245 + 12345) % 2147483648
          s = s (k > 1 ? " " : "") w[1 + x % nw]
        }
        if (x % 5 == 0) s = "„" s "“"
        if (x % 7 == 0) s = s " – so ist’s…"
        print s
      }
      if (x % 3 == 0) {
        x = (x * 1103515245 + 12345) % 2147483648
        printf "\t\t-- %s\n", who[1 + x % 7]
      }
      print "%"
    }
  }' >"$1"
}

# cpu_ms COMMAND: the processor time (user and system, children included) of one run of the
# shell command in the work directory, in milliseconds.
cpu_ms() {
  (cd "$work" && /usr/bin/time -f '%U %S' -o "$work/time.txt" sh -c "$1" </dev/null >/dev/null 2>&1) || true
  awk '{ printf "%d\n", ($1 + $2) * 1000 }' "$work/time.txt"
}

# peak_kb COMMAND: the largest resident set of the command, in KiB.
peak_kb() {
  (cd "$work" && /usr/bin/time -f '%M' -o "$work/time.txt" sh -c "$1" </dev/null >/dev/null 2>&1) || true
  tail -n 1 "$work/time.txt"
}

median() { sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

# The files: Debian's cookie files, or the generated collection.
: >"$work/files.txt"
if [[ -d $fortunes ]]; then
  find "$fortunes" -type f ! -name '*.dat' -exec test -e '{}.dat' ';' -print | sort >"$work/files.txt"
fi
if [[ ! -s $work/files.txt ]]; then
  make_collection "$work/liste.txt" "$cookies" 42
  echo "$work/liste.txt" >"$work/files.txt"
fi
mapfile -t files <"$work/files.txt"
quoted=$(printf "'%s' " "${files[@]}")
bytes=$(cat "${files[@]}" | wc -c)

import="'$importer' -q -o QUIMBELO.TX $quoted"
recipe="for f in $quoted; do iconv -f UTF-8 -t CP437//TRANSLIT \"\$f\" | sed 's/\r*\$/\r/'; done > RECIPE.TX"

(cd "$work" && sh -c "$import" 2>"$work/report.txt") || true
echo "quimbelo-import benchmark: $importer"
echo "files: ${#files[@]} ($bytes bytes) from ${fortunes}$([[ -d $fortunes ]] || echo ' (not installed: a generated collection)')"
echo "import: $(tail -n 1 "$work/report.txt")"
echo "median of $runs runs each, taking turns"
echo

for ((i = 0; i < runs; ++i)); do
  echo "$(cpu_ms "$import") $(cpu_ms "$recipe")"
done >"$work/cpu.txt"
a=$(awk '{ print $1 }' "$work/cpu.txt" | median)
b=$(awk '{ print $2 }' "$work/cpu.txt" | median)
ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')
printf "  %-52s %10s\n" "processor time" "ms"
printf "  %-52s %10s\n" "quimbelo-import, all files in one run" "$a"
printf "  %-52s %10s\n" "iconv //TRANSLIT | sed, file by file (former recipe)" "$b"
printf "  %-52s %10s\n" "ratio import / recipe" "$ratio"
echo

make_collection "$work/one.txt" "$cookies" 1
cat "$work/one.txt" "$work/one.txt" "$work/one.txt" "$work/one.txt" >"$work/four.txt"
one=$(peak_kb "'$importer' -q -o ONE.TX one.txt")
four=$(peak_kb "'$importer' -q -o FOUR.TX four.txt")
all1=$(peak_kb "$import")
all4=$(peak_kb "'$importer' -q -o FOUR.TX $quoted $quoted $quoted $quoted")
printf "  %-52s %10s\n" "peak resident memory" "KiB"
printf "  %-52s %10s\n" "generated collection, $cookies cookies" "$one"
printf "  %-52s %10s\n" "the same four times over" "$four"
printf "  %-52s %10s\n" "all files" "$all1"
printf "  %-52s %10s\n" "all files four times over" "$all4"
growth=$(awk -v a="$all1" -v b="$all4" 'BEGIN { printf "%.2f", b / a }')
printf "  %-52s %10s\n" "ratio 4x / 1x" "$growth"
echo
verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.0) ? "ok" : "over" }')
echo "Targets: processor time at most the recipe's: $ratio ($verdict); memory the same for 4x as for 1x: $growth."

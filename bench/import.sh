#!/usr/bin/env bash
# Speed of quimbelo-import beside the README's recipe for a single file (iconv with //TRANSLIT,
# then sed for the line ends) on the same collection of about 12,000 fortune cookies, and how
# its time grows with the input (one collection against four of them in one file). A report to
# read, not a test that passes or fails.
#
#   bench/import.sh [path/to/quimbelo-import]   (default: build/release/src/import/quimbelo-import)
#
# RUNS (default 30) sets the number of timed runs of each. The collection is made here: UTF-8,
# cookies of one to eight lines between "%" lines, umlauts, typographic quotes and dashes,
# attributions indented with tabs, some lines too long for a row and a few cookies too long for
# the frame, as in the cookie files of fortune. Both commands write to a file through the shell,
# so neither flushes it; the work directory is made under TMPDIR.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
importer=$(realpath "${1:-$repo/build/release/src/import/quimbelo-import}")
runs=${RUNS:-30}
cookies=${COOKIES:-12000}

if [[ ! -x $importer ]]; then
  echo "no program at $importer; build it first: cmake --preset release && cmake --build build/release" >&2
  exit 1
fi
for tool in iconv sed awk; do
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

# median_us COUNT CMD_A CMD_B: the median wall-clock time of each shell command in
# microseconds, one line each; the two take turns, so a drift of a busy machine falls on both.
medians_us() {
  local count=$1 a=$2 b=$3
  (cd "$work" && bash -c '
    count=$1; a=$2; b=$3
    for ((i = 0; i < count; ++i)); do
      t0=$EPOCHREALTIME; sh -c "$a" </dev/null >/dev/null 2>&1 || true; t1=$EPOCHREALTIME
      sh -c "$b" </dev/null >/dev/null 2>&1 || true; t2=$EPOCHREALTIME
      echo "0 $((${t1/./} - ${t0/./}))"; echo "1 $((${t2/./} - ${t1/./}))"
    done' _ "$count" "$a" "$b") >"$work/samples.txt"
  for k in 0 1; do
    awk -v k=$k '$1 == k { print $2 }' "$work/samples.txt" | sort -g |
      awk '{ t[NR] = $1 } END { printf "%.1f\n", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
  done
}

make_collection "$work/liste.txt" "$cookies" 42
for seed in 1 2 3 4; do make_collection "$work/part$seed.txt" "$cookies" "$seed"; done
cat "$work"/part{1,2,3,4}.txt >"$work/four.txt"
make_collection "$work/one.txt" "$cookies" 1

import="'$importer' liste.txt > QUIMBELO.TX"
recipe="iconv -f UTF-8 -t CP437//TRANSLIT liste.txt > liste.437 && sed 's/\r*\$/\r/' liste.437 > RECIPE.TX"

# The import must have read the whole collection.
(cd "$work" && sh -c "$import" 2>"$work/report.txt") || true
summary=$(tail -n 1 "$work/report.txt")
echo "quimbelo-import benchmark: $importer"
echo "collection: $(grep -c '^%$' "$work/liste.txt") cookies, $(wc -c <"$work/liste.txt") bytes of UTF-8"
echo "import: $summary"
echo "work directory: $work ($(stat -f -c %T "$work") file system), median of $runs runs each"
echo

mapfile -t t < <(medians_us "$runs" "$import" "$recipe")
ratio=$(awk -v a="${t[0]}" -v b="${t[1]}" 'BEGIN { printf "%.2f", a / b }')
printf "  %-44s %12s\n" "" "us"
printf "  %-44s %12.1f\n" "quimbelo-import liste.txt > QUIMBELO.TX" "${t[0]}"
printf "  %-44s %12.1f\n" "iconv //TRANSLIT | sed (the README's recipe)" "${t[1]}"
printf "  %-44s %12s\n" "ratio import / recipe" "$ratio"
echo

mapfile -t l < <(medians_us "$runs" "'$importer' one.txt > ONE.TX" "'$importer' four.txt > FOUR.TX")
growth=$(awk -v a="${l[0]}" -v b="${l[1]}" 'BEGIN { printf "%.2f", b / (4 * a) }')
printf "  %-44s %12.1f\n" "import of $cookies cookies" "${l[0]}"
printf "  %-44s %12.1f\n" "import of 4 x $cookies cookies" "${l[1]}"
printf "  %-44s %12s\n" "linearity: time of 4x / (4 x time of 1x)" "$growth"
echo
verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.0) ? "ok" : "over" }')
echo "Target: the import takes at most as long as the recipe: $ratio ($verdict); linear when the last ratio is near 1 (a start-up cost puts it below)."

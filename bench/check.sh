#!/usr/bin/env bash
# Speed of quimbelo-check beside one run of quimbelo on the same 32,767-entry list: the median
# wall-clock time of each and their ratio. A report to read, not a test that passes or fails.
#
#   bench/check.sh [path/to/quimbelo [path/to/quimbelo-check]]
#                  (default: build/release/src/quimbelo and build/release/src/check/quimbelo-check)
#
# RUNS (default 100) sets the number of timed runs of each. The work directory is made under
# TMPDIR; TMPDIR=/dev/shm keeps the disk, and the fsync of quimbelo's write-back, out of the times.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
program=$(realpath "${1:-$repo/build/release/src/quimbelo}")
checker=$(realpath "${2:-$repo/build/release/src/check/quimbelo-check}")
runs=${RUNS:-100}

for p in "$program" "$checker"; do
  if [[ ! -x $p ]]; then
    echo "no program at $p; build it first: cmake --preset release && cmake --build build/release" >&2
    exit 1
  fi
done
command -v setsid >/dev/null 2>&1 || { echo "setsid is missing (apt-get install util-linux)" >&2; exit 1; }
have_hyperfine=0
command -v hyperfine >/dev/null 2>&1 && have_hyperfine=1

work=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-check-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset RA  # the screen file goes to out/BILD.ANS in the fixture

# make_fixture DIR KIND: a configuration and a list of 32,767 entries of 250 bytes before the
# CR LF. KIND clean: six texts of up to 40 bytes, in which the check finds nothing, as in a list
# that is looked after. KIND long: the list of bench/run.sh, whose text 6 of 172 bytes gives two
# findings on every entry.
make_fixture() {
  local dir=$1 kind=$2
  mkdir -p "$dir/out"
  printf 'Anna\r\n2\r\n1\r\nBILD.ANS\r\nout/\r\n' >"$dir/QUIMBELO.CFG"
  awk -v kind="$kind" 'BEGIN {
    fill = "Wer zuletzt lacht, hat den Witz nicht verstanden. "
    while (length(fill) < 250) fill = fill fill
    for (i = 1; i <= 32767; ++i) {
      if (kind == "clean") {
        t = substr(fill, 1, 36)
        line = sprintf("Spruch %05d %s$2%s$3%s$4%s$5%s$6%s", i, substr(fill, 1, 27), t, t, t, t, t)
      } else {
        line = sprintf("Spruch Nummer %05d$2Zweite Zeile$3Dritte Zeile des Spruchs$4Vierte$5Ende$6", i)
        line = line substr(fill, 1, 250 - length(line))
      }
      printf "%s\r\n", line
    }
  }' >"$dir/QUIMBELO.TX"
}

# median_of: the median of the numbers on standard input, one a line.
median_of() {
  sort -g | awk '{ t[NR] = $1 } END { printf "%.1f\n", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# medians_us DIR COUNT CMD_A CMD_B: the median wall-clock time of each command in microseconds,
# one line each. The two take turns, so a drift of a busy machine falls on both alike; both run
# in DIR without a controlling terminal, standard output and standard error on /dev/null.
medians_us() {
  local dir=$1 count=$2 a=$3 b=$4
  : >"$dir/samples.txt"
  if ((have_hyperfine)); then
    local round
    for ((round = 0; round < 10; ++round)); do
      (cd "$dir" && setsid -w hyperfine -N -i --style none --warmup 2 --runs $(((count + 9) / 10)) \
        --export-json "$dir/times.json" "$a" "$b" </dev/null >/dev/null 2>&1)
      awk -v a="$a" -v samples="$dir/samples.txt" '
        /"command":/ { k = index($0, "\"" a "\"") ? 0 : 1 }
        /"times":/ { in_times = 1; next }
        in_times && /\]/ { in_times = 0 }
        in_times { gsub(/[^0-9.eE+-]/, ""); print k, $0 * 1e6 >>samples }
      ' "$dir/times.json"
    done
  else
    (cd "$dir" && setsid -w bash -c '
      count=$1; a=$2; b=$3
      for ((i = 0; i < count; ++i)); do
        t0=$EPOCHREALTIME; $a </dev/null >/dev/null 2>&1; t1=$EPOCHREALTIME
        $b </dev/null >/dev/null 2>&1; t2=$EPOCHREALTIME
        echo "0 $((${t1/./} - ${t0/./}))"; echo "1 $((${t2/./} - ${t1/./}))"
      done' _ "$count" "$a" "$b" </dev/null >"$dir/samples.txt")
  fi
  awk '$1 == 0 { print $2 }' "$dir/samples.txt" | median_of
  awk '$1 == 1 { print $2 }' "$dir/samples.txt" | median_of
}

echo "quimbelo-check benchmark: $checker"
echo "beside one run of: $program"
echo "work directory: $work ($(stat -f -c %T "$work") file system)"
echo "timer: $( ((have_hyperfine)) && echo "hyperfine -N" || echo "bash loop over EPOCHREALTIME"), median of $runs runs each"
echo

printf "  %-36s %12s %12s %8s\n" "list of 32,767 entries of 250 bytes" "quimbelo us" "check us" ratio
for kind in clean long; do
  dir=$work/$kind
  make_fixture "$dir" "$kind"
  # The check must have read the whole list, as a run counts it; its status 1 says it found
  # something.
  summary=$(cd "$dir" && { "$checker" || true; } | tail -n 1)
  [[ $summary == "quimbelo-check: 32,767 entries, "* ]] || { echo "unexpected check: $summary" >&2; exit 1; }
  mapfile -t t < <(medians_us "$dir" "$runs" "$program" "$checker")
  ratio=$(awk -v a="${t[1]}" -v b="${t[0]}" 'BEGIN { printf "%.2f", a / b }')
  label=${summary#*, }
  printf "  %-36s %12.1f %12.1f %8s\n" "$kind texts, ${label%%:*}" "${t[0]}" "${t[1]}" "$ratio"
  if [[ $kind == clean ]]; then clean_ratio=$ratio; fi
done
echo
verdict=$(awk -v r="$clean_ratio" 'BEGIN { print (r <= 1.5) ? "ok" : "OVER THE TARGET" }')
echo "Target: checking the list without findings takes at most 1.5 times as long as one run: $clean_ratio ($verdict)."
echo "With a finding on every entry the time goes into writing 65,534 lines; it has no target."

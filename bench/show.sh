#!/usr/bin/env bash
# Speed of quimbelo-show beside its build before it cut the file into pieces: both show every
# screen file of the example (each entry of example/QUIMBELO.TX as quimbelo writes it), inline
# and on a cleared screen, in turns, and each pair of rounds gives a ratio. A report to read,
# not a test that passes or fails.
#
#   bench/show.sh [path/to/quimbelo-show]   (default: build/release/src/show/quimbelo-show)
#
# ROUNDS (default 40) sets the number of paired rounds. BASELINE names the git commit whose
# build is compared (default: the one before quimbelo-show's strict reader came in). The work
# directory is made under TMPDIR.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
show=$(realpath "${1:-$repo/build/release/src/show/quimbelo-show}")
quimbelo=$repo/build/release/src/quimbelo
rounds=${ROUNDS:-40}

for p in "$show" "$quimbelo"; do
  if [[ ! -x $p ]]; then
    echo "no program at $p; build it first: cmake --preset release && cmake --build build/release" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-show-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The earlier build, from an export of its commit, so that the checkout stays as it is.
revision=${BASELINE:-}
if [[ -z $revision ]]; then
  added=$(git -C "$repo" log --diff-filter=A --format=%H -- src/show/screen_pieces.cpp | tail -n 1)
  [[ -n $added ]] || { echo "no commit adds src/show/screen_pieces.cpp: give BASELINE" >&2; exit 1; }
  revision=$added~1
fi
mkdir -p "$work/baseline-source"
git -C "$repo" archive "$revision" | tar -x -C "$work/baseline-source"
if ! cmake -S "$work/baseline-source" -B "$work/baseline-build" -DCMAKE_BUILD_TYPE=Release \
  -DQUIMBELO_TESTS=OFF >"$work/baseline-build.log" 2>&1 ||
  ! cmake --build "$work/baseline-build" -j 6 --target quimbelo-show >>"$work/baseline-build.log" 2>&1; then
  echo "the build of $revision failed; see $work/baseline-build.log" >&2
  trap - EXIT
  exit 1
fi
baseline=$work/baseline-build/src/show/quimbelo-show

# The example's screen files, one for each entry of its list.
mkdir -p "$work/screens"
entries=0
while IFS= read -r line; do
  entries=$((entries + 1))
  mkdir -p "$work/run"
  cp "$repo/example/QUIMBELO.CFG" "$work/run/"
  printf '%s\n' "$line" >"$work/run/QUIMBELO.TX"
  (cd "$work/run" && setsid -w "$quimbelo" </dev/null >/dev/null 2>&1)
  mv "$work/run/BILD.ANS" "$work/screens/$(printf %02d "$entries").ANS"
  rm -rf "$work/run"
done < <(tr -d '\r' <"$repo/example/QUIMBELO.TX")
# Both builds must agree but for the closing byte, which only the new one leaves out.
for file in "$work/screens"/*.ANS; do
  head -c -3 "$file" >"$work/no-closing-byte"
  printf '\r\n' >>"$work/no-closing-byte"
  if ! cmp -s <("$show" --inline "$file") <("$baseline" --inline "$work/no-closing-byte"); then
    echo "the two builds paint $(basename "$file") differently" >&2
    exit 1
  fi
done

# round PROGRAM: every screen file in both modes, as one process each; prints the microseconds.
round() {
  local program=$1 t0 t1 file
  t0=$EPOCHREALTIME
  for file in "$work/screens"/*.ANS; do
    "$program" --inline "$file" >/dev/null
    "$program" "$file" >/dev/null
  done
  t1=$EPOCHREALTIME
  echo $((${t1/./} - ${t0/./}))
}

echo "quimbelo-show benchmark: $show"
echo "beside: $(git -C "$repo" log -1 --format='%h %s' "$revision")"
echo "a round: $entries screen files, inline and cleared, $((2 * entries)) runs; $rounds paired rounds"
echo
round "$show" >/dev/null
round "$baseline" >/dev/null
: >"$work/pairs"
for ((i = 0; i < rounds; ++i)); do
  # The first of a pair changes each time, so that neither build always runs on a warmer cache.
  if ((i % 2 == 0)); then
    new=$(round "$show"); old=$(round "$baseline")
  else
    old=$(round "$baseline"); new=$(round "$show")
  fi
  echo "$new $old" >>"$work/pairs"
done
sort -g -k1 "$work/pairs" | awk '{ t[NR] = $1 } END { printf "  %-28s %10.0f us\n", "new, median round", t[int((NR + 1) / 2)] }'
sort -g -k2 "$work/pairs" | awk '{ t[NR] = $2 } END { printf "  %-28s %10.0f us\n", "before, median round", t[int((NR + 1) / 2)] }'
awk '{ print $1 / $2 }' "$work/pairs" | sort -g |
  awk '{ r[NR] = $1 } END {
    printf "  %-28s %10.3f (lowest %.3f, highest %.3f)\n", "ratio new / before, median", r[int((NR + 1) / 2)], r[1], r[NR]
  }'

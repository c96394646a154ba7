#!/bin/sh
# Runs every fuzz target at once for the given number of seconds (default 600), each on a copy
# of its seed corpus, and prints each target's last status line.
#   fuzz/run-fuzzers.sh [seconds] [build directory]
set -eu
seconds=${1:-600}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${2:-$here/../build/fuzz}" && pwd)  # absolute: the targets run in the work directory
work=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-fuzz-XXXXXX")
targets="settings_file_fuzzer integer_token_fuzzer entry_layout_fuzzer show_output_fuzzer import_fuzzer"

pids=""
for target in $targets; do
  mkdir -p "$work/$target"
  cp "$here/corpus/$target"/* "$work/$target/"
  (cd "$work" && "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$target-" "$work/$target" >"$work/$target.log" 2>&1) &
  pids="$pids $!"
done

failed=0
for pid in $pids; do
  wait "$pid" || failed=1
done
for target in $targets; do
  echo "== $target"
  grep -E '^(#[0-9]+|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log" |
    tail -n 3
  ls "$work/$target-"* 2>/dev/null || true
done
echo "logs and corpora in $work"
exit "$failed"

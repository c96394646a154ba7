#!/usr/bin/env bash
# Every system call that runs of the program make, traced with strace, is in the set that
# quimbelo@.service allows (SystemCallFilter=@system-service, as systemd-analyze expands it):
# a run that replaces both files, one that rewrites both in place (each has a second hard
# link), and a failed one that writes the report. Runs without a controlling terminal, as
# under systemd.
#
# Usage: system_call_filter_test.sh PROGRAM UNIT
#
# Exits 77 (skipped) without strace or systemd-analyze.
set -euo pipefail

program=$(realpath "${1:?usage: system_call_filter_test.sh PROGRAM UNIT}")
unit="${2:?usage: system_call_filter_test.sh PROGRAM UNIT}"

for tool in strace systemd-analyze; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (apt-get install $tool)"
    exit 77
  fi
done

filter=$(sed -n 's/^SystemCallFilter=//p' "$unit")
if [[ $filter != "@system-service" ]]; then
  echo "the unit's system call filter is not the one traced here: ${filter:-none}" >&2
  exit 1
fi

# The set's names, its groups expanded.
declare -A allowed=() expanded=()
expand() {
  local name
  expanded[$1]=1
  while read -r name; do
    case $name in
      '' | '#'*) ;;
      @*) [[ -n ${expanded[$name]:-} ]] || expand "$name" ;;
      *) allowed[$name]=1 ;;
    esac
  done < <(systemd-analyze syscall-filter --no-pager "$1" | tail -n +2)
}
expand "$filter"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

trace() {
  local name=$1 expected_status=$2 status=0
  (cd "$work/$name" && RA=${RA:-} setsid --wait strace -f -qq -o "$work/$name.trace" \
    "$program" </dev/null >/dev/null 2>&1) || status=$?
  if [[ $status -ne $expected_status ]]; then
    echo "$name: the traced run ended with status $status, not $expected_status" >&2
    exit 1
  fi
}

settings=$'Anna\r\n2\r\n+01\r\nBILD.ANS\r\n\r\n'  # not in written-back form: it is rewritten
entries=$'a$2b$3c$4d$5e$6f\r\n'
for name in replaced in-place failed; do
  mkdir "$work/$name"
  printf '%s' "$settings" >"$work/$name/QUIMBELO.CFG"
  printf '%s' "$entries" >"$work/$name/QUIMBELO.TX"
  printf 'alt\r\n' >"$work/$name/BILD.ANS"
done
ln "$work/in-place/QUIMBELO.CFG" "$work/in-place/ZWEITER.CFG"
ln "$work/in-place/BILD.ANS" "$work/in-place/ZWEIT.ANS"
trace replaced 0
trace in-place 0
RA=fehlt/ trace failed 3

failed=0
for name in replaced in-place failed; do
  # "PID name(arguments) = result"; the traced exec of the program comes first.
  while read -r call; do
    if [[ -z ${allowed[$call]:-} ]]; then
      echo "$name: $call is not in $filter" >&2
      failed=1
    fi
  done < <(sed -n 's/^[0-9]\+ \+\([a-z0-9_]\+\)(.*/\1/p' "$work/$name.trace" | sort -u)
done
if [[ ! -s $work/in-place/ZWEIT.ANS || $(cat "$work/in-place/ZWEITER.CFG") == "$settings" ]]; then
  echo "in-place: the files were not rewritten" >&2
  failed=1
fi
[[ $failed -eq 0 ]] || exit 1
echo "every system call of the traced runs is in $filter"

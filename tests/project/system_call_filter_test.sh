#!/usr/bin/env bash
# Every system call that runs of the program make, traced with strace, is in the set that
# quimbelo@.service allows (SystemCallFilter=@system-service, as systemd-analyze expands it):
# a run that replaces both files (and, as root, one whose screen file has another group, which
# the new file takes with fchown), one that rewrites both in place (each has a second hard
# link), and a failed one that writes the report. Then the same runs under a seccomp filter of
# that set, every other call failing with EPERM as SystemCallErrorNumber=EPERM makes it, must
# end as they do without it: the same status, output, files, and files replaced or rewritten
# in place alike. Runs without a controlling terminal, as under systemd.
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
printf '%s\n' "${!allowed[@]}" >"$work/allowed"

settings=$'Anna\r\n2\r\n+01\r\nBILD.ANS\r\n\r\n'  # not in written-back form: it is rewritten
entries=$'a$2b$3c$4d$5e$6f\r\n'
cases=(replaced in-place failed)
# A screen file of another group is replaced only where fchown may give the new one that group.
[[ $(id -u) -eq 0 ]] && cases+=(other-group)

# prepare DIR CASE: the input files, an old screen file, and second links for in-place.
prepare() {
  mkdir "$1"
  printf '%s' "$settings" >"$1/QUIMBELO.CFG"
  printf '%s' "$entries" >"$1/QUIMBELO.TX"
  printf 'alt\r\n' >"$1/BILD.ANS"
  [[ $2 == other-group ]] && chgrp 65534 "$1/BILD.ANS"
  if [[ $2 == in-place ]]; then
    ln "$1/QUIMBELO.CFG" "$1/ZWEITER.CFG"
    ln "$1/BILD.ANS" "$1/ZWEIT.ANS"
  fi
  stat -c '%n %i' "$1/QUIMBELO.CFG" "$1/BILD.ANS" >"$1.inodes"
}

# run DIR CASE [WRAPPER...]: the program in DIR as the case wants it; writes DIR.outcome.
run() {
  local dir=$1 case=$2 status=0
  shift 2
  local ra=""
  [[ $case == failed ]] && ra=fehlt/
  (cd "$dir" && RA=$ra setsid --wait "$@" "$program" </dev/null >"$dir.out" 2>"$dir.err") ||
    status=$?
  {
    echo "status $status"
    echo "standard output $(cat -v "$dir.out")"
    echo "standard error $(sed "s|$dir|DIR|g" "$dir.err")"
    for name in QUIMBELO.CFG BILD.ANS ZWEITER.CFG ZWEIT.ANS; do
      [[ -e $dir/$name ]] && echo "$name $(sha256sum <"$dir/$name")"
    done
    echo "BILD.ANS group $(stat -c %g "$dir/BILD.ANS")"
    while read -r path inode; do
      if [[ $(stat -c %i "$path") == "$inode" ]]; then
        echo "${path##*/} the same file"
      else
        echo "${path##*/} replaced"
      fi
    done <"$dir.inodes"
  } >"$dir.outcome"
}

failed=0
for case in "${cases[@]}"; do
  prepare "$work/$case" "$case"
  run "$work/$case" "$case" strace -f -qq -o "$work/$case.trace"
  # "PID name(arguments) = result"; the traced exec of the program comes first.
  while read -r call; do
    if [[ -z ${allowed[$call]:-} ]]; then
      echo "$case: $call is not in $filter" >&2
      failed=1
    fi
  done < <(sed -n 's/^[0-9]\+ \+\([a-z0-9_]\+\)(.*/\1/p' "$work/$case.trace" | sort -u)
done
if ! grep -q '^QUIMBELO.CFG the same file' "$work/in-place.outcome" ||
   ! grep -q '^BILD.ANS replaced' "$work/replaced.outcome" ||
   { [[ -e $work/other-group.outcome ]] &&
     ! grep -q '^BILD.ANS replaced' "$work/other-group.outcome"; } ||
   ! grep -q '^status 3' "$work/failed.outcome"; then
  echo "the runs did not take the paths they are meant to trace:" >&2
  cat "$work"/*.outcome >&2
  exit 1
fi
[[ $failed -eq 0 ]] || exit 1
echo "every system call of the traced runs is in $filter"

filtered_run=$(realpath "$(dirname "$0")/under_system_call_filter.py")
if ! command -v python3 >/dev/null; then
  echo "skipped: the runs under the filter, for want of python3"
  exit 0
fi
status=0
python3 "$filtered_run" "$work/allowed" /bin/true >/dev/null || status=$?
if [[ $status -eq 77 ]]; then
  echo "skipped: the runs under the filter, for want of libseccomp"
  exit 0
fi
for case in "${cases[@]}"; do
  prepare "$work/$case-filtered" "$case"
  run "$work/$case-filtered" "$case" python3 "$filtered_run" "$work/allowed"
  if ! diff -u "$work/$case.outcome" "$work/$case-filtered.outcome" >&2; then
    echo "$case: the run under the filter ends otherwise" >&2
    failed=1
  fi
done
[[ $failed -eq 0 ]] || exit 1
echo "the runs end the same under a filter of $filter"

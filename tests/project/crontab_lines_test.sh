#!/usr/bin/env bash
# The README's crontab lines, run as cron runs a job: by sh -c with the search path
# /usr/bin:/bin, a clean environment and no controlling terminal. The program is installed
# from the build tree as an install would lay it out: with the prefix /usr (the Debian
# package's) for the one line and /usr/local for the other, each seen in its place through a
# mount namespace of the test's own, with /srv a fresh tmpfs holding the example's input files.
# A complete run must print nothing (cron would mail it); a failed one exactly the report and
# the line that names the file and the cause.
#
# Usage: crontab_lines_test.sh README BUILD_DIR EXAMPLE_DIR
#
# Exits 77 (skipped) without root or mount namespaces, which the install in place needs.
set -euo pipefail

readme="${1:?usage: crontab_lines_test.sh README BUILD_DIR EXAMPLE_DIR}"
build="${2:?usage: crontab_lines_test.sh README BUILD_DIR EXAMPLE_DIR}"
example="${3:?usage: crontab_lines_test.sh README BUILD_DIR EXAMPLE_DIR}"

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: installing into /usr/bin and /srv of a mount namespace needs root"
  exit 77
fi
if ! unshare --mount -- true 2>/dev/null; then
  echo "skipped: no mount namespaces here"
  exit 77
fi

mapfile -t lines < <(grep -E '^\*/5 \* \* \* \* ' "$readme")
package_line="" source_line=""
for line in "${lines[@]}"; do
  case $line in
    *' /usr/bin/quimbelo') package_line=$line ;;
    *' /usr/local/bin/quimbelo') source_line=$line ;;
  esac
done
if [[ -z $package_line || -z $source_line || ${#lines[@]} -ne 2 ]]; then
  echo "the README must show one crontab line for /usr/bin/quimbelo and one for" \
    "/usr/local/bin/quimbelo; it shows:" >&2
  printf '  %s\n' "${lines[@]}" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/package" cmake --install "$build" --prefix /usr >/dev/null
DESTDIR="$work/source" cmake --install "$build" --prefix /usr/local >/dev/null

# The failure: the screen file's directory is missing.
report=$'Runtime error 003 at 0000:0501.\r'
diagnostic='quimbelo: /srv/ansi/BILD.ANS: No such file or directory'
for expected in "$report" "$diagnostic"; do
  if ! grep -qxF -- "${expected%$'\r'}" "$readme"; then
    echo "the README does not show the failure's line: ${expected%$'\r'}" >&2
    exit 1
  fi
done

unshare --mount -- bash -euo pipefail -c '
  work=$1 example=$2 report=$3 diagnostic=$4
  shift 4
  mount -t overlay quimbelo-test -o "lowerdir=$work/package/usr/bin:/usr/bin" /usr/bin
  mount --bind "$work/source/usr/local/bin" /usr/local/bin
  mount -t tmpfs quimbelo-test /srv
  failed=0
  for line in "$@"; do
    command=$(printf "%s" "$line" | sed "s/^\([^ ]* \)\{5\}//")
    for case in complete failed; do
      rm -rf /srv/quimbelo /srv/ansi
      mkdir /srv/quimbelo
      cp "$example/QUIMBELO.CFG" "$example/QUIMBELO.TX" /srv/quimbelo/
      [[ $case == complete ]] && mkdir /srv/ansi
      status=0
      env -i PATH=/usr/bin:/bin SHELL=/bin/sh HOME=/root LOGNAME=root \
        setsid --wait /bin/sh -c "$command" </dev/null >"$work/out" 2>"$work/err" || status=$?
      out=$(cat -v "$work/out") err=$(cat -v "$work/err")
      if [[ $case == complete ]]; then
        if [[ $status -ne 0 || -s $work/out || -s $work/err || ! -s /srv/ansi/BILD.ANS ]]; then
          echo "$command: a complete run gave status $status and printed:" >&2
          echo "$out$err" >&2
          failed=1
        fi
      elif [[ $status -ne 3 || "$(cat "$work/out")" != "$report" ||
              "$(cat "$work/err")" != "$diagnostic" ]]; then
        echo "$command: a failed run gave status $status, on standard output:" >&2
        echo "$out" >&2
        echo "and on standard error:" >&2
        echo "$err" >&2
        failed=1
      fi
    done
  done
  exit $failed
' sh "$work" "$example" "$report" "$diagnostic" "$package_line" "$source_line"
echo "the README's crontab lines print nothing for a complete run and the two lines of a failure"

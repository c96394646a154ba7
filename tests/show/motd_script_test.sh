#!/usr/bin/env bash
# The example motd script, run as pam_motd runs the scripts of /etc/update-motd.d (sh, a
# search path with the programs, no terminal): it writes what quimbelo-show --inline writes
# for the screen file, and nothing, with status 0, when there is no screen file.
#
# Usage: motd_script_test.sh SCRIPT QUIMBELO_SHOW
set -euo pipefail

script="${1:?usage: motd_script_test.sh SCRIPT QUIMBELO_SHOW}"
show="${2:?usage: motd_script_test.sh SCRIPT QUIMBELO_SHOW}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$show" "$work/bin/quimbelo-show"
printf '\033[2J\033[3;5H\033[1;37;44mHallo \201\224\033[0m\r\n\001' >"$work/BILD.ANS"
"$show" --inline "$work/BILD.ANS" >"$work/expected"

run_script() {
  env -i PATH="$work/bin:/usr/bin:/bin" QUIMBELO_SCREEN_FILE="$1" setsid --wait sh "$script" \
    </dev/null >"$work/out" 2>"$work/err"
}

run_script "$work/BILD.ANS"
if ! cmp -s "$work/out" "$work/expected" || [[ -s $work/err ]]; then
  echo "the script's output differs from quimbelo-show --inline:" >&2
  cat -v "$work/out" "$work/err" >&2
  exit 1
fi
run_script "$work/FEHLT.ANS"
if [[ -s $work/out || -s $work/err ]]; then
  echo "without a screen file the script printed:" >&2
  cat -v "$work/out" "$work/err" >&2
  exit 1
fi
echo "the motd script shows the screen file inline, and nothing without one"

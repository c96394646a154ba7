#!/usr/bin/env bash
# The example motd script, run as pam_motd runs the scripts of /etc/update-motd.d (as root, sh,
# a search path with the programs, no terminal), against a screen directory that the service
# user owns and has filled: it writes what quimbelo-show --inline writes for a screen file that
# user may read, and nothing, at once and with status 0, for anything else (a link to a file
# only root may read, a FIFO, a device, a missing file) or without the user. nobody stands in
# for the service user.
#
# Usage: motd_script_test.sh SCRIPT QUIMBELO_SHOW
set -euo pipefail

script="${1:?usage: motd_script_test.sh SCRIPT QUIMBELO_SHOW}"
show=$(realpath "${2:?usage: motd_script_test.sh SCRIPT QUIMBELO_SHOW}")

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: needs root, to run the script as pam_motd does and switch to the service user"
  exit 77
fi
if ! id nobody >/dev/null 2>&1; then
  echo "skipped: no user nobody to stand in for the service user"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin" "$work/screens" "$work/secret"
ln -s "$show" "$work/bin/quimbelo-show"
chown nobody "$work/screens"
printf '\033[2J\033[3;5H\033[1;37;44mgeheim\033[0m\r\n\001\r\n' >"$work/secret/GEHEIM.ANS"
chmod 600 "$work/secret/GEHEIM.ANS"

as_nobody() {
  setpriv --reuid=nobody --regid="$(id -g nobody)" --init-groups -- "$@"
}

# What the service user plants in its directory, by the name the script shows.
plant() {
  local name=$1 kind=$2
  local path="$work/screens/$name"
  case $kind in
    screen)
      printf '\033[2J\033[3;5H\033[1;37;44mHallo \201\224\033[0m\r\n\001\r\n' >"$path"
      chown nobody "$path"
      ;;
    hostile)
      # 17 parameters, a repeat, a title and a reset: a crash, a hang and two changes of the
      # terminal for the old viewer.
      printf '\033[2J\033[3;5H\033[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31mrot\033[b\033]0;Falle\033\\\033c\r\n\001\r\n' >"$path"
      chown nobody "$path"
      ;;
    link_to_secret) as_nobody ln -s "$work/secret/GEHEIM.ANS" "$path" ;;
    link_to_zero) as_nobody ln -s /dev/zero "$path" ;;
    fifo) as_nobody mkfifo "$path" ;;
    root_only) cp -p "$work/secret/GEHEIM.ANS" "$path" ;;
    missing) ;;
  esac
}

failures=0
fail() {
  echo "$1:" >&2
  cat -v "$work/out" "$work/err" >&2
  failures=$((failures + 1))
}

run_script() {
  local file=$1 user=$2
  # The guard only stops a hang from holding the suite; a run takes milliseconds.
  env -i PATH="$work/bin:/usr/bin:/bin:/usr/sbin:/sbin" QUIMBELO_SCREEN_FILE="$file" \
    QUIMBELO_USER="$user" timeout 60 setsid --wait sh "$script" \
    </dev/null >"$work/out" 2>"$work/err"
}

for kind in screen hostile link_to_secret link_to_zero fifo root_only missing; do
  plant "$kind.ANS" "$kind"
  file="$work/screens/$kind.ANS"
  if ! run_script "$file" nobody; then
    fail "$kind: the script failed or hung (status $?)"
    continue
  fi
  case $kind in
    screen | hostile)
      "$show" --inline "$file" >"$work/expected" 2>/dev/null
      if [[ ! -s $work/expected ]] || ! cmp -s "$work/out" "$work/expected" || [[ -s $work/err ]]; then
        fail "$kind: the script's output differs from quimbelo-show --inline"
      fi
      ;;
    *)
      if [[ -s $work/out || -s $work/err ]]; then
        fail "$kind: the script showed something"
      fi
      ;;
  esac
done

# Without the service user, not even a file everyone may read is shown.
if ! run_script "$work/screens/screen.ANS" quimbelo-fehlt || [[ -s $work/out || -s $work/err ]]; then
  fail "without the service user the script showed something"
fi

if ((failures > 0)); then
  exit 1
fi
echo "the motd script shows the screen file inline as the service user, and nothing else"

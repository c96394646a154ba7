#!/usr/bin/env bash
# The installed systemd units: systemd-analyze verify on quimbelo@.service, quimbelo@.timer and
# quimbelo.target as an install sees them (the program on systemd's search path, in
# /usr/local/bin of a mount namespace of the test's own; the manual pages they name on
# MANPATH), where any message fails the test; the service's sandboxing as systemd-analyze
# security rates it, at most 1.0; and the sysusers.d entry, which must give the system user and
# group quimbelo that the service names.
#
# Usage: systemd_units_test.sh UNIT_DIR PROGRAM MANPATH_DIR
#
# Exits 77 (skipped) without systemd-analyze or without root, which the mount needs.
set -euo pipefail

units="${1:?usage: systemd_units_test.sh UNIT_DIR PROGRAM MANPATH_DIR}"
program="${2:?usage: systemd_units_test.sh UNIT_DIR PROGRAM MANPATH_DIR}"
manpath="${3:?usage: systemd_units_test.sh UNIT_DIR PROGRAM MANPATH_DIR}"
highest_exposure=1.0

if ! command -v systemd-analyze >/dev/null; then
  echo "skipped: systemd-analyze is missing (apt-get install systemd)"
  exit 77
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: putting the program on systemd's search path needs root"
  exit 77
fi

messages=$(unshare --mount -- sh -c '
  mount -t tmpfs quimbelo-test /usr/local/bin &&
  cp "$1" /usr/local/bin/quimbelo &&
  MANPATH="$2" systemd-analyze verify "$3/quimbelo@.service" "$3/quimbelo@.timer" "$3/quimbelo.target"
' sh "$program" "$manpath" "$units" 2>&1) || {
  echo "$messages" >&2
  exit 1
}
if [[ -n $messages ]]; then
  echo "$messages" >&2
  exit 1
fi
echo "systemd-analyze verify: quimbelo@.service, quimbelo@.timer and quimbelo.target pass"

# "→ Overall exposure level for quimbelo@i.service: 0.8 SAFE 😀"
rating=$(systemd-analyze security --offline=yes --no-pager "$units/quimbelo@.service" 2>&1)
exposure=$(sed -n 's/^.*Overall exposure level for [^:]*: \([0-9.]*\) .*$/\1/p' <<<"$rating")
if [[ -z $exposure ]]; then
  echo "$rating" >&2
  echo "systemd-analyze security gave no exposure level" >&2
  exit 1
fi
if ! awk -v e="$exposure" -v h="$highest_exposure" 'BEGIN { exit !(e <= h) }'; then
  grep '✗' <<<"$rating" >&2 || true
  echo "systemd-analyze security rates quimbelo@.service $exposure, above $highest_exposure" >&2
  exit 1
fi
echo "systemd-analyze security: quimbelo@.service is rated $exposure"

# The user as systemd-sysusers creates it, in an empty root of the test's own.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir "$root/etc"
systemd-sysusers --root="$root" "$units/quimbelo.sysusers" 2>/dev/null
IFS=: read -r user _ uid gid _ _ shell <"$root/etc/passwd"
IFS=: read -r group _ group_id _ <"$root/etc/group"
if [[ $user != quimbelo || $group != quimbelo || $gid != "$group_id" || $uid -ge 1000 ||
      $shell != */nologin ]]; then
  cat "$root/etc/passwd" "$root/etc/group" >&2
  echo "the sysusers.d entry does not give a system user and group quimbelo" >&2
  exit 1
fi
for setting in User=quimbelo Group=quimbelo; do
  grep -qx "$setting" "$units/quimbelo@.service" || {
    echo "quimbelo@.service lacks $setting" >&2
    exit 1
  }
done
echo "systemd-sysusers: quimbelo.sysusers gives the system user and group quimbelo"

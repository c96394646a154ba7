#!/usr/bin/env bash
# systemd-analyze verify on the example service and timer, as an install sees them: the program
# on systemd's search path (in /usr/local/bin of a mount namespace of the test's own), the
# manual pages they name on MANPATH. Any message fails the test.
#
# Usage: systemd_units_test.sh EXAMPLE_DIR PROGRAM MANPATH_DIR
#
# Exits 77 (skipped) without systemd-analyze or without root, which the mount needs.
set -euo pipefail

example="${1:?usage: systemd_units_test.sh EXAMPLE_DIR PROGRAM MANPATH_DIR}"
program="${2:?usage: systemd_units_test.sh EXAMPLE_DIR PROGRAM MANPATH_DIR}"
manpath="${3:?usage: systemd_units_test.sh EXAMPLE_DIR PROGRAM MANPATH_DIR}"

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
  MANPATH="$2" systemd-analyze verify "$3/quimbelo.service" "$3/quimbelo.timer"
' sh "$program" "$manpath" "$example" 2>&1) || {
  echo "$messages" >&2
  exit 1
}
if [[ -n $messages ]]; then
  echo "$messages" >&2
  exit 1
fi
echo "systemd-analyze verify: quimbelo.service and quimbelo.timer pass"

#!/usr/bin/env bash
# The Debian package under a real systemd: Debian's systemd booted as PID 1 of a container
# (systemd-nspawn on a debootstrap tree of the host's Debian release, private network), the
# package installed with dpkg and the README's steps followed. The timer of an instance makes
# the screen file as the user quimbelo; a complete run leaves no line in the journal; a failed
# one leaves the report and the cause at priority err with systemd's failure lines; the drop-in
# for a screen file elsewhere works, a missing directory is quimbelo's report (3), and a screen
# file under /tmp/, /var/tmp/ or /dev/shm/ is a read-only file system (150); a run that hangs is
# stopped at the start timeout; dpkg -r stops the enabled timer for good and leaves no failed
# unit; dpkg --purge goes through. The package's autopkgtest script runs in the container too,
# and autopkgtest itself runs it (where it is installed) in a chroot on a copy of the tree.
#
# Usage: tests/system/systemd_container_test.sh PACKAGE.deb
#
# The tree is made once (about 250 MB) in QUIMBELO_CONTAINER_DIR, by default
# ${XDG_CACHE_HOME:-/var/cache}/quimbelo-system-test, and kept; the container runs on an
# overlay of it in memory (--volatile=overlay), so every run starts from the same tree.
# debootstrap takes its packages from QUIMBELO_DEBIAN_MIRROR (default http://deb.debian.org/debian).
# Nothing of the host changes outside that directory.
#
# Exits 77 (skipped) with the reason where the machine cannot do it: no root, no
# systemd-nspawn or debootstrap, no mirror to make the tree from, or no container that boots.
set -euo pipefail

package="${1:?usage: systemd_container_test.sh PACKAGE.deb}"
here=$(cd "$(dirname "$0")" && pwd)
readme="$here/../../README.md"
autopkgtest_script="$here/../../debian/tests/example-screen"

skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() {
  echo "== $*"
}

[[ -f $package ]] || fail "$package: no such file"
[[ $(id -u) -eq 0 ]] || skip "booting a container needs root"
for tool in systemd-nspawn debootstrap nsenter; do
  command -v "$tool" >/dev/null ||
    skip "$tool is missing (apt-get install systemd-container debootstrap)"
done
# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $codename ]] || skip "/etc/os-release names no Debian release"

cache="${QUIMBELO_CONTAINER_DIR:-${XDG_CACHE_HOME:-/var/cache}/quimbelo-system-test}"
tree="$cache/$codename"
mirror="${QUIMBELO_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

# The tree: made beside its final name and renamed once complete, so that a debootstrap cut
# short is made again.
if [[ ! -d $tree ]]; then
  step "making the $codename tree in $tree (once)"
  mkdir -p "$cache"
  rm -rf "$tree.new"
  if ! debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus \
      "$codename" "$tree.new" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    tail -n 5 "$cache/debootstrap.log"
    rm -rf "$tree.new"
    skip "debootstrap of $codename from $mirror failed (see $cache/debootstrap.log)"
  fi
  mv "$tree.new" "$tree"
fi

work=$(mktemp -d)
# Bound into the container, where the user nobody runs the autopkgtest from it.
chmod 755 "$work"
nspawn_pid=""
finish() {
  if [[ -n $nspawn_pid ]] && kill -0 "$nspawn_pid" 2>/dev/null; then
    # The first SIGTERM asks systemd to halt the container, a second one ends it at once.
    kill -TERM "$nspawn_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$nspawn_pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -TERM "$nspawn_pid" 2>/dev/null || true
    wait "$nspawn_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

cp "$package" "$work/quimbelo.deb"
cp "$autopkgtest_script" "$work/example-screen"

# --register=no and --keep-unit: no machined and no system bus needed on the host.
step "booting $tree"
systemd-nspawn --quiet --boot --private-network --register=no --keep-unit \
  --volatile=overlay --directory="$tree" --machine="quimbelo-test-$$" \
  --bind-ro="$work:/mnt/test" --console=pipe </dev/null >"$work/console" 2>&1 &
nspawn_pid=$!

leader=""
state=""
for _ in $(seq 150); do
  kill -0 "$nspawn_pid" 2>/dev/null || break
  leader=${leader:-$(pgrep -P "$nspawn_pid" -x systemd || true)}
  if [[ -n $leader ]]; then
    state=$(nsenter --target "$leader" --all systemctl is-system-running 2>/dev/null || true)
    [[ $state == running || $state == degraded ]] && break
  fi
  sleep 0.2
done
if [[ $state != running && $state != degraded ]]; then
  cat "$work/console"
  skip "the container did not boot (state: ${state:-none}); systemd-nspawn said the above"
fi
[[ $state == running ]] || fail "the container booted $state before the package was installed"

# Runs a command in the container, as its root.
inside() {
  nsenter --target "$leader" --all -- "$@"
}
# The journal's position now, to read only what comes after it: the cursor of a line of the
# test's own. journalctl 252 with --after-cursor and a match skips the first matching line, so
# the reading starts at the cursor itself (--cursor), on a line no match of a unit takes.
cursor() {
  inside logger --tag quimbelo-system-test "mark"
  inside journalctl --sync
  inside journalctl --quiet --lines=0 --show-cursor | sed -n 's/^-- cursor: //p'
}
# The lines of a unit's journal from a cursor on, as journalctl shows them.
journal_after() {
  inside journalctl --sync
  inside journalctl --quiet --no-pager --cursor="$1" --unit="$2" "${@:3}"
}
# That the journal of a unit after a cursor is empty.
quiet_after() {
  local lines
  lines=$(journal_after "$1" "$2")
  [[ -z $lines ]] || fail "$3 left lines in the journal of $2:"$'\n'"$lines"
}
# That a line of the README stands in it as it is, then runs it in the container without sudo.
readme_step() {
  grep -qxF -- "$1" "$readme" || fail "the README does not show the line: $1"
  inside sh -c "${1#sudo }"
}
# Waits until a path exists in the container, for at most about 30 seconds.
wait_for() {
  for _ in $(seq 150); do
    inside test -e "$1" && return 0
    sleep 0.2
  done
  return 1
}
# Starts the service by hand; gives its result (success, exit-code, timeout...) and status.
run_by_hand() {
  inside systemctl start quimbelo@node1.service 2>/dev/null || true
  inside systemctl show --property=Result --property=ExecMainStatus --value \
    quimbelo@node1.service | paste -sd' '
}
failed_to_start="Failed to start quimbelo@node1.service - New quimbelo screen file in /var/lib/quimbelo/node1."
# The failed run's lines at priority err (the report, the cause, systemd's "Failed to start").
expect_failure() {
  local since=$1 expected_status=$2 report=$3 cause=$4 outcome errors missing
  outcome=$(run_by_hand)
  [[ $outcome == "exit-code $expected_status" ]] ||
    fail "the run ended '$outcome', not with status $expected_status"
  # journald reads the run's output stream apart from systemd's messages: give it a moment.
  for _ in $(seq 25); do
    errors=$(journal_after "$since" quimbelo@node1.service --priority=err --output=cat)
    missing=""
    for line in "$report" "$cause" "$failed_to_start"; do
      grep -qxF -- "$line" <<<"$errors" || missing=$line
    done
    [[ -z $missing ]] && break
    sleep 0.2
  done
  [[ -z $missing ]] || fail "the journal lacks at priority err: $missing"$'\n'"it holds:"$'\n'"$errors"
  echo "status $expected_status; at priority err: $report / $cause / Failed to start ..."
}

step "dpkg -i: the user, the units, no instance"
inside dpkg -i /mnt/test/quimbelo.deb >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
inside getent passwd quimbelo >/dev/null || fail "dpkg -i made no user quimbelo"
[[ -z $(inside systemctl list-units --all --no-legend 'quimbelo@*') ]] ||
  fail "an instance is loaded after the install"
[[ $(inside systemctl is-system-running) == running ]] || fail "the system is not running after dpkg -i"

step "the package's autopkgtest, as the user nobody"
inside setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent \
  sh -c 'AUTOPKGTEST_TMP=$(mktemp -d) exec /mnt/test/example-screen' ||
  fail "the autopkgtest failed"

if command -v autopkgtest >/dev/null; then
  step "autopkgtest, in a chroot on a copy of the tree"
  # The chroot shares the host's network: autopkgtest updates its package lists there.
  # The tests need the debian/ directory alone: the package is built already.
  mkdir "$work/source"
  cp -r "$here/../../debian" "$work/source/"
  cp -a "$tree" "$work/chroot"
  if ! autopkgtest "$package" "$work/source" -- chroot "$work/chroot" >"$work/autopkgtest.log" 2>&1; then
    cat "$work/autopkgtest.log"
    fail "autopkgtest failed"
  fi
  grep -E '^example-screen +PASS$' "$work/autopkgtest.log" | tail -n 1
  rm -rf "$work/chroot"
fi

step "the README's instance, every ten seconds"
# The timer's own five minutes would make the test slow: a drop-in of the test fires it often.
inside mkdir -p /etc/systemd/system/quimbelo@node1.timer.d
printf '[Timer]\nOnCalendar=\nOnCalendar=*:*:0/10\nAccuracySec=1s\n' |
  inside sh -c 'cat >/etc/systemd/system/quimbelo@node1.timer.d/often.conf'
start=$(cursor)
readme_step "sudo install -d /var/lib/quimbelo/node1"
readme_step "sudo cp /usr/share/doc/quimbelo/examples/QUIMBELO.CFG /usr/share/doc/quimbelo/examples/QUIMBELO.TX /var/lib/quimbelo/node1/"
readme_step "sudo systemctl enable --now quimbelo@node1.timer"
wait_for /var/lib/quimbelo/node1/BILD.ANS || fail "the timer made no screen file in 30 seconds"
for _ in $(seq 50); do
  [[ $(inside systemctl show --property=ActiveState --value quimbelo@node1.service) == inactive ]] && break
  sleep 0.2
done
owner=$(inside stat --format=%U:%G /var/lib/quimbelo/node1/BILD.ANS)
[[ $owner == quimbelo:quimbelo ]] || fail "the screen file belongs to $owner"
[[ $(inside systemctl show --property=Result --value quimbelo@node1.service) == success ]] ||
  fail "the timer's run did not succeed"
quiet_after "$start" quimbelo@node1.service "the timer's complete run"
echo "the timer's run wrote BILD.ANS as $owner; journalctl -u quimbelo@node1 is empty"
inside systemctl stop quimbelo@node1.timer

step "a run by hand"
start=$(cursor)
before=$(inside stat --format=%i /var/lib/quimbelo/node1/BILD.ANS)
[[ $(run_by_hand) == "success 0" ]] || fail "the run by hand did not succeed"
[[ $(inside stat --format=%i /var/lib/quimbelo/node1/BILD.ANS) != "$before" ]] ||
  fail "the run by hand did not replace the screen file"
quiet_after "$start" quimbelo@node1.service "a complete run by hand"
echo "a new BILD.ANS; the journal stays empty"
timeout=$(inside systemctl show --property=TimeoutStartUSec --value quimbelo@node1.service)
[[ $timeout == 1min ]] || fail "the service's start timeout is $timeout, not 1min"
rating=$(inside systemd-analyze security --no-pager quimbelo@node1.service |
  sed -n 's/^.*Overall exposure level for [^:]*: \([0-9.]*\) .*$/\1/p')
awk -v e="$rating" 'BEGIN { exit !(e != "" && e <= 1.0) }' ||
  fail "systemd-analyze security rates the live instance ${rating:-nothing}, above 1.0"
echo "the live instance is rated $rating"

step "a failed run: QUIMBELO.TX missing"
start=$(cursor)
inside mv /var/lib/quimbelo/node1/QUIMBELO.TX /var/lib/quimbelo/node1/QUIMBELO.TX.away
expect_failure "$start" 2 "Runtime error 002 at 0000:0201." "quimbelo: QUIMBELO.TX: No such file or directory"
lines=$(journal_after "$start" quimbelo@node1.service --output=cat)
if grep -E '^(Starting|Finished) |Deactivated successfully' <<<"$lines"; then
  fail "systemd's lines of a start stand in the journal of a failed run"
fi
inside mv /var/lib/quimbelo/node1/QUIMBELO.TX.away /var/lib/quimbelo/node1/QUIMBELO.TX
start=$(cursor)
[[ $(run_by_hand) == "success 0" ]] || fail "the run after the failure did not succeed"
quiet_after "$start" quimbelo@node1.service "the complete run after a failure"

step "the README's drop-in for a screen file elsewhere"
dropin=$(awk '/^```ini$/ { on = 1; next } on && /^```$/ { exit } on' "$readme")
[[ $dropin == *"ReadWritePaths=-/srv/ansi"* && $dropin == *"Environment=RA=/srv/ansi/"* ]] ||
  fail "the README's drop-in is not RA=/srv/ansi/ with ReadWritePaths=-/srv/ansi:"$'\n'"$dropin"
inside mkdir -p /etc/systemd/system/quimbelo@node1.service.d
printf '%s\n' "$dropin" | inside sh -c 'cat >/etc/systemd/system/quimbelo@node1.service.d/override.conf'
inside systemctl daemon-reload
inside install -d -o quimbelo -g quimbelo /srv/ansi
start=$(cursor)
[[ $(run_by_hand) == "success 0" ]] || fail "the run with the drop-in did not succeed"
owner=$(inside stat --format=%U:%G /srv/ansi/BILD.ANS) || fail "no /srv/ansi/BILD.ANS"
[[ $owner == quimbelo:quimbelo ]] || fail "/srv/ansi/BILD.ANS belongs to $owner"
quiet_after "$start" quimbelo@node1.service "the complete run with the drop-in"
echo "/srv/ansi/BILD.ANS as $owner"

step "the drop-in, /srv/ansi missing"
inside rm -rf /srv/ansi
start=$(cursor)
expect_failure "$start" 3 "Runtime error 003 at 0000:0501." "quimbelo: /srv/ansi/BILD.ANS: No such file or directory"

step "a screen file under /tmp/, /var/tmp/ and /dev/shm/ without ReadWritePaths="
for place in /tmp/ /var/tmp/ /dev/shm/; do
  printf '[Service]\nEnvironment=RA=%s\n' "$place" |
    inside sh -c 'cat >/etc/systemd/system/quimbelo@node1.service.d/override.conf'
  inside systemctl daemon-reload
  start=$(cursor)
  expect_failure "$start" 150 "Runtime error 150 at 0000:0501." "quimbelo: ${place}BILD.ANS: Read-only file system"
  ! inside test -e "${place}BILD.ANS" || fail "${place}BILD.ANS exists"
done
inside rm -r /etc/systemd/system/quimbelo@node1.service.d
inside systemctl daemon-reload

step "a run that hangs, stopped at the start timeout"
# A write lease on QUIMBELO.TX makes the run's open wait for it, up to the kernel's lease
# break time; a start timeout of the test's own (the unit's minute would be slow) ends it.
inside mkdir -p /run/systemd/system/quimbelo@node1.service.d
inside sh -c 'printf "[Service]\nTimeoutStartSec=3s\n" >/run/systemd/system/quimbelo@node1.service.d/timeout.conf'
inside systemctl daemon-reload
# The kernel tells the holder of a lease with SIGIO that an open waits; ignored, the lease
# stays until the break time is over.
inside perl -e '
  $SIG{IO} = "IGNORE";
  open(my $list, "+<", "/var/lib/quimbelo/node1/QUIMBELO.TX") or die "open: $!";
  fcntl($list, 1024, 1) or die "F_SETLEASE: $!";  # F_SETLEASE, F_WRLCK
  print "held $$\n";
  $| = 1;
  sleep 30;
' >"$work/lease" 2>&1 &
lease_pid=$!
for _ in $(seq 50); do
  grep -q held "$work/lease" && break
  sleep 0.1
done
grep -q held "$work/lease" || fail "no lease on QUIMBELO.TX: $(cat "$work/lease")"
start=$(cursor)
outcome=$(run_by_hand)
# The holder inside the container, by the process id it printed.
inside sh -c "kill $(sed -n 's/^held //p' "$work/lease")" || true
wait "$lease_pid" 2>/dev/null || true
[[ $outcome == timeout* ]] || fail "the hanging run ended '$outcome', not at the timeout"
lines=$(journal_after "$start" quimbelo@node1.service --output=cat)
errors=$(journal_after "$start" quimbelo@node1.service --priority=err --output=cat)
grep -qF "start operation timed out. Terminating." <<<"$lines" ||
  fail "the journal lacks the timeout:"$'\n'"$lines"
grep -qF "Failed to start quimbelo@node1.service" <<<"$errors" ||
  fail "the journal lacks the failure at priority err:"$'\n'"$errors"
inside rm -r /run/systemd/system/quimbelo@node1.service.d
inside systemctl daemon-reload
[[ $(run_by_hand) == "success 0" ]] || fail "the run after the timeout did not succeed"
echo "stopped at the timeout ($outcome); the next run succeeds"

step "the README's update-motd script for a fresh quote at each login"
motd=$(awk 'index($0, "As `/etc/update-motd.d/90-quimbelo`") { seen = 1 }
  seen && /^```sh$/ { on = 1; next } on && /^```$/ { exit } on' "$readme")
[[ $motd == '#!/bin/sh'* ]] || fail "the README shows no update-motd script for a fresh quote"
printf '%s\n' "$motd" |
  inside sh -c 'cat >/etc/update-motd.d/90-quimbelo && chmod 755 /etc/update-motd.d/90-quimbelo'
before=$(inside stat --format=%i /var/lib/quimbelo/node1/BILD.ANS)
# As pam_motd runs it: by root, here without a terminal.
shown=$(inside setsid -w /etc/update-motd.d/90-quimbelo) || fail "the update-motd script failed"
[[ $(inside stat --format=%i:%U /var/lib/quimbelo/node1/BILD.ANS) == *:quimbelo &&
   $(inside stat --format=%i /var/lib/quimbelo/node1/BILD.ANS) != "$before" ]] ||
  fail "the update-motd script made no new screen file as quimbelo"
[[ $shown == *Quimbelo* ]] || fail "the update-motd script showed no screen"
# The service user's directory holds whatever that user puts there: a link to a file only root
# may read, which the run cannot replace, is shown as that user, so as nothing.
inside runuser -u quimbelo -- ln -sfn /etc/shadow /var/lib/quimbelo/node1/BILD.ANS
shown=$(inside setsid -w /etc/update-motd.d/90-quimbelo) || fail "the update-motd script failed"
[[ -z $shown ]] || fail "the update-motd script showed /etc/shadow through a planted link"
inside rm /var/lib/quimbelo/node1/BILD.ANS
inside rm /etc/update-motd.d/90-quimbelo
echo "a new BILD.ANS as quimbelo, shown inline; a planted link to /etc/shadow shows nothing"

step "dpkg -r with the timer enabled and running"
removal=$(cursor)
inside systemctl start quimbelo@node1.timer
[[ $(inside systemctl is-enabled quimbelo@node1.timer) == enabled &&
   $(inside systemctl is-active quimbelo@node1.timer) == active ]] ||
  fail "the timer is not enabled and running"
inside dpkg -r quimbelo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
[[ $(inside systemctl is-active quimbelo@node1.timer || true) == inactive ]] ||
  fail "the timer still runs after dpkg -r"
start=$(cursor)
invocation=$(inside systemctl show --property=InvocationID --value quimbelo@node1.service)
# Longer than the test's timer interval: a timer left running would start the service.
sleep 12
[[ $(inside systemctl show --property=InvocationID --value quimbelo@node1.service) == "$invocation" ]] ||
  fail "the service started again after dpkg -r"
if journal_after "$start" quimbelo@node1.service | grep .; then
  fail "the journal of the service grew after dpkg -r"
fi
inside systemctl daemon-reload
failed=$(inside systemctl list-units --failed --all --no-legend)
[[ -z $failed ]] || {
  inside journalctl --no-pager --cursor="$removal"
  fail "failed units after dpkg -r and a daemon-reload:"$'\n'"$failed"
}
state=$(inside systemctl is-system-running || true)
[[ $state == running ]] || fail "the system is $state after dpkg -r"
echo "no further start; no failed unit after a daemon-reload; the system is running"

step "dpkg --purge"
start=$(cursor)
inside dpkg --purge quimbelo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge failed"; }
inside systemctl daemon-reload
failed=$(inside systemctl list-units --failed --all --no-legend)
[[ -z $failed ]] || fail "failed units after dpkg --purge:"$'\n'"$failed"
# The administrator's link of the enabled instance stays, as other settings of the
# administrator do; systemd passes over it without a word.
inside journalctl --sync
warnings=$(inside journalctl --quiet --no-pager --cursor="$start" --priority=warning)
[[ -z $warnings ]] || fail "warnings after dpkg --purge and a daemon-reload:"$'\n'"$warnings"
if inside dpkg-query --show --showformat='${Status}' quimbelo 2>/dev/null | grep -q installed; then
  fail "quimbelo is still installed after the purge"
fi
echo "purged; no failed unit"

version=$(inside systemctl --version | head -n 1 | cut -d' ' -f2)
echo "PASS: the package under systemd $version in a booted $codename container"

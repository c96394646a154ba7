#!/usr/bin/env bash
# Reads back from a built program the hardening that Debian gives its packages (dpkg-buildflags
# with hardening=+all) and names every property that is missing.
#
# Usage: scripts/check-hardening.sh PROGRAM
#
# PROGRAM must still have its symbol table (the build tree's copy, before it is stripped for
# installing): the fortified calls show only there. The compiler options come from the
# .GCC.command.line section that -frecord-gcc-switches leaves in it. Needs readelf (binutils).
set -euo pipefail

program="${1:?usage: scripts/check-hardening.sh PROGRAM}"
command -v readelf >/dev/null || { echo "readelf is missing (apt-get install binutils)" >&2; exit 2; }
[[ -f $program ]] || { echo "$program: no such file" >&2; exit 2; }

missing=0
lacks() {
  echo "$program: $1" >&2
  missing=1
}

# Each listing is read whole first: grep -q would stop reading it early, and pipefail would
# take the broken pipe for a failure.
header=$(readelf --file-header "$program")
segments=$(readelf --program-headers --wide "$program")
dynamic=$(readelf --dynamic "$program")
# A dynamically linked program names the C library's functions with their version
# (__snprintf_chk@GLIBC_2.3.4); the name alone counts.
functions=$(readelf --symbols --wide "$program" | awk '$4 ~ /FUNC/ { sub(/@.*/, "", $8); print $8 }')

grep -Eq '^ *Type: *DYN' <<<"$header" ||
  lacks "not position-independent: the ELF type is not DYN, so it always loads at one address"
grep -q 'GNU_RELRO' <<<"$segments" || lacks "no GNU_RELRO segment (link with -Wl,-z,relro)"
grep -Eq '\(FLAGS\) +.*BIND_NOW' <<<"$dynamic" ||
  lacks "relocations are not all made at start-up: no BIND_NOW (link with -Wl,-z,now)"

# One line for each different command line the program's own sources were compiled with.
command_lines=$(readelf --string-dump=.GCC.command.line "$program" 2>/dev/null |
  sed -n 's/^ *\[ *[0-9a-f]*\] *//p')
if [[ -z $command_lines ]]; then
  lacks "no .GCC.command.line section: compiled without -frecord-gcc-switches"
else
  for option in -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
    while IFS= read -r line; do
      [[ " $line " =~ \ $option[=\ ] ]] || { lacks "a source was compiled without $option"; break; }
    done <<<"$command_lines"
  done
fi

# _FORTIFY_SOURCE turns calls whose buffer size is known into checked ones, named __NAME_chk.
grep -Eq '^__[a-z0-9_]+_chk$' <<<"$functions" ||
  lacks "no fortified call (__*_chk): compiled without -D_FORTIFY_SOURCE=2, or stripped"

if ((missing)); then exit 1; fi
echo "$program: position-independent, RELRO, BIND_NOW, stack protector, stack clash protection, CET, fortified calls"

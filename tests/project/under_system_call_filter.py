#!/usr/bin/env python3
"""Runs a command under a seccomp filter that allows the system calls named in a file, one a
line, and makes every other fail with EPERM, as SystemCallFilter= with SystemCallErrorNumber=EPERM
does under systemd. Uses libseccomp, the library systemd builds its filters with.

Usage: under_system_call_filter.py ALLOWED_CALLS COMMAND [ARGUMENT...]

Exits 77 without libseccomp.
"""
import ctypes
import ctypes.util
import errno
import os
import sys

SCMP_ACT_ALLOW = 0x7FFF0000
SCMP_ACT_ERRNO_BASE = 0x00050000
PR_SET_NO_NEW_PRIVS = 38


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    name = ctypes.util.find_library("seccomp") or "libseccomp.so.2"
    try:
        seccomp = ctypes.CDLL(name, use_errno=True)
    except OSError:
        print("skipped: libseccomp is missing (apt-get install libseccomp2)")
        sys.exit(77)
    seccomp.seccomp_init.restype = ctypes.c_void_p
    seccomp.seccomp_init.argtypes = [ctypes.c_uint32]
    seccomp.seccomp_syscall_resolve_name.argtypes = [ctypes.c_char_p]
    seccomp.seccomp_rule_add.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_int,
                                         ctypes.c_uint]
    seccomp.seccomp_load.argtypes = [ctypes.c_void_p]

    context = seccomp.seccomp_init(SCMP_ACT_ERRNO_BASE | errno.EPERM)
    if not context:
        sys.exit("seccomp_init failed")
    with open(sys.argv[1], encoding="ascii") as calls:
        for call in calls.read().split():
            number = seccomp.seccomp_syscall_resolve_name(call.encode())
            if number < 0:
                continue  # a call this architecture does not have
            if seccomp.seccomp_rule_add(context, SCMP_ACT_ALLOW, number, 0) != 0:
                sys.exit(f"cannot allow {call}")
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0:
        sys.exit("cannot set no_new_privs")
    if seccomp.seccomp_load(context) != 0:
        sys.exit("seccomp_load failed")
    os.execv(sys.argv[2], sys.argv[2:])


if __name__ == "__main__":
    main()

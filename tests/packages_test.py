#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Checks packages.sh, the set-up of the Quick start's commands, against stand-ins for dpkg, apt
and sudo.

Each case runs the script with a PATH whose `dpkg`, `dpkg-query`, `id`, `apt-get` and `sudo` are
small scripts that answer from the case (which packages are installed for which architecture,
the user's id, whether sudo exists) and log what apt is asked to do. The case then holds the
script to the apt commands it must give (none when everything is installed; `apt-get update`,
then `apt-get install -y` of the missing packages alone with DEBIAN_FRONTEND=noninteractive,
through sudo for a user other than root, never the packages they only recommend), to its exit
status, and, where it refuses, to its own hint on standard error (no sudo, or a sudo that refuses
the user).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "packages.sh"
README_PACKAGES = "cmake ninja-build g++ pkg-config libgmp-dev libgtest-dev man-db python3"

STUBS = {
    "dpkg": 'echo amd64\n',
    # dpkg-query -W -f=FORMAT NAME: a line "ii ARCH" for each NAME:ARCH of $INSTALLED.
    "dpkg-query": 'for entry in $INSTALLED; do\n'
                  '    [ "${entry%:*}" = "$3" ] && echo "ii ${entry#*:}"\n'
                  'done\nexit 0\n',
    "id": 'echo "$USER_ID"\n',
    "apt-get": 'echo "${AS_ROOT}DEBIAN_FRONTEND=${DEBIAN_FRONTEND-} apt-get $*" >>"$APT_LOG"\n',
    # sudo -n true and sudo -v ask whether the user may run commands as root: $SUDO_REFUSES says
    # no, as sudo does for a user who is not in the sudoers file.
    "sudo": 'if [ -n "$SUDO_REFUSES" ]; then\n'
            '    echo "Sorry, user may not run sudo on this host." >&2\n'
            '    exit 1\n'
            'fi\n'
            '[ "$1" = -n ] && shift\n'
            '[ "$1" = -v ] && exit 0\n'
            'AS_ROOT="sudo " exec "$@"\n',
}

ALL_INSTALLED = " ".join(f"{name}:amd64" for name in README_PACKAGES.split())
INSTALL = "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends"
UPDATE = "DEBIAN_FRONTEND= apt-get update -qq"

# sudo in a case: None (not installed), "allows" or "refuses" the user.
# (name, arguments, installed NAME:ARCH, user id, sudo, expected status, apt's log, words the
# standard error must hold)
CASES = [
    ("root, everything installed", [], ALL_INSTALLED, "0", None, 0, [], ""),
    ("root, fresh machine", [], "", "0", None, 0,
     [UPDATE, f"{INSTALL} {README_PACKAGES}"], ""),
    ("root, two missing: only those installed", [],
     ALL_INSTALLED.replace("cmake:amd64", "").replace("libgtest-dev:amd64", ""), "0", None, 0,
     [UPDATE, f"{INSTALL} cmake libgtest-dev"], ""),
    ("user with sudo, fresh machine", [], "", "1000", "allows", 0,
     [f"sudo {UPDATE}", f"sudo {INSTALL} {README_PACKAGES}"], ""),
    ("user with sudo, everything installed", [], ALL_INSTALLED, "1000", "allows", 0, [], ""),
    ("user without sudo, one missing", [], ALL_INSTALLED.replace("python3:amd64", ""), "1000",
     None, 1, [], "needs root: run this as root, or install sudo"),
    ("user whom sudo refuses, one missing", [], ALL_INSTALLED.replace("python3:amd64", ""),
     "1000", "refuses", 1, [], "sudo refused (no sudo rights here, or no password): run this as"),
    ("user whom sudo refuses, everything installed", [], ALL_INSTALLED, "1000", "refuses", 0,
     [], ""),
    ("packages named on a fresh machine: the build's own first, a name given twice once",
     ["dpkg-dev", "cmake", "lintian"], "", "0", None, 0,
     [UPDATE, f"{INSTALL} {README_PACKAGES} dpkg-dev lintian"], ""),
    ("packages named, the build's there: those named alone", ["dpkg-dev", "lintian"],
     ALL_INSTALLED, "1000", "allows", 0, [f"sudo {UPDATE}", f"sudo {INSTALL} dpkg-dev lintian"],
     ""),
    ("packages named, multiarch: arm64 wanted, amd64 installed, all-arch counts",
     ["libgmp-dev:arm64", "libgmp-dev", "tzdata"], ALL_INSTALLED + " tzdata:all", "0", None, 0,
     [UPDATE, f"{INSTALL} libgmp-dev:arm64"], ""),
]


def run_case(work, arguments, installed, user_id, sudo):
    stubs = work / "bin"
    shutil.rmtree(stubs, ignore_errors=True)
    stubs.mkdir()
    for name, body in STUBS.items():
        if name == "sudo" and sudo is None:
            continue
        (stubs / name).write_text("#!/bin/sh\n" + body)
        (stubs / name).chmod(0o755)
    # The few real tools the script uses besides the stand-ins, and nothing else of the machine
    # (no real sudo or apt-get).
    for tool in ("bash", "sh", "env", "grep", "sed"):
        (stubs / tool).symlink_to(shutil.which(tool))
    log = work / "apt.log"
    log.write_text("")
    environment = {"PATH": str(stubs), "INSTALLED": installed, "USER_ID": user_id,
                   "APT_LOG": str(log), "AS_ROOT": "",
                   "SUDO_REFUSES": "yes" if sudo == "refuses" else ""}
    done = subprocess.run(["bash", str(SCRIPT), *arguments], env=environment,
                          capture_output=True, text=True, timeout=60)
    return done, log.read_text().splitlines()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for name, arguments, installed, user_id, sudo, status, apt, hint in CASES:
            done, log = run_case(Path(work), arguments, installed, user_id, sudo)
            if done.returncode != status or log != apt or hint not in done.stderr:
                failures += 1
                print(f"FAIL {name}: status {done.returncode} (expected {status})\n"
                      f"  apt: {log}\n  expected: {apt}\n  stderr: {done.stderr}"
                      f"  expected in stderr: {hint!r}")
            else:
                print(f"ok   {name}")
    print(f"{len(CASES)} cases, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

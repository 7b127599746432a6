#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# Installs the Debian packages that building the calculator and its tests takes, and those named
# on the command line on top of them (NAME, or NAME:ARCH for a multiarch library). Packages already
# installed are left alone, and apt does not run when every one is there; otherwise it runs
# `apt-get update` (a fresh machine has no package lists) and `apt-get install -y
# --no-install-recommends` without questions (what a package only recommends, nothing here
# uses), as root or through sudo. A user whom sudo refuses gets a hint instead of a failed apt.
#
# Usage: ./packages.sh [PACKAGE...]
#   ./packages.sh                    the Quick start's packages (build and tests)
#   ./packages.sh dpkg-dev lintian   those and the package workflow's
set -euo pipefail

# The help is the comment above, without the licence lines.
case ${1-} in
    -h | --help)
        sed -n '2,/^[^#]/{/SPDX-/d;s/^# \{0,1\}\(.*\)/\1/p;}' "$0"
        exit 0
        ;;
esac

# The build's own packages come first: a command that needs more also builds the program.
packages=(cmake ninja-build g++ pkg-config libgmp-dev libgtest-dev man-db python3)
for package in "$@"; do
    [[ " ${packages[*]} " == *" $package "* ]] || packages+=("$package")
done

# installed NAME[:ARCH]: the package is installed for ARCH, by default the machine's own (a
# multiarch name such as libgmp-dev may be installed for both).
native=$(dpkg --print-architecture)
installed() {
    local arch=$native
    [[ $1 == *:* ]] && arch=${1#*:}
    dpkg-query -W -f='${db:Status-Abbrev}${Architecture}\n' "${1%%:*}" 2>/dev/null |
        grep -qE "^ii +($arch|all)\$"
}
missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
((${#missing[@]})) || exit 0

needs_root() {
    echo "packages.sh: installing ${missing[*]} needs root: $*" >&2
    exit 1
}
if [[ $(id -u) == 0 ]]; then
    as_root=()
elif ! command -v sudo >/dev/null; then
    needs_root "run this as root, or install sudo"
# sudo without a password when it allows that, else with one (sudo -v asks for it); a user
# whom sudo refuses gets this script's hint after sudo's own message.
elif sudo -n true 2>/dev/null || sudo -v; then
    as_root=(sudo)
else
    needs_root "sudo refused (no sudo rights here, or no password): run this as root (su -)," \
        "or as a user with sudo rights"
fi
echo "installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
# (sudo resets the environment: env sets the variable on the far side of it.)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# Fills sysroot-s390x/ with the libraries of the s390x cross build (cmake/s390x-linux-gnu.cmake):
# GMP and GoogleTest from their Debian packages for s390x (libgmp10, libgmp-dev, libgtest-dev),
# unpacked with dpkg-deb. apt cannot install them: multiarch wants libc6:s390x at the exact
# version of the machine's libc6, and the s390x archive may lag the amd64 one. The C library
# is the cross compiler's own (libc6-dev-s390x-cross). Run as root (it adds the s390x
# architecture to dpkg's list and may update apt's package lists); does nothing once the folder
# is there.
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1-} in
    -h | --help)
        sed -n '2,/^[^#]/{/SPDX-/d;s/^# \{0,1\}\(.*\)/\1/p;}' "$0"
        echo "usage: cmake/s390x-sysroot.sh   (fills sysroot-s390x/ once; run as root)"
        exit 0
        ;;
esac

sysroot=sysroot-s390x
[[ -d $sysroot ]] && exit 0
packages=(libgmp10:s390x libgmp-dev:s390x libgtest-dev:s390x)
dpkg --print-foreign-architectures | grep -qx s390x || dpkg --add-architecture s390x
apt-cache show "${packages[@]}" >/dev/null 2>&1 || apt-get update -qq
downloads=$(mktemp -d)
trap 'rm -rf "$downloads" "$sysroot.partial"' EXIT
chmod a+rwx "$downloads"  # apt's download user writes there
(cd "$downloads" && apt-get download -qq "${packages[@]}")
rm -rf "$sysroot.partial"
for deb in "$downloads"/*.deb; do
    dpkg-deb -x "$deb" "$sysroot.partial"
done
mv "$sysroot.partial" "$sysroot"
echo "$sysroot: $(cd "$downloads" && echo *.deb)"

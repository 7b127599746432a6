# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# Cross build for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu) and the
# arm64 libraries of the multiarch system (libgmp-dev:arm64, libgtest-dev:arm64). Programs
# built for the tests run under qemu-aarch64 (qemu-user); the dynamically linked ones load
# the arm64 C library that libgmp-dev:arm64 brings in (libc6:arm64, in /lib/aarch64-linux-gnu).
# (Pointed at the cross C library instead, with -L /usr/aarch64-linux-gnu, forked children of
# the test programs hang in qemu 7.2.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# pkg-config reads the arm64 .pc files (gmp.pc) only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

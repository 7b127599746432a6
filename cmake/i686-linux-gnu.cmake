# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# Cross build for 32-bit x86 Linux (Debian's i386 architecture) with Debian's cross compiler
# (g++-i686-linux-gnu) and the i386 libraries of the multiarch system (libgmp-dev:i386,
# libgtest-dev:i386). The kernel of the build machine may run no 32-bit program ("Exec format
# error"), so the programs built for the tests run under qemu-i386 (qemu-user); the dynamically
# linked ones load the i386 C library that libgmp-dev:i386 brings in (libc6:i386, in
# /lib/i386-linux-gnu), as the 64-bit ARM build does.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
# GMP's i386 archive (libgmp.a, which every static link of the kit takes) holds assembly that is
# not position independent: programs linked with it are not made position independent either.
set(CMAKE_EXE_LINKER_FLAGS_INIT -no-pie)

# pkg-config reads the i386 .pc files (gmp.pc) only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)

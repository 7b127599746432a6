# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# Cross build for 64-bit IBM Z Linux (Debian's s390x architecture), big-endian, with Debian's
# cross compiler (g++-s390x-linux-gnu) and its own C library (libc6-dev-s390x-cross). GMP and
# GoogleTest come from their s390x Debian packages unpacked into sysroot-s390x/ (by
# cmake/s390x-sysroot.sh: the multiarch system cannot install them). Every program is linked
# statically, so that none looks for shared libraries at start-up, and runs under qemu-s390x
# (qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(MQF_S390X_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../sysroot-s390x)
cmake_path(NORMAL_PATH MQF_S390X_SYSROOT)
if(NOT EXISTS ${MQF_S390X_SYSROOT}/usr/include/s390x-linux-gnu/gmp.h)
    message(FATAL_ERROR "${MQF_S390X_SYSROOT} has no GMP for s390x: run cmake/s390x-sysroot.sh")
endif()
# Libraries, headers and packages (GTest's) are looked for there first; programs on the machine.
set(CMAKE_FIND_ROOT_PATH ${MQF_S390X_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's multiarch headers (gmp.h) are in include/s390x-linux-gnu, where the machine's
# compilers look for their own architecture's.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${MQF_S390X_SYSROOT}/usr/include/s390x-linux-gnu)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${MQF_S390X_SYSROOT}/usr/include/s390x-linux-gnu)

# pkg-config reads the s390x gmp.pc only, and puts its paths under the folder.
set(ENV{PKG_CONFIG_LIBDIR} ${MQF_S390X_SYSROOT}/usr/lib/s390x-linux-gnu/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${MQF_S390X_SYSROOT})

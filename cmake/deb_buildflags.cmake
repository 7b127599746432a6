# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# Option MQF_DEB_BUILDFLAGS: compile and link with the flags Debian builds its packages with,
# as dpkg-buildflags (package dpkg-dev) gives them under DEB_BUILD_MAINT_OPTIONS=hardening=+all:
# position-independent code, -fstack-protector-strong, -D_FORTIFY_SOURCE=2, -Wl,-z,relro and
# -Wl,-z,now, and -ffile-prefix-map for the source tree. The build tree is mapped as well, so that
# no path of the machine that built the program enters it. The package preset switches it on;
# the static quick-start build leaves it off. The build type's flags (-O3 -DNDEBUG for Release)
# still come after these.
option(MQF_DEB_BUILDFLAGS "Compile and link with Debian's hardened build flags (dpkg-buildflags)"
       OFF)
if(MQF_DEB_BUILDFLAGS)
    find_program(MQF_DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT MQF_DPKG_BUILDFLAGS)
        message(FATAL_ERROR "MQF_DEB_BUILDFLAGS needs dpkg-buildflags, of the Debian package dpkg-dev; "
                            "install it and lintian (the package test runs it) with\n"
                            "    ./packages.sh dpkg-dev lintian\n"
                            "then configure again.")
    endif()
    foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
        # Run in the source tree: its -ffile-prefix-map maps the working directory to ".".
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${MQF_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
            OUTPUT_VARIABLE MQF_DEB_${kind}
            OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    set(mqf_build_tree_map "-ffile-prefix-map=${CMAKE_CURRENT_BINARY_DIR}=.")
    string(APPEND CMAKE_C_FLAGS " ${MQF_DEB_CFLAGS} ${MQF_DEB_CPPFLAGS} ${mqf_build_tree_map}")
    string(APPEND CMAKE_CXX_FLAGS " ${MQF_DEB_CXXFLAGS} ${MQF_DEB_CPPFLAGS} ${mqf_build_tree_map}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " ${MQF_DEB_LDFLAGS}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${MQF_DEB_LDFLAGS}")
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    message(STATUS "Debian build flags: ${MQF_DEB_CXXFLAGS} ${MQF_DEB_CPPFLAGS} ${MQF_DEB_LDFLAGS}")
endif()

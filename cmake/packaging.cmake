# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# Installation and the Debian package: `cmake --install` puts the program in <prefix>/bin, its
# manual page in <prefix>/share/man/man1, and the changelog and copyright in
# <prefix>/share/doc/marrowquintaflex; `cpack -G DEB` builds the package from the same install
# rules. What the rules take from the build tree is made with the program itself, so both work
# after a build of the program alone (the quick start's build preset `program`).
include(GNUInstallDirs)

if(MQF_DEB_BUILDFLAGS)
    # The program's code throws no exception and starts no thread, so all it took from the C++
    # runtime were the personality routine of its unwinding tables and the guards of its
    # function-local statics. Built without them and linked --as-needed, the packaged program
    # loads no libstdc++ (loading it doubled the time of a run that starts and exits, against
    # the floor linked the same way). Like a C program, it takes the compiler's arithmetic
    # helpers (128-bit division) from libgcc's archive rather than from libgcc_s. The tests
    # keep exceptions.
    foreach(target bignum console marrowquintaflex)
        target_compile_options(${target} PRIVATE -fno-exceptions -fno-threadsafe-statics)
    endforeach()
    target_link_options(marrowquintaflex PRIVATE -Wl,--as-needed -static-libgcc)
endif()

# The manual page and the changelog are installed compressed, as Debian's policy asks: gzip -9,
# and -n so that no name or time stamp enters the archive.
set(MQF_MANPAGE ${CMAKE_CURRENT_SOURCE_DIR}/man/marrowquintaflex.1)
set(MQF_MANPAGE_GZ ${CMAKE_CURRENT_BINARY_DIR}/man/marrowquintaflex.1.gz)
set(MQF_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog)
set(MQF_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
foreach(pair "${MQF_MANPAGE};${MQF_MANPAGE_GZ}" "${MQF_CHANGELOG};${MQF_CHANGELOG_GZ}")
    list(GET pair 0 source)
    list(GET pair 1 compressed)
    cmake_path(GET compressed PARENT_PATH folder)
    cmake_path(GET source FILENAME name)
    add_custom_command(
        OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${source} ${compressed}
        DEPENDS ${source}
        COMMENT "Compressing ${name}"
        VERBATIM)
endforeach()
add_custom_target(documents ALL DEPENDS ${MQF_MANPAGE_GZ} ${MQF_CHANGELOG_GZ})
add_dependencies(marrowquintaflex documents)

# The changelog's newest entry is this version (the package's Version field comes from project()).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MQF_CHANGELOG})
file(STRINGS ${MQF_CHANGELOG} mqf_changelog_top LIMIT_COUNT 1)
if(NOT mqf_changelog_top MATCHES "^marrowquintaflex \\(([^)]*)\\) ")
    message(FATAL_ERROR "${MQF_CHANGELOG}: its first line names no version")
elseif(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${MQF_CHANGELOG}: the newest entry is version ${CMAKE_MATCH_1}, "
                        "the project's version (project() in CMakeLists.txt) ${PROJECT_VERSION}")
endif()

# The date of the newest entry, in the trailer line that closes it (" -- NAME <MAIL>  DATE", the
# date as RFC 5322 writes it: "Wed, 16 Dec 2026 10:00:00 +0000"), in seconds since 1970: the time
# of every file in the package (see cpack_source_date.cmake), as Debian's own tools take it.
file(STRINGS ${MQF_CHANGELOG} mqf_changelog_trailers REGEX "^ -- ")
list(GET mqf_changelog_trailers 0 mqf_changelog_trailer)
set(mqf_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT mqf_changelog_trailer MATCHES
   ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "${MQF_CHANGELOG}: the newest entry's trailer line has no date")
endif()
list(FIND mqf_months ${CMAKE_MATCH_2} mqf_month)
# Days from 1970-01-01 to the date (the civil calendar's count by eras of 400 years).
set(mqf_year ${CMAKE_MATCH_3})
if(mqf_month LESS 2)  # January and February count as months of the year before
    math(EXPR mqf_year "${mqf_year} - 1")
endif()
math(EXPR mqf_era "${mqf_year} / 400")
math(EXPR mqf_year_of_era "${mqf_year} - ${mqf_era} * 400")
math(EXPR mqf_day_of_year "(153 * ((${mqf_month} + 10) % 12) + 2) / 5 + ${CMAKE_MATCH_1} - 1")
math(EXPR mqf_day_of_era "${mqf_year_of_era} * 365 + ${mqf_year_of_era} / 4 - ${mqf_year_of_era} / 100 + ${mqf_day_of_year}")
math(EXPR mqf_zone "(${CMAKE_MATCH_8} * 60 + ${CMAKE_MATCH_9}) * 60")
if(CMAKE_MATCH_7 STREQUAL "-")
    math(EXPR mqf_zone "-${mqf_zone}")
endif()
math(EXPR MQF_CHANGELOG_TIME
     "((${mqf_era} * 146097 + ${mqf_day_of_era} - 719468) * 24 + ${CMAKE_MATCH_4}) * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6} - ${mqf_zone}")

# Directories made by the installation get rwxr-xr-x whatever the umask, as in the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS marrowquintaflex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped installation (`--strip`, and the package) also drops the compilers' .comment
# section, which only names the compilers' versions, as Debian's own packaging tools do.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/marrowquintaflex\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
install(FILES ${MQF_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${MQF_CHANGELOG_GZ} packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrowquintaflex)
set(CPACK_PACKAGE_VENDOR "Marrowquintaflex developers")
set(CPACK_PACKAGE_CONTACT "Marrowquintaflex developers <maintainers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console calculator for big signed integers")
set(CPACK_PACKAGE_DESCRIPTION "\
An interactive calculator for signed integers of up to 405 decimal digits:
addition, subtraction, multiplication, truncating division, greatest common
divisor, a primality check and factorials up to 1776!. It reads its operands
one per line from standard input, so it also works at the end of a pipe.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(MQF_STATIC)
    # The package to hand out is the dynamic one (the package preset), under Debian's usual name
    # marrowquintaflex_<version>_<arch>.deb. A package of the static program is another file and
    # says so in its name: marrowquintaflex_<version>_<arch>-static.deb. (Only its file name
    # differs; the package inside is still called marrowquintaflex.)
    find_program(MQF_DPKG dpkg)
    if(MQF_DPKG)
        execute_process(COMMAND ${MQF_DPKG} --print-architecture
                        OUTPUT_VARIABLE mqf_deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE mqf_dpkg_failed ERROR_QUIET)
        if(mqf_dpkg_failed EQUAL 0 AND mqf_deb_architecture MATCHES "^[a-z0-9-]+$")
            set(CPACK_DEBIAN_FILE_NAME
                "marrowquintaflex_${PROJECT_VERSION}_${mqf_deb_architecture}-static.deb")
        endif()
    endif()
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT MQF_STATIC)
    # A dynamically linked program: let dpkg-shlibdeps (dpkg-dev) name the libraries.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# A static program needs no package at run time, so the package declares no dependency.

# Only the package holds lintian's overrides (the reasons are in the file): CPack runs this
# script when it stages the package (under its DESTDIR, at the package's prefix /usr), and
# `cmake --install` does not.
set(MQF_LINTIAN_OVERRIDES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/lintian-overrides)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/packaging/stage_lintian_overrides.cmake "
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
file(INSTALL \"${MQF_LINTIAN_OVERRIDES}\" RENAME marrowquintaflex
     DESTINATION \"\${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides\")
")
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/packaging/stage_lintian_overrides.cmake)

# Reproducible packages: every time stamp in the .deb is the date of the changelog's newest entry
# (SOURCE_DATE_EPOCH, which CPack honours), unless the environment already sets one.
set(CPACK_MQF_CHANGELOG_TIME ${MQF_CHANGELOG_TIME})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack_source_date.cmake)
include(CPack)

if(MQF_TESTS AND NOT MQF_SANITIZE)
    # Builds the package, installs it into a scratch root and runs the installed program; a
    # build with Debian's flags is also held to the hardening and to lintian.
    add_test(NAME package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/package_test.sh
             ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND}
             $<IF:$<BOOL:${MQF_DEB_BUILDFLAGS}>,distribution,source>)
    set_tests_properties(package PROPERTIES TIMEOUT 300)
endif()

# Installation and the Debian package: `cmake --install` puts the program in <prefix>/bin and
# its manual page in <prefix>/share/man/man1; `cpack -G DEB` builds the package from the same
# install rules.
include(GNUInstallDirs)

# The manual page is installed compressed, as Debian's policy asks.
set(MQF_MANPAGE ${CMAKE_CURRENT_SOURCE_DIR}/man/marrowquintaflex.1)
set(MQF_MANPAGE_GZ ${CMAKE_CURRENT_BINARY_DIR}/man/marrowquintaflex.1.gz)
add_custom_command(
    OUTPUT ${MQF_MANPAGE_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${MQF_MANPAGE} ${MQF_MANPAGE_GZ}
    DEPENDS ${MQF_MANPAGE}
    COMMENT "Compressing the manual page"
    VERBATIM)
add_custom_target(manpage ALL DEPENDS ${MQF_MANPAGE_GZ})

install(TARGETS marrowquintaflex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MQF_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT MQF_STATIC)
    # A dynamically linked program: let dpkg-shlibdeps (dpkg-dev) name the libraries.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# A static program needs no package at run time, so the package declares no dependency.
include(CPack)

if(MQF_TESTS AND NOT MQF_SANITIZE)
    # Builds the package, installs it into a scratch root and runs the installed program.
    add_test(NAME package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/package_test.sh
             ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND})
    set_tests_properties(package PROPERTIES TIMEOUT 120)
endif()

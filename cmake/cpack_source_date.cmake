# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# Read by cpack (CPACK_PROJECT_CONFIG_FILE): the package's time stamps are the date of the
# changelog's newest entry (packaging/changelog, read by packaging.cmake), so that two builds of
# one source tree give the same .deb, with git or without it (a tree from a tarball). A
# SOURCE_DATE_EPOCH already in the environment is kept.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_MQF_CHANGELOG_TIME}")
endif()

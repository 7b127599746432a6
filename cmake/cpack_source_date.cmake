# Read by cpack (CPACK_PROJECT_CONFIG_FILE): the package's time stamps are the time of the last
# commit of the source tree, so that two builds of one commit give the same .deb. A
# SOURCE_DATE_EPOCH already in the environment is kept; outside a git checkout there is none.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_MQF_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE mqf_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE mqf_git_failed ERROR_QUIET)
    if(mqf_git_failed EQUAL 0 AND mqf_commit_time MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} "${mqf_commit_time}")
    endif()
endif()

# Read by cpack before it makes each package (CPACK_GENERATOR says which).

# Every file in a package carries this time, so that two builds of one
# commit give the same bytes: SOURCE_DATE_EPOCH when set, else the time of
# the commit the sources are at.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  find_program(_trellin_git git)
  if(_trellin_git)
    execute_process(COMMAND ${_trellin_git} log -1 --format=%ct
      WORKING_DIRECTORY ${CPACK_TRELLIN_SOURCE_DIR}
      OUTPUT_VARIABLE _trellin_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _trellin_git_status ERROR_QUIET)
    if(_trellin_git_status EQUAL 0 AND _trellin_commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${_trellin_commit_time})
    endif()
  endif()
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PRE_BUILD_SCRIPTS ${CPACK_TRELLIN_SOURCE_DIR}/cmake/debian/add-files.cmake)
endif()

# Checks that checked-in inputs are still what their generator writes, so
# they cannot drift from the code that made them:
#   cmake -DNAME=... -DGENERATOR=prog|arg... -DEXPECTED_DIR=... -DPATTERNS=a|b
#         -DSCRATCH_DIR=... [-DEMULATOR=prog|arg...] -P same_as_generated.cmake
# GENERATOR runs with @OUT@ replaced by a scratch directory. The files below
# it and below EXPECTED_DIR that match PATTERNS (globs relative to either)
# must be the same names with the same bytes: a case the generator writes
# that is not checked in, or one checked in that it no longer writes, fails
# too. Lists travel with "|" in place of ";". Every difference is listed.

cmake_policy(VERSION 3.20)

foreach(_required NAME GENERATOR EXPECTED_DIR PATTERNS SCRATCH_DIR)
  if(NOT DEFINED ${_required} OR "${${_required}}" STREQUAL "")
    message(FATAL_ERROR "same_as_generated.cmake needs -D${_required}=...")
  endif()
endforeach()
foreach(_list EMULATOR GENERATOR PATTERNS)
  string(REPLACE "|" ";" _${_list} "${${_list}}")
endforeach()

set(_out "${SCRATCH_DIR}/generated")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${_out}")
string(REPLACE "@OUT@" "${_out}" _command "${_GENERATOR}")
execute_process(COMMAND ${_EMULATOR} ${_command} RESULT_VARIABLE _status)
if(NOT "${_status}" STREQUAL "0")
  message(FATAL_ERROR "${NAME}: the generator failed: ${_status}")
endif()

function(_matching dir result_var)
  set(_globs "")
  foreach(_pattern IN LISTS _PATTERNS)
    list(APPEND _globs "${dir}/${_pattern}")
  endforeach()
  file(GLOB _found RELATIVE "${dir}" ${_globs})
  list(SORT _found)
  set(${result_var} "${_found}" PARENT_SCOPE)
endfunction()
_matching("${_out}" _generated)
_matching("${EXPECTED_DIR}" _checked_in)

set(_failures "")
foreach(_file IN LISTS _generated)
  if(NOT _file IN_LIST _checked_in)
    string(APPEND _failures "  ${_file} is written by the generator but not checked in\n")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
      "${EXPECTED_DIR}/${_file}" "${_out}/${_file}" RESULT_VARIABLE _different)
    if(_different)
      string(APPEND _failures "  ${_file} differs from what the generator writes now\n")
    endif()
  endif()
endforeach()
foreach(_file IN LISTS _checked_in)
  if(NOT _file IN_LIST _generated)
    string(APPEND _failures "  ${_file} is checked in but no longer written by the generator\n")
  endif()
endforeach()
if(NOT _failures STREQUAL "")
  message(FATAL_ERROR "${NAME} (regenerate-expected rebuilds them):\n${_failures}")
endif()

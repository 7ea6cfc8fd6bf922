# Runs trellin-export over one exercise file in a fresh directory and
# compares the file it writes with the expected one, byte for byte:
#   cmake -DNAME=... -DINPUT=dir/NAME.hrm -DEXPECTED=dir/NAME.tcx
#         -DSCRATCH_DIR=... -DEXPORTER=... -DVERSION=MAJOR.MINOR.PATCH
#         [-DARGS=a|b] [-DEMULATOR=prog|arg...] -P run_export.cmake
# The program gets ARGS and then the input's bare name, in the scratch
# directory. It must exit with 0, print nothing on either stream, and leave
# exactly the input and the expected output's name there. Lists travel with
# "|" in place of ";". An expected TCX file holds placeholders where the
# program writes its version (export_cases.cmake): VERSION is put in there
# before the bytes are compared. Every difference is listed before the test
# fails.

foreach(_required NAME INPUT EXPECTED SCRATCH_DIR EXPORTER VERSION)
  if(NOT DEFINED ${_required} OR "${${_required}}" STREQUAL "")
    message(FATAL_ERROR "run_export.cmake needs -D${_required}=...")
  endif()
endforeach()
foreach(_list EMULATOR ARGS)
  string(REPLACE "|" ";" _${_list} "${${_list}}")
endforeach()

set(_failures "")
macro(_fail text)
  string(APPEND _failures "  ${text}\n")
endmacro()

set(_work "${SCRATCH_DIR}/run")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${_work}")
file(COPY "${INPUT}" DESTINATION "${_work}")
get_filename_component(_input "${INPUT}" NAME)
get_filename_component(_output "${EXPECTED}" NAME)

execute_process(COMMAND ${_EMULATOR} "${EXPORTER}" ${_ARGS} "${_input}"
  WORKING_DIRECTORY "${_work}"
  OUTPUT_FILE "${SCRATCH_DIR}/stdout.txt"
  ERROR_FILE "${SCRATCH_DIR}/stderr.txt"
  RESULT_VARIABLE _status)

if(NOT "${_status}" STREQUAL "0")
  _fail("exit status ${_status}, expected 0")
endif()
foreach(_stream stdout stderr)
  file(READ "${SCRATCH_DIR}/${_stream}.txt" _text)
  if(NOT _text STREQUAL "")
    _fail("${_stream} is not empty:\n${_text}")
  endif()
endforeach()

set(_expected "${EXPECTED}")
if(_output MATCHES "\\.tcx$")
  include("${CMAKE_CURRENT_LIST_DIR}/export_cases.cmake")
  set(_expected "${SCRATCH_DIR}/expected-${_output}")
  trellin_export_version_in("${EXPECTED}" "${_expected}" "${VERSION}")
endif()

if(NOT EXISTS "${_work}/${_output}")
  _fail("${_output} was not written")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${_expected}" "${_work}/${_output}"
    RESULT_VARIABLE _different OUTPUT_QUIET ERROR_QUIET)
  if(_different)
    _fail("${_output} differs from the expected file (see ${_work}/${_output} and ${_expected})")
  endif()
endif()

file(GLOB _left RELATIVE "${_work}" "${_work}/*" "${_work}/.*")
list(REMOVE_DUPLICATES _left)
list(REMOVE_ITEM _left "${_input}" "${_output}")
if(_left)
  _fail("unexpected files: ${_left}")
endif()

if(NOT _failures STREQUAL "")
  message(FATAL_ERROR "${NAME}:\n${_failures}")
endif()

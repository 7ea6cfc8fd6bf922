# Runs trellin-export as one golden case of export_cases.cmake says, in a
# fresh directory, and compares everything it leaves with the expected
# files, byte for byte:
#   cmake -DCASE=... -DCASES_DIR=tests/export -DSCRATCH_DIR=...
#         -DEXPORTER=... -DFIT_WITHOUT_VERSION=... -DVERSION=MAJOR.MINOR.PATCH
#         [-DEMULATOR=prog|arg...]
#         -P run_export.cmake
# The case's INPUTS are copied from CASES_DIR/DIR and the program gets ARGS
# and then their bare names (TZ comes from the test's environment). Its
# standard output, standard error and exit status must be DIR/CASE.stdout.txt,
# DIR/CASE.stderr.txt and DIR/CASE.status.txt (absent: empty, empty, 0), and
# it must leave exactly the inputs and the case's OUTPUTS, each the same
# bytes as DIR/OUTPUT once trellin_export_comparable has made it the checked-in
# form (the TCX version placeholders). Lists travel with "|" in place of ";".
# Every difference is listed before the test fails.

foreach(_required CASE CASES_DIR SCRATCH_DIR EXPORTER FIT_WITHOUT_VERSION VERSION)
  if(NOT DEFINED ${_required} OR "${${_required}}" STREQUAL "")
    message(FATAL_ERROR "run_export.cmake needs -D${_required}=...")
  endif()
endforeach()
string(REPLACE "|" ";" _EMULATOR "${EMULATOR}")
set(TRELLIN_FIT_WITHOUT_VERSION ${_EMULATOR} "${FIT_WITHOUT_VERSION}")
include("${CMAKE_CURRENT_LIST_DIR}/export_cases.cmake")
trellin_export_case_named("${CASE}" _case)
set(_case_dir "${CASES_DIR}/${_case_DIR}")

include("${CMAKE_CURRENT_LIST_DIR}/../golden_compare.cmake")

set(_work "${SCRATCH_DIR}/run")
set(_comparable "${SCRATCH_DIR}/comparable")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${_work}" "${_comparable}")
foreach(_input IN LISTS _case_INPUTS)
  file(COPY "${_case_dir}/${_input}" DESTINATION "${_work}")
endforeach()

execute_process(COMMAND ${_EMULATOR} "${EXPORTER}" ${_case_ARGS} ${_case_INPUTS}
  WORKING_DIRECTORY "${_work}"
  OUTPUT_FILE "${SCRATCH_DIR}/stdout.txt"
  ERROR_FILE "${SCRATCH_DIR}/stderr.txt"
  RESULT_VARIABLE _status)

set(_expected_status 0)
if(EXISTS "${_case_dir}/${CASE}.status.txt")
  file(STRINGS "${_case_dir}/${CASE}.status.txt" _expected_status LIMIT_COUNT 1)
endif()
if(NOT "${_status}" STREQUAL "${_expected_status}")
  _fail("exit status ${_status}, expected ${_expected_status}")
endif()
foreach(_stream stdout stderr)
  _compare_stream("${_case_dir}/${CASE}.${_stream}.txt" "${SCRATCH_DIR}/${_stream}.txt"
    "${_stream}" "${CASE}.${_stream}.txt")
endforeach()

foreach(_output IN LISTS _case_OUTPUTS)
  if(NOT EXISTS "${_work}/${_output}")
    _fail("${_output} was not written")
    continue()
  endif()
  file(COPY "${_work}/${_output}" DESTINATION "${_comparable}")
  trellin_export_comparable("${_comparable}/${_output}" "${VERSION}" _error)
  if(_error)
    _fail("${_error}")
    continue()
  endif()
  _same_bytes("${_case_dir}/${_output}" "${_comparable}/${_output}" _same)
  if(NOT _same)
    _fail("${_output} differs from the expected file (see ${_comparable}/${_output} and ${_case_dir}/${_output})")
  endif()
endforeach()

file(GLOB _left RELATIVE "${_work}" "${_work}/*" "${_work}/.*")
list(REMOVE_DUPLICATES _left)
if(_left)
  list(REMOVE_ITEM _left ${_case_INPUTS} ${_case_OUTPUTS})
endif()
if(_left)
  _fail("unexpected files: ${_left}")
endif()

if(NOT _failures STREQUAL "")
  message(FATAL_ERROR "export.${CASE}:\n${_failures}")
endif()

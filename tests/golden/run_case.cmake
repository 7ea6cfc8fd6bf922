# Runs one golden case (see golden_tests.cmake):
#   cmake -DCASE_NAME=... -DCASE_DIR=... -DSCRATCH_DIR=... -DCONVERTER=...
#         -DGENERATOR=... [-DEMULATOR=prog|arg...] -P run_case.cmake
# Copies the case's config.ini and dump.bin into a fresh directory, runs the
# converter there and compares what it leaves with the case's expected files.
# Every difference is listed before the test fails.

foreach(_required CASE_NAME CASE_DIR SCRATCH_DIR CONVERTER GENERATOR)
  if(NOT DEFINED ${_required} OR "${${_required}}" STREQUAL "")
    message(FATAL_ERROR "run_case.cmake needs -D${_required}=...")
  endif()
endforeach()
string(REPLACE "|" ";" _emulator "${EMULATOR}")

set(_failures "")
macro(_fail text)
  string(APPEND _failures "  ${text}\n")
endmacro()

function(_same_bytes expected actual result_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${expected}" "${actual}"
    RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
  if(_result EQUAL 0)
    set(${result_var} TRUE PARENT_SCOPE)
  else()
    set(${result_var} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(_work "${SCRATCH_DIR}/run")
set(_regenerated "${SCRATCH_DIR}/regenerated")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${_work}" "${_regenerated}")

# The committed inputs must be what the generator writes today.
execute_process(COMMAND ${_emulator} "${GENERATOR}" "${_regenerated}"
  RESULT_VARIABLE _generator_status)
if(NOT _generator_status EQUAL 0)
  _fail("make_golden_dumps failed: ${_generator_status}")
else()
  foreach(_input config.ini dump.bin)
    _same_bytes("${CASE_DIR}/${_input}" "${_regenerated}/${CASE_NAME}/${_input}" _same)
    if(NOT _same)
      _fail("${_input} differs from what make_golden_dumps writes now")
    endif()
  endforeach()
endif()

file(COPY "${CASE_DIR}/config.ini" "${CASE_DIR}/dump.bin" DESTINATION "${_work}")
execute_process(COMMAND ${_emulator} "${CONVERTER}"
  WORKING_DIRECTORY "${_work}"
  OUTPUT_FILE "${SCRATCH_DIR}/stdout.txt"
  ERROR_FILE "${SCRATCH_DIR}/stderr.txt"
  RESULT_VARIABLE _status)

if(NOT "${_status}" STREQUAL "0")
  _fail("exit status ${_status}, expected 0")
endif()
file(READ "${SCRATCH_DIR}/stderr.txt" _stderr)
if(NOT _stderr STREQUAL "")
  _fail("standard error is not empty:\n${_stderr}")
endif()
_same_bytes("${CASE_DIR}/stdout.txt" "${SCRATCH_DIR}/stdout.txt" _same)
if(NOT _same)
  _fail("standard output differs from stdout.txt (see ${SCRATCH_DIR}/stdout.txt)")
endif()

file(GLOB _expected_files RELATIVE "${CASE_DIR}" "${CASE_DIR}/*.hrm")
if(_expected_files STREQUAL "")
  _fail("the case has no expected .hrm file")
endif()
foreach(_name IN LISTS _expected_files)
  if(NOT EXISTS "${_work}/${_name}")
    _fail("${_name} was not written")
  else()
    _same_bytes("${CASE_DIR}/${_name}" "${_work}/${_name}" _same)
    if(NOT _same)
      _fail("${_name} differs from the expected file (see ${_work}/${_name})")
    endif()
  endif()
endforeach()

# Nothing else may appear: no stray, temporary or extra exercise file.
file(GLOB _left_files RELATIVE "${_work}" "${_work}/*" "${_work}/.*")
list(REMOVE_DUPLICATES _left_files)
list(REMOVE_ITEM _left_files config.ini dump.bin ${_expected_files})
if(_left_files)
  _fail("unexpected files: ${_left_files}")
endif()

if(NOT _failures STREQUAL "")
  message(FATAL_ERROR "golden case ${CASE_NAME}:\n${_failures}")
endif()

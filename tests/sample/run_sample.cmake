# Converts the bundled sample in a scratch directory (see sample_tests.cmake):
#   cmake -DMODE=fresh|replacing -DSAMPLE_DIR=... -DEXPECTED_DIR=...
#         -DSCRATCH_DIR=... -DCONVERTER=... -DSAMPLE_MAKER=...
#         [-DEMULATOR=prog|arg...] -P run_sample.cmake
# Every difference is listed before the test fails.

foreach(_required MODE SAMPLE_DIR EXPECTED_DIR SCRATCH_DIR CONVERTER SAMPLE_MAKER)
  if(NOT DEFINED ${_required} OR "${${_required}}" STREQUAL "")
    message(FATAL_ERROR "run_sample.cmake needs -D${_required}=...")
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
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${_work}")

# The bundled dump must still be what make_sample_dump writes for six
# exercises, so the README's description of it stays true.
execute_process(COMMAND ${_emulator} "${SAMPLE_MAKER}" "${SCRATCH_DIR}/sample.dmp" 6
  RESULT_VARIABLE _maker_status)
if(NOT "${_maker_status}" STREQUAL "0")
  _fail("make_sample_dump failed: ${_maker_status}")
else()
  _same_bytes("${SAMPLE_DIR}/sample.dmp" "${SCRATCH_DIR}/sample.dmp" _same)
  if(NOT _same)
    _fail("sample/sample.dmp differs from what make_sample_dump writes now")
  endif()
endif()

file(GLOB _expected_files RELATIVE "${EXPECTED_DIR}" "${EXPECTED_DIR}/*.hrm")
if(_expected_files STREQUAL "")
  message(FATAL_ERROR "no expected .hrm file in ${EXPECTED_DIR}")
endif()

file(COPY "${SAMPLE_DIR}/config.ini" "${SAMPLE_DIR}/sample.dmp" DESTINATION "${_work}")
if(MODE STREQUAL "replacing")
  # Longer than any exercise file, with lone LFs, so that a file appended
  # to, not cut to its new length, or left in place would show.
  string(REPEAT "stale exercise file line\n" 200 _stale)
  foreach(_name IN LISTS _expected_files)
    file(WRITE "${_work}/${_name}" "${_stale}")
  endforeach()
  list(GET _expected_files 0 _first)
  file(WRITE "${_work}/${_first}.tmp" "${_stale}")
elseif(NOT MODE STREQUAL "fresh")
  message(FATAL_ERROR "MODE must be fresh or replacing, not '${MODE}'")
endif()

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
_same_bytes("${EXPECTED_DIR}/stdout.txt" "${SCRATCH_DIR}/stdout.txt" _same)
if(NOT _same)
  _fail("standard output differs from stdout.txt (see ${SCRATCH_DIR}/stdout.txt)")
endif()

foreach(_name IN LISTS _expected_files)
  if(NOT EXISTS "${_work}/${_name}")
    _fail("${_name} was not written")
  else()
    _same_bytes("${EXPECTED_DIR}/${_name}" "${_work}/${_name}" _same)
    if(NOT _same)
      _fail("${_name} differs from the expected file (see ${_work}/${_name})")
    endif()
  endif()
endforeach()

# Nothing else may be left: no temporary or extra exercise file.
file(GLOB _left_files RELATIVE "${_work}" "${_work}/*" "${_work}/.*")
list(REMOVE_DUPLICATES _left_files)
list(REMOVE_ITEM _left_files config.ini sample.dmp ${_expected_files})
if(_left_files)
  _fail("unexpected files: ${_left_files}")
endif()

if(NOT _failures STREQUAL "")
  message(FATAL_ERROR "sample, ${MODE} directory:\n${_failures}")
endif()

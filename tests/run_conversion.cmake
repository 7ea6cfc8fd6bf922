# Runs the converter over one set of inputs in a fresh directory and compares
# everything it leaves with expected files, byte for byte:
#   cmake -DNAME=... -DINPUT_DIR=... -DINPUTS=a|b -DEXPECTED_DIR=...
#         -DSCRATCH_DIR=... -DCONVERTER=... [-DEMULATOR=prog|arg...]
#         [-DREGENERATE=prog|arg...] [-DREGENERATED_DIR=...]
#         [-DREGENERATED=a|b] [-DSTALE=ON]
#         -P run_conversion.cmake
# INPUTS are copied from INPUT_DIR. EXPECTED_DIR holds stdout.txt, every
# .hrm file the run must write (none for a run that converts nothing) and,
# when the run writes problem lines, stderr.txt (absent: standard error must
# stay empty); nothing else may appear, and the exit status is 0, whatever
# the problems. REGENERATE, run with @OUT@ replaced by a
# scratch directory, must write the same REGENERATED inputs (all INPUTS by
# default) into REGENERATED_DIR (a path below @OUT@), so committed inputs
# cannot drift from the code that made them. STALE fills every expected name with a longer, different file, and
# leaves a killed run's temporary file beside one, which must stay as it is. Lists travel with "|" in place of ";". Every difference is listed
# before the test fails.

foreach(_required NAME INPUT_DIR INPUTS EXPECTED_DIR SCRATCH_DIR CONVERTER)
  if(NOT DEFINED ${_required} OR "${${_required}}" STREQUAL "")
    message(FATAL_ERROR "run_conversion.cmake needs -D${_required}=...")
  endif()
endforeach()
if(NOT DEFINED REGENERATED)
  set(REGENERATED "${INPUTS}")
endif()
foreach(_list EMULATOR INPUTS REGENERATE REGENERATED)
  string(REPLACE "|" ";" _${_list} "${${_list}}")
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/golden_compare.cmake")

set(_work "${SCRATCH_DIR}/run")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${_work}")

if(_REGENERATE)
  set(_out "${SCRATCH_DIR}/regenerated")
  file(MAKE_DIRECTORY "${_out}")
  string(REPLACE "@OUT@" "${_out}" _command "${_REGENERATE}")
  string(REPLACE "@OUT@" "${_out}" _regenerated_dir "${REGENERATED_DIR}")
  execute_process(COMMAND ${_EMULATOR} ${_command} RESULT_VARIABLE _status)
  if(NOT "${_status}" STREQUAL "0")
    _fail("regenerating the inputs failed: ${_status}")
  else()
    foreach(_input IN LISTS _REGENERATED)
      _same_bytes("${INPUT_DIR}/${_input}" "${_regenerated_dir}/${_input}" _same)
      if(NOT _same)
        _fail("${_input} differs from what its generator writes now")
      endif()
    endforeach()
  endif()
endif()

if(NOT EXISTS "${EXPECTED_DIR}/stdout.txt")
  message(FATAL_ERROR "no stdout.txt in ${EXPECTED_DIR}")
endif()
file(GLOB _expected_files RELATIVE "${EXPECTED_DIR}" "${EXPECTED_DIR}/*.hrm")

foreach(_input IN LISTS _INPUTS)
  file(COPY "${INPUT_DIR}/${_input}" DESTINATION "${_work}")
endforeach()
if(STALE)
  # Longer than any exercise file, with lone LFs, so that a file appended
  # to, not cut to its new length, or left in place would show.
  string(REPEAT "stale exercise file line\n" 200 _stale)
  foreach(_name IN LISTS _expected_files)
    file(WRITE "${_work}/${_name}" "${_stale}")
  endforeach()
  # A killed run's temporary file: no later run may touch it, since it
  # cannot tell it from a running converter's.
  if(_expected_files STREQUAL "")
    message(FATAL_ERROR "STALE needs an expected .hrm file in ${EXPECTED_DIR}")
  endif()
  list(GET _expected_files 0 _first)
  set(_stale_temporary "${_first}.trellin-0123456789abcdef-0.tmp")
  file(WRITE "${_work}/${_stale_temporary}" "${_stale}")
endif()

execute_process(COMMAND ${_EMULATOR} "${CONVERTER}"
  WORKING_DIRECTORY "${_work}"
  OUTPUT_FILE "${SCRATCH_DIR}/stdout.txt"
  ERROR_FILE "${SCRATCH_DIR}/stderr.txt"
  RESULT_VARIABLE _status)

if(NOT "${_status}" STREQUAL "0")
  _fail("exit status ${_status}, expected 0")
endif()
_same_bytes("${EXPECTED_DIR}/stdout.txt" "${SCRATCH_DIR}/stdout.txt" _same)
if(NOT _same)
  _fail("standard output differs from stdout.txt (see ${SCRATCH_DIR}/stdout.txt)")
endif()
_compare_stream("${EXPECTED_DIR}/stderr.txt" "${SCRATCH_DIR}/stderr.txt" "standard error"
  "stderr.txt")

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

# Nothing else may be left: no stray, temporary or extra exercise file.
file(GLOB _left_files RELATIVE "${_work}" "${_work}/*" "${_work}/.*")
list(REMOVE_DUPLICATES _left_files)
list(REMOVE_ITEM _left_files ${_INPUTS} ${_expected_files})
if(STALE)
  file(READ "${_work}/${_stale_temporary}" _kept)
  if(NOT _kept STREQUAL _stale)
    _fail("another run's temporary file ${_stale_temporary} was changed")
  endif()
  list(REMOVE_ITEM _left_files "${_stale_temporary}")
endif()
if(_left_files)
  _fail("unexpected files: ${_left_files}")
endif()

if(NOT _failures STREQUAL "")
  message(FATAL_ERROR "${NAME}:\n${_failures}")
endif()

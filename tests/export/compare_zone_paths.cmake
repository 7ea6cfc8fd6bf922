# The computer's zone against the same zone named with --time-zone: runs
# trellin-export over the INPUTS with TZ=ZONE (under Wine, which maps TZ to
# a Windows zone key, the path through the key table) and again with
# --time-zone ZONE, and compares the CSV files byte for byte:
#   cmake -DZONE=Europe/Berlin -DINPUTS=a.hrm|b.hrm -DSCRATCH_DIR=...
#         -DEXPORTER=... [-DEMULATOR=prog|arg...] -P compare_zone_paths.cmake
foreach(_required ZONE INPUTS SCRATCH_DIR EXPORTER)
  if(NOT DEFINED ${_required} OR "${${_required}}" STREQUAL "")
    message(FATAL_ERROR "compare_zone_paths.cmake needs -D${_required}=...")
  endif()
endforeach()
string(REPLACE "|" ";" _emulator "${EMULATOR}")
string(REPLACE "|" ";" _inputs "${INPUTS}")

file(REMOVE_RECURSE "${SCRATCH_DIR}")
set(_outputs "")
foreach(_path system named)
  file(MAKE_DIRECTORY "${SCRATCH_DIR}/${_path}")
  if(_path STREQUAL "system")
    set(_command ${CMAKE_COMMAND} -E env "TZ=${ZONE}" ${_emulator} "${EXPORTER}")
  else()
    set(_command ${CMAKE_COMMAND} -E env --unset=TZ ${_emulator} "${EXPORTER}" --time-zone "${ZONE}")
  endif()
  execute_process(COMMAND ${_command} --format csv --output-dir "${SCRATCH_DIR}/${_path}" ${_inputs}
    ERROR_VARIABLE _errors RESULT_VARIABLE _status)
  if(NOT _status STREQUAL "0" OR NOT _errors STREQUAL "")
    message(FATAL_ERROR "${ZONE}, ${_path} zone: exit status ${_status}\n${_errors}")
  endif()
endforeach()
foreach(_input IN LISTS _inputs)
  get_filename_component(_stem "${_input}" NAME_WE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
      "${SCRATCH_DIR}/system/${_stem}.csv" "${SCRATCH_DIR}/named/${_stem}.csv"
    RESULT_VARIABLE _different)
  if(_different)
    message(FATAL_ERROR "${ZONE}: ${_stem}.csv differs between TZ and --time-zone")
  endif()
endforeach()

# Rebuilds every expected output in the source tree from the case lists, by
# running the generators and the programs themselves:
#   cmake -DSOURCE_DIR=... -DSCRATCH_DIR=... -DCONVERTER=... -DEXPORTER=...
#         -DMAKE_GOLDEN_DUMPS=... -DMAKE_SAMPLE_DUMP=... -DMAKE_EXPORT_INPUTS=...
#         -P regenerate_expected.cmake
# (the build target regenerate-expected). Writes
#   tests/golden/<case>/   config.ini, dump.bin, the exercise files, stdout.txt
#                          for every case make_golden_dumps writes
#   sample/                the bundled sample, as tools/bundled_sample.cmake says
#   tests/sample/          the exercise files and stdout.txt of converting it
#   tests/export/<case>/   the exercise file make_export_inputs writes, and the
#                          TCX or CSV of every case in export_cases.cmake
#                          (a TCX file's Author version as placeholders)
# and removes the case directories and expected files no list names any
# more. Nothing is compared: `git diff` shows what changed, for review. A
# run that writes to standard error or exits with another status than the
# one expected stops the regeneration before the source tree is touched.

cmake_policy(VERSION 3.20)

foreach(_required SOURCE_DIR SCRATCH_DIR CONVERTER EXPORTER MAKE_GOLDEN_DUMPS MAKE_SAMPLE_DUMP
        MAKE_EXPORT_INPUTS)
  if(NOT DEFINED ${_required} OR "${${_required}}" STREQUAL "")
    message(FATAL_ERROR "regenerate_expected.cmake needs -D${_required}=...")
  endif()
endforeach()
include("${SOURCE_DIR}/tools/bundled_sample.cmake")
include("${SOURCE_DIR}/tests/export/export_cases.cmake")

set(_golden "${SOURCE_DIR}/tests/golden")
set(_export "${SOURCE_DIR}/tests/export")

# Runs a command in `dir`, its standard output into `stdout_file`; anything on
# standard error or a non-zero status stops the regeneration.
function(_run dir stdout_file)
  execute_process(COMMAND ${ARGN}
    WORKING_DIRECTORY "${dir}"
    OUTPUT_FILE "${stdout_file}"
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _status)
  if(NOT "${_status}" STREQUAL "0" OR NOT _errors STREQUAL "")
    string(REPLACE ";" " " _command "${ARGN}")
    message(FATAL_ERROR "${_command} (in ${dir}): status ${_status}\n${_errors}")
  endif()
endfunction()

# The directories directly below `dir` that hold a file matching `pattern`.
function(_case_dirs dir pattern result_var)
  file(GLOB _found RELATIVE "${dir}" "${dir}/*/${pattern}")
  set(_dirs "")
  foreach(_file IN LISTS _found)
    get_filename_component(_case "${_file}" DIRECTORY)
    list(APPEND _dirs "${_case}")
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  list(SORT _dirs)
  set(${result_var} "${_dirs}" PARENT_SCOPE)
endfunction()

# Replaces the files matching `patterns` in `to` with those in `from`.
function(_replace_files from to)
  foreach(_pattern IN LISTS ARGN)
    file(GLOB _old "${to}/${_pattern}")
    if(_old)
      file(REMOVE ${_old})
    endif()
    file(GLOB _new "${from}/${_pattern}")
    if(_new)
      file(COPY ${_new} DESTINATION "${to}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
set(_null "${SCRATCH_DIR}/generators.out")

# Everything is made in the scratch directory first.
file(MAKE_DIRECTORY "${SCRATCH_DIR}/golden")
_run("${SCRATCH_DIR}" "${_null}" "${MAKE_GOLDEN_DUMPS}" "${SCRATCH_DIR}/golden")
_case_dirs("${SCRATCH_DIR}/golden" "dump.bin" _golden_cases)
foreach(_case IN LISTS _golden_cases)
  set(_dir "${SCRATCH_DIR}/golden/${_case}")
  _run("${_dir}" "${SCRATCH_DIR}/golden-${_case}.stdout" "${CONVERTER}")
  file(RENAME "${SCRATCH_DIR}/golden-${_case}.stdout" "${_dir}/stdout.txt")
endforeach()

set(_sample_inputs "${SCRATCH_DIR}/sample-inputs")
set(_sample_run "${SCRATCH_DIR}/sample-run")
file(MAKE_DIRECTORY "${_sample_inputs}" "${_sample_run}")
string(REPLACE "@DIR@" "${_sample_inputs}" _sample_args "${TRELLIN_BUNDLED_SAMPLE_ARGS}")
_run("${SCRATCH_DIR}" "${_null}" "${MAKE_SAMPLE_DUMP}" ${_sample_args})
file(GLOB _sample_files "${_sample_inputs}/*")
file(COPY ${_sample_files} DESTINATION "${_sample_run}")
_run("${_sample_run}" "${SCRATCH_DIR}/stdout.txt" "${CONVERTER}")
file(RENAME "${SCRATCH_DIR}/stdout.txt" "${_sample_run}/stdout.txt")

set(_export_inputs "${SCRATCH_DIR}/export")
file(MAKE_DIRECTORY "${_export_inputs}")
_run("${SCRATCH_DIR}" "${_null}" "${MAKE_EXPORT_INPUTS}" "${_export_inputs}")
_case_dirs("${_export_inputs}" "*.hrm" _export_dirs)
set(_export_outputs "")
math(EXPR _last "${TRELLIN_EXPORT_CASE_COUNT} - 1")
foreach(_index RANGE ${_last})
  trellin_export_case(${_index} _export_case)
  set(_input "${_export_inputs}/${_export_case_INPUT}")
  if(NOT EXISTS "${_input}")
    message(FATAL_ERROR
      "export case ${_export_case_NAME}: make_export_inputs writes no ${_export_case_INPUT}")
  endif()
  set(_run_dir "${SCRATCH_DIR}/export-runs/${_export_case_NAME}")
  file(MAKE_DIRECTORY "${_run_dir}")
  file(COPY "${_input}" DESTINATION "${_run_dir}")
  set(_environment "")
  if(NOT _export_case_TZ STREQUAL "-")
    set(_environment "${CMAKE_COMMAND}" -E env "TZ=${_export_case_TZ}")
  endif()
  get_filename_component(_input_name "${_input}" NAME)
  get_filename_component(_output "${_export_case_EXPECTED}" NAME)
  _run("${_run_dir}" "${_null}" ${_environment} "${EXPORTER}" ${_export_case_ARGS} "${_input_name}")
  if(_output MATCHES "\\.tcx$")
    trellin_export_version_out("${_run_dir}/${_output}")
  endif()
  file(COPY "${_run_dir}/${_output}" DESTINATION "${_export_inputs}/${_export_case_CASE_DIR}")
  list(APPEND _export_outputs "${_export_case_EXPECTED}")
endforeach()

# Then into the source tree, with what no list names any more removed.
_case_dirs("${_golden}" "dump.bin" _old_golden_cases)
foreach(_case IN LISTS _old_golden_cases _golden_cases)
  file(REMOVE_RECURSE "${_golden}/${_case}")
endforeach()
foreach(_case IN LISTS _golden_cases)
  file(COPY "${SCRATCH_DIR}/golden/${_case}" DESTINATION "${_golden}")
endforeach()

# Only the files the generator writes: sample/ may hold others.
file(COPY ${_sample_files} DESTINATION "${SOURCE_DIR}/sample")
_replace_files("${_sample_run}" "${SOURCE_DIR}/tests/sample" "*.hrm" "stdout.txt")

_case_dirs("${_export}" "*.hrm" _old_export_dirs)
foreach(_case IN LISTS _old_export_dirs)
  if(NOT _case IN_LIST _export_dirs)
    file(REMOVE_RECURSE "${_export}/${_case}")
  endif()
endforeach()
foreach(_case IN LISTS _export_dirs)
  file(MAKE_DIRECTORY "${_export}/${_case}")
  _replace_files("${_export_inputs}/${_case}" "${_export}/${_case}" "*.hrm" "*.tcx" "*.csv")
endforeach()

list(LENGTH _golden_cases _golden_count)
list(LENGTH _export_outputs _export_count)
message(STATUS "regenerated ${_golden_count} golden cases, the bundled sample and its expected "
  "files, and ${_export_count} export cases; review them with git diff")

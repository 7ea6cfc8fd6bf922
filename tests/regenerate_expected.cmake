# Rebuilds every expected output in the source tree from the case lists, by
# running the generators and the programs themselves:
#   cmake -DSOURCE_DIR=... -DSCRATCH_DIR=... -DCONVERTER=... -DEXPORTER=...
#         -DMAKE_GOLDEN_DUMPS=... -DMAKE_SAMPLE_DUMP=... -DMAKE_EXPORT_INPUTS=...
#         -DFIT_WITHOUT_VERSION=...
#         -DVERSION=MAJOR.MINOR.PATCH -P regenerate_expected.cmake
# (the build target regenerate-expected). Writes
#   tests/golden/<case>/   config.ini, dump.bin, the exercise files, stdout.txt
#                          and stderr.txt (when not empty) for every case
#                          make_golden_dumps writes
#   sample/                the bundled sample, as tools/bundled_sample.cmake says,
#                          and the chart of one of its exercises
#   tests/sample/          the exercise files and stdout.txt of converting it
#   tests/export/<case>/   the exercise file make_export_inputs writes, and of
#                          every case in export_cases.cmake its outputs (made
#                          comparable: a TCX file's Author version as
#                          placeholders, a FIT file's software_version 0) and NAME.stdout.txt, NAME.stderr.txt,
#                          NAME.status.txt when not empty and 0
# and removes the case directories and expected files no list names any
# more. Nothing is compared: `git diff` shows what changed, for review.
# Problems, warnings and refusals are recorded like any other output, but
# the source tree is left untouched when a generator fails, a run crashes or
# ends with a status its program never gives (the converter: 0, the export:
# 0 to 2), or an export run writes other files than its case lists.

cmake_policy(VERSION 3.20)

foreach(_required SOURCE_DIR SCRATCH_DIR CONVERTER EXPORTER MAKE_GOLDEN_DUMPS MAKE_SAMPLE_DUMP
        MAKE_EXPORT_INPUTS FIT_WITHOUT_VERSION VERSION)
  if(NOT DEFINED ${_required} OR "${${_required}}" STREQUAL "")
    message(FATAL_ERROR "regenerate_expected.cmake needs -D${_required}=...")
  endif()
endforeach()
include("${SOURCE_DIR}/tools/bundled_sample.cmake")
include("${SOURCE_DIR}/tests/export/export_cases.cmake")
set(TRELLIN_FIT_WITHOUT_VERSION "${FIT_WITHOUT_VERSION}")

set(_golden "${SOURCE_DIR}/tests/golden")
set(_export "${SOURCE_DIR}/tests/export")

# Runs a generator in `dir`, its standard output into `stdout_file`; anything
# on standard error or a non-zero status stops the regeneration.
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

# Runs a program under test in `dir`, its standard output and error into
# `prefix`.stdout.txt and `prefix`.stderr.txt, its exit status into
# `status_var`. A status outside `statuses` (a regular expression), such as
# a crash's, stops the regeneration.
function(_run_case dir prefix statuses status_var)
  execute_process(COMMAND ${ARGN}
    WORKING_DIRECTORY "${dir}"
    OUTPUT_FILE "${prefix}.stdout.txt"
    ERROR_FILE "${prefix}.stderr.txt"
    RESULT_VARIABLE _status)
  if(NOT "${_status}" MATCHES "^(${statuses})$")
    string(REPLACE ";" " " _command "${ARGN}")
    file(READ "${prefix}.stderr.txt" _errors)
    message(FATAL_ERROR "${_command} (in ${dir}): status ${_status}\n${_errors}")
  endif()
  set(${status_var} "${_status}" PARENT_SCOPE)
endfunction()

# Keeps each `prefix`.STREAM.txt of the streams after `to_prefix` as
# `to_prefix`STREAM.txt, only when it is not empty: an expected stream that
# is absent means empty.
function(_keep_streams prefix to_prefix)
  foreach(_stream IN LISTS ARGN)
    file(SIZE "${prefix}.${_stream}.txt" _size)
    if(_size GREATER 0)
      file(RENAME "${prefix}.${_stream}.txt" "${to_prefix}${_stream}.txt")
    else()
      file(REMOVE "${prefix}.${_stream}.txt")
    endif()
  endforeach()
endfunction()

# The directories directly below `dir` that hold a file matching one of the
# patterns after `result_var`.
function(_case_dirs dir result_var)
  set(_globs "")
  foreach(_pattern IN LISTS ARGN)
    list(APPEND _globs "${dir}/*/${_pattern}")
  endforeach()
  file(GLOB _found RELATIVE "${dir}" ${_globs})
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
_case_dirs("${SCRATCH_DIR}/golden" _golden_cases "config.ini" "dump.bin")
foreach(_case IN LISTS _golden_cases)
  set(_dir "${SCRATCH_DIR}/golden/${_case}")
  _run_case("${_dir}" "${SCRATCH_DIR}/golden-${_case}" "0" _status "${CONVERTER}")
  # The console text is expected even when empty; standard error when not.
  file(RENAME "${SCRATCH_DIR}/golden-${_case}.stdout.txt" "${_dir}/stdout.txt")
  _keep_streams("${SCRATCH_DIR}/golden-${_case}" "${_dir}/" stderr)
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
# The chart the user guide shows, of one of the converted sample's exercises.
set(_sample_chart "${SCRATCH_DIR}/sample-chart")
file(MAKE_DIRECTORY "${_sample_chart}")
_run("${_sample_chart}" "${_null}" "${EXPORTER}" --format svg --utc-offset +00:00
  --output-dir "${_sample_chart}" "${_sample_run}/${TRELLIN_BUNDLED_SAMPLE_CHART}.hrm")

set(_export_inputs "${SCRATCH_DIR}/export")
file(MAKE_DIRECTORY "${_export_inputs}")
_run("${SCRATCH_DIR}" "${_null}" "${MAKE_EXPORT_INPUTS}" "${_export_inputs}")
_case_dirs("${_export_inputs}" _export_dirs "*.hrm")
set(_export_outputs "")
set(_export_streams "${SCRATCH_DIR}/export-streams")
file(MAKE_DIRECTORY "${_export_streams}")
math(EXPR _last "${TRELLIN_EXPORT_CASE_COUNT} - 1")
foreach(_index RANGE ${_last})
  trellin_export_case(${_index} _export_case)
  set(_name "${_export_case_NAME}")
  set(_case_dir "${_export_inputs}/${_export_case_DIR}")
  set(_run_dir "${SCRATCH_DIR}/export-runs/${_name}")
  file(MAKE_DIRECTORY "${_run_dir}")
  foreach(_input IN LISTS _export_case_INPUTS)
    if(NOT EXISTS "${_case_dir}/${_input}")
      message(FATAL_ERROR
        "export case ${_name}: make_export_inputs writes no ${_export_case_DIR}/${_input}")
    endif()
    file(COPY "${_case_dir}/${_input}" DESTINATION "${_run_dir}")
  endforeach()
  set(_environment "")
  if(NOT _export_case_TZ STREQUAL "-")
    set(_environment "${CMAKE_COMMAND}" -E env "TZ=${_export_case_TZ}")
  endif()
  _run_case("${_run_dir}" "${_export_streams}/${_name}" "0|1|2" _status
    ${_environment} "${EXPORTER}" ${_export_case_ARGS} ${_export_case_INPUTS})

  # Exactly the outputs the case lists: anything else means the list is wrong.
  file(GLOB _written RELATIVE "${_run_dir}" "${_run_dir}/*" "${_run_dir}/.*")
  list(REMOVE_DUPLICATES _written)
  if(_written)
    list(REMOVE_ITEM _written ${_export_case_INPUTS})
  endif()
  set(_listed ${_export_case_OUTPUTS})
  list(SORT _written)
  list(SORT _listed)
  if(NOT "${_written}" STREQUAL "${_listed}")
    message(FATAL_ERROR "export case ${_name} wrote \"${_written}\", "
      "its OUTPUTS in export_cases.cmake are \"${_listed}\"")
  endif()
  foreach(_output IN LISTS _export_case_OUTPUTS)
    trellin_export_comparable("${_run_dir}/${_output}" "${VERSION}" _error)
    if(_error)
      message(FATAL_ERROR "export case ${_name}: ${_error}")
    endif()
    # Cases that share a directory and an output name must agree on it.
    if(EXISTS "${_case_dir}/${_output}" AND NOT _output IN_LIST _export_case_INPUTS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        "${_case_dir}/${_output}" "${_run_dir}/${_output}" RESULT_VARIABLE _different)
      if(_different)
        message(FATAL_ERROR "export case ${_name} writes another ${_export_case_DIR}/${_output} "
          "than an earlier case of export_cases.cmake")
      endif()
    endif()
    file(COPY "${_run_dir}/${_output}" DESTINATION "${_case_dir}")
  endforeach()
  _keep_streams("${_export_streams}/${_name}" "${_case_dir}/${_name}." stdout stderr)
  if(NOT _status STREQUAL "0")
    file(WRITE "${_case_dir}/${_name}.status.txt" "${_status}\n")
  endif()
  list(APPEND _export_outputs "${_name}")
endforeach()

# Then into the source tree, with what no list names any more removed.
_case_dirs("${_golden}" _old_golden_cases "config.ini" "dump.bin")
foreach(_case IN LISTS _old_golden_cases _golden_cases)
  file(REMOVE_RECURSE "${_golden}/${_case}")
endforeach()
foreach(_case IN LISTS _golden_cases)
  file(COPY "${SCRATCH_DIR}/golden/${_case}" DESTINATION "${_golden}")
endforeach()

# Only the files the generator writes: sample/ may hold others.
file(COPY ${_sample_files} DESTINATION "${SOURCE_DIR}/sample")
_replace_files("${_sample_chart}" "${SOURCE_DIR}/sample" "*.svg")
_replace_files("${_sample_run}" "${SOURCE_DIR}/tests/sample" "*.hrm" "stdout.txt")

# Every file of an export case directory is generated: the directory is
# replaced whole.
_case_dirs("${_export}" _old_export_dirs "*.hrm")
foreach(_case IN LISTS _old_export_dirs _export_dirs)
  file(REMOVE_RECURSE "${_export}/${_case}")
endforeach()
foreach(_case IN LISTS _export_dirs)
  file(COPY "${_export_inputs}/${_case}" DESTINATION "${_export}")
endforeach()

list(LENGTH _golden_cases _golden_count)
list(LENGTH _export_outputs _export_count)
message(STATUS "regenerated ${_golden_count} golden cases, the bundled sample and its expected "
  "files, and ${_export_count} export cases; review them with git diff")

# The golden cases of trellin-export, read by the tests (export_tests.cmake)
# and by the regeneration of the expected outputs alike. Four fields a case:
# NAME, the expected file (case/file; the input is case/file.hrm, written by
# make_export_inputs), the options ("|" between them), and the TZ to run
# under ("-" for none). One summer start in central Europe, through
# --time-zone, through the computer's zone (TZ; under Wine the Windows zone
# key Wine maps TZ to) and through TZ given as a POSIX rule (central Europe's
# since 1996), which runs only on POSIX systems.
set(TRELLIN_EXPORT_CASES
  "morning_tcx;morning_laps/05030401.tcx;--sport|running|--utc-offset|-05:00;-"
  "morning_csv;morning_laps/05030401.csv;--format|csv|--utc-offset|-05:00;-"
  "after_midnight_tcx;after_midnight/05030101.tcx;--utc-offset|+01:00;-"
  "after_midnight_csv;after_midnight/05030101.csv;--format|csv|--utc-offset|+01:00;-"
  "summer_local_rules_tcx;summer_local_rules/05070401.tcx;--sport|biking;CET-1CEST,M3.5.0,M10.5.0/3"
  "summer_time_zone_tcx;summer_local_rules/05070401.tcx;--sport|biking|--time-zone|Europe/Berlin;-"
  "summer_system_zone_tcx;summer_local_rules/05070401.tcx;--sport|biking;Europe/Berlin"
  "tail_lap_tcx;tail_lap/05030501.tcx;--utc-offset|+00:00;-"
  "tail_lap_csv;tail_lap/05030501.csv;--format|csv|--utc-offset|+00:00;-"
  "laps_latest_first_tcx;laps_latest_first/05030601.tcx;--utc-offset|+00:00;-"
  "laps_latest_first_csv;laps_latest_first/05030601.csv;--format|csv|--utc-offset|+00:00;-"
)

# The fields of case `index` (0, 1, ...) into PREFIX_NAME, PREFIX_EXPECTED,
# PREFIX_ARGS (a list), PREFIX_TZ, PREFIX_CASE_DIR and PREFIX_INPUT (the
# input's path below tests/export).
function(trellin_export_case index prefix)
  math(EXPR _first "${index} * 4")
  list(SUBLIST TRELLIN_EXPORT_CASES ${_first} 4 _fields)
  list(GET _fields 0 _name)
  list(GET _fields 1 _expected)
  list(GET _fields 2 _args)
  list(GET _fields 3 _tz)
  string(REPLACE "|" ";" _args "${_args}")
  get_filename_component(_case_dir "${_expected}" DIRECTORY)
  get_filename_component(_stem "${_expected}" NAME_WE)
  set(${prefix}_NAME "${_name}" PARENT_SCOPE)
  set(${prefix}_EXPECTED "${_expected}" PARENT_SCOPE)
  set(${prefix}_ARGS "${_args}" PARENT_SCOPE)
  set(${prefix}_TZ "${_tz}" PARENT_SCOPE)
  set(${prefix}_CASE_DIR "${_case_dir}" PARENT_SCOPE)
  set(${prefix}_INPUT "${_case_dir}/${_stem}.hrm" PARENT_SCOPE)
endfunction()
list(LENGTH TRELLIN_EXPORT_CASES TRELLIN_EXPORT_CASE_COUNT)
math(EXPR TRELLIN_EXPORT_CASE_COUNT "${TRELLIN_EXPORT_CASE_COUNT} / 4")

# The program's version in a TCX file's Author, as an expected file holds it:
# placeholders, so that a release changes no expected file. The tests put
# the version in before comparing (trellin_export_version_in), the
# regeneration takes it out (trellin_export_version_out). Only TCX files
# (LF line ends) name it; file(READ) drops CR, so CR LF files must not pass
# through these.
set(_trellin_author_version_pattern
  "(<Name>trellin-export</Name>\n    <Build>\n      <Version><VersionMajor>)[0-9]+(</VersionMajor><VersionMinor>)[0-9]+(</VersionMinor>)")

# Writes `from` with the placeholders replaced by the parts of `version`
# (MAJOR.MINOR.PATCH) to `to`.
function(trellin_export_version_in from to version)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" _parts "${version}")
  set(_major "${CMAKE_MATCH_1}")
  set(_minor "${CMAKE_MATCH_2}")
  file(READ "${from}" _text)
  string(REPLACE "@PROJECT_VERSION_MAJOR@" "${_major}" _text "${_text}")
  string(REPLACE "@PROJECT_VERSION_MINOR@" "${_minor}" _text "${_text}")
  file(WRITE "${to}" "${_text}")
endfunction()

# Replaces the Author's version in the TCX file `file` by the placeholders;
# fails when the file does not name it exactly once.
function(trellin_export_version_out file)
  file(READ "${file}" _text)
  string(REGEX MATCHALL "${_trellin_author_version_pattern}" _found "${_text}")
  list(LENGTH _found _count)
  if(NOT _count EQUAL 1)
    message(FATAL_ERROR "${file}: ${_count} Author versions, expected 1")
  endif()
  string(REGEX REPLACE "${_trellin_author_version_pattern}"
    "\\1@PROJECT_VERSION_MAJOR@\\2@PROJECT_VERSION_MINOR@\\3" _text "${_text}")
  file(WRITE "${file}" "${_text}")
endfunction()

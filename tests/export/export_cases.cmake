# The golden cases of trellin-export, read by the tests (export_tests.cmake)
# and by the regeneration of the expected outputs alike. Four fields a case:
# NAME, the expected file (case/file; the input is case/file.hrm, written by
# make_export_inputs), the options ("|" between them), and the TZ to run
# under ("-" for none). A case with a TZ runs only on POSIX systems: under
# Wine the zone cannot be set from TZ. The zone is given as a POSIX rule
# (central Europe's since 1996), so no zone database need be installed.
set(TRELLIN_EXPORT_CASES
  "morning_tcx;morning_laps/05030401.tcx;--sport|running|--utc-offset|-05:00;-"
  "morning_csv;morning_laps/05030401.csv;--format|csv|--utc-offset|-05:00;-"
  "after_midnight_tcx;after_midnight/05030101.tcx;--utc-offset|+01:00;-"
  "after_midnight_csv;after_midnight/05030101.csv;--format|csv|--utc-offset|+01:00;-"
  "summer_local_rules_tcx;summer_local_rules/05070401.tcx;--sport|biking;CET-1CEST,M3.5.0,M10.5.0/3"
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

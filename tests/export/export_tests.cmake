# Golden cases of trellin-export: each directory under tests/export holds
# one exercise file and the TCX and CSV files the program must write for it,
# byte for byte, each checked by hand line by line. One table lists the
# cases with the options they run with. To change a case, run the program
# in its directory with those options and check every line of the new file
# by hand before committing it, with the program's version in the TCX
# Author put back as @PROJECT_VERSION_MAJOR@ and @PROJECT_VERSION_MINOR@.
#
# Then the schema check: the golden TCX files and the TCX of the bundled
# sample's exercise files validated with xmllint against the published
# schema beside the project, skipped where that is absent.

# A list-valued emulator travels as one argument.
string(REPLACE ";" "|" _trellin_export_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")

# Four fields a case: NAME, the expected file (case/file), the options ("|"
# between them), and the TZ to run under ("-" for none). The local rules are tested only on
# POSIX systems: under Wine the zone cannot be set from TZ. The zone is given as a POSIX rule
# (central Europe's since 1996), so no zone database need be installed.
set(TRELLIN_EXPORT_CASES
  "morning_tcx;morning_laps/05030401.tcx;--sport|running|--utc-offset|-05:00;-"
  "morning_csv;morning_laps/05030401.csv;--format|csv|--utc-offset|-05:00;-"
  "after_midnight_tcx;after_midnight/05030101.tcx;--utc-offset|+01:00;-"
  "after_midnight_csv;after_midnight/05030101.csv;--format|csv|--utc-offset|+01:00;-"
  "tail_lap_tcx;tail_lap/05030501.tcx;--utc-offset|+00:00;-"
  "tail_lap_csv;tail_lap/05030501.csv;--format|csv|--utc-offset|+00:00;-"
  "laps_latest_first_tcx;laps_latest_first/05030601.tcx;--utc-offset|+00:00;-"
  "laps_latest_first_csv;laps_latest_first/05030601.csv;--format|csv|--utc-offset|+00:00;-"
)
if(NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
  list(APPEND TRELLIN_EXPORT_CASES
    "summer_local_rules_tcx;summer_local_rules/05070401.tcx;--sport|biking;CET-1CEST,M3.5.0,M10.5.0/3")
endif()

set(_trellin_export_index 0)
list(LENGTH TRELLIN_EXPORT_CASES _trellin_export_count)
while(_trellin_export_index LESS _trellin_export_count)
  list(SUBLIST TRELLIN_EXPORT_CASES ${_trellin_export_index} 4 _trellin_fields)
  math(EXPR _trellin_export_index "${_trellin_export_index} + 4")
  list(GET _trellin_fields 0 _trellin_name)
  list(GET _trellin_fields 1 _trellin_expected)
  list(GET _trellin_fields 2 _trellin_args)
  list(GET _trellin_fields 3 _trellin_tz)
  get_filename_component(_trellin_case_dir "${_trellin_expected}" DIRECTORY)
  get_filename_component(_trellin_stem "${_trellin_expected}" NAME_WE)
  add_test(NAME export.${_trellin_name}
    COMMAND ${CMAKE_COMMAND}
      -DNAME=export.${_trellin_name}
      -DINPUT=${CMAKE_CURRENT_LIST_DIR}/${_trellin_case_dir}/${_trellin_stem}.hrm
      -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/${_trellin_expected}
      -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/export/${_trellin_name}
      -DEXPORTER=$<TARGET_FILE:trellin-export>
      -DVERSION=${PROJECT_VERSION}
      "-DARGS=${_trellin_args}"
      -DEMULATOR=${_trellin_export_emulator}
      -P ${CMAKE_CURRENT_LIST_DIR}/run_export.cmake)
  if(NOT _trellin_tz STREQUAL "-")
    set_tests_properties(export.${_trellin_name} PROPERTIES ENVIRONMENT "TZ=${_trellin_tz}")
  endif()
endwhile()

file(GLOB _trellin_golden_tcx ${CMAKE_CURRENT_LIST_DIR}/*/*.tcx)
file(GLOB _trellin_sample_hrm ${PROJECT_SOURCE_DIR}/tests/sample/*.hrm)
string(REPLACE ";" " " _trellin_export_command
  "${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:trellin-export>")
add_test(NAME export.schema
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_schema.sh
    ${PROJECT_SOURCE_DIR}/../shared/formats/TrainingCenterDatabasev2.xsd
    ${CMAKE_CURRENT_BINARY_DIR}/export/schema
    "${_trellin_export_command}"
    ${_trellin_golden_tcx} ${_trellin_sample_hrm})
set_tests_properties(export.schema PROPERTIES SKIP_RETURN_CODE 77)

# Golden cases of trellin-export: each directory under tests/export holds
# one exercise file and the TCX and CSV files the program must write for it,
# byte for byte, each checked by hand line by line. One table lists the
# cases with the options they run with. To change a case, run the program
# in its directory with those options and check every line of the new file
# by hand before committing it.
#
# Then the schema check: the golden TCX files and the TCX of the bundled
# sample's exercise files validated with xmllint against the published
# schema beside the project, skipped where that is absent.

# A list-valued emulator travels as one argument.
string(REPLACE ";" "|" _trellin_export_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")

# Four fields a case: NAME, the expected file (case/file), the options ("|"
# between them), and the TZ to run under ("-" for none). One summer start in
# central Europe, through --time-zone, through the computer's zone (TZ; under
# Wine the Windows zone key it maps TZ to) and, on POSIX systems, through TZ
# given as a POSIX rule.
set(TRELLIN_EXPORT_CASES
  "morning_tcx;morning_laps/05030401.tcx;--sport|running|--utc-offset|-05:00;-"
  "morning_csv;morning_laps/05030401.csv;--format|csv|--utc-offset|-05:00;-"
  "after_midnight_tcx;after_midnight/05030101.tcx;--utc-offset|+01:00;-"
  "after_midnight_csv;after_midnight/05030101.csv;--format|csv|--utc-offset|+01:00;-"
  "summer_time_zone_tcx;summer_local_rules/05070401.tcx;--sport|biking|--time-zone|Europe/Berlin;-"
  "summer_system_zone_tcx;summer_local_rules/05070401.tcx;--sport|biking;Europe/Berlin"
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

# The computer's zone and the same zone through --time-zone give the same
# files, for zones with and without summer time on either side of the
# equator, over a winter and a summer start.
set(_trellin_zone_inputs
  "${CMAKE_CURRENT_LIST_DIR}/after_midnight/05030101.hrm|${CMAKE_CURRENT_LIST_DIR}/summer_local_rules/05070401.hrm")
foreach(_trellin_zone Europe/Berlin America/New_York America/Sao_Paulo Australia/Sydney
    Asia/Kathmandu Asia/Kolkata)
  string(REPLACE "/" "_" _trellin_zone_name "${_trellin_zone}")
  add_test(NAME export.zone_paths.${_trellin_zone_name}
    COMMAND ${CMAKE_COMMAND}
      -DZONE=${_trellin_zone}
      "-DINPUTS=${_trellin_zone_inputs}"
      -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/export/zone_paths/${_trellin_zone_name}
      -DEXPORTER=$<TARGET_FILE:trellin-export>
      -DEMULATOR=${_trellin_export_emulator}
      -P ${CMAKE_CURRENT_LIST_DIR}/compare_zone_paths.cmake)
endforeach()

# The checked-in Windows zone table is what its generator makes of the
# CLDR file that is installed (Debian's unicode-cldr-core); skipped without
# it, unless TRELLIN_REQUIRE_CLDR is set, as CI sets it.
set(_trellin_cldr_zones /usr/share/unicode/cldr/common/supplemental/windowsZones.xml)
add_test(NAME export.windows_zone_table
  COMMAND sh -c "[ -f \"$1\" ] || { [ -z \"$TRELLIN_REQUIRE_CLDR\" ] || exit 1; exit 77; }; \"$2\" -DXML=\"$1\" -DOUT=\"$3\" -P \"$4\" >/dev/null && cmp \"$3\" \"$5\""
    sh ${_trellin_cldr_zones} ${CMAKE_COMMAND}
    ${CMAKE_CURRENT_BINARY_DIR}/export/windows_zone_names.inc
    ${PROJECT_SOURCE_DIR}/tools/windows_zones.cmake
    ${PROJECT_SOURCE_DIR}/src/export/zone_data/windows_zone_names.inc)
set_tests_properties(export.windows_zone_table PROPERTIES SKIP_RETURN_CODE 77)

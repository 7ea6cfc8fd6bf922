# Golden cases of trellin-export: each directory under tests/export holds
# one exercise file, written by make_export_inputs with the converter's own
# renderer, the files the program must write for it, byte for byte, and,
# per case, what it must print and its exit status when these are not empty
# and 0 (run_export.cmake). export_cases.cmake lists the cases with the
# options they run with; the build target regenerate-expected writes the
# inputs and the expected files from it and from make_export_inputs (see
# HACKING.md, "Expected outputs"), and export.inputs checks that the inputs
# are what it writes. A TCX file's Author version stands there as
# @PROJECT_VERSION_MAJOR@ and @PROJECT_VERSION_MINOR@ (see
# trellin_export_comparable in export_cases.cmake), so a release changes no
# expected file.
#
# Then the schema check: the golden TCX files and the TCX of the bundled
# sample's exercise files validated with xmllint against the published
# schema beside the project, skipped where that is absent.

# A list-valued emulator travels as one argument.
string(REPLACE ";" "|" _trellin_export_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")

add_executable(make_export_inputs ${CMAKE_CURRENT_LIST_DIR}/make_export_inputs.cc)
target_link_libraries(make_export_inputs PRIVATE trellin_dump_builder)

add_test(NAME export.inputs
  COMMAND ${CMAKE_COMMAND}
    -DNAME=export.inputs
    "-DGENERATOR=$<TARGET_FILE:make_export_inputs>|@OUT@"
    -DEXPECTED_DIR=${CMAKE_CURRENT_LIST_DIR}
    "-DPATTERNS=*/*.hrm"
    -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/export/inputs
    -DEMULATOR=${_trellin_export_emulator}
    -P ${PROJECT_SOURCE_DIR}/tests/same_as_generated.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/export_cases.cmake)

# Sets a FIT file's software_version to 0 for the comparison (export_cases.cmake).
add_executable(fit_without_version ${CMAKE_CURRENT_LIST_DIR}/fit_without_version.cc)
target_include_directories(fit_without_version PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(fit_without_version PRIVATE trellin_export_core)

math(EXPR _trellin_export_last "${TRELLIN_EXPORT_CASE_COUNT} - 1")
foreach(_trellin_export_index RANGE ${_trellin_export_last})
  trellin_export_case(${_trellin_export_index} _trellin_case)
  # A zone name runs everywhere (under Wine through the Windows zone key Wine
  # maps TZ to); a POSIX rule only where the C library's TZ is the system's.
  if(NOT _trellin_case_TZ STREQUAL "-" AND NOT _trellin_case_TZ MATCHES "^[A-Za-z_]+/[A-Za-z_]+$"
     AND (CMAKE_CROSSCOMPILING OR WIN32))
    continue()
  endif()
  add_test(NAME export.${_trellin_case_NAME}
    COMMAND ${CMAKE_COMMAND}
      -DCASE=${_trellin_case_NAME}
      -DCASES_DIR=${CMAKE_CURRENT_LIST_DIR}
      -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/export/${_trellin_case_NAME}
      -DEXPORTER=$<TARGET_FILE:trellin-export>
      -DFIT_WITHOUT_VERSION=$<TARGET_FILE:fit_without_version>
      -DVERSION=${PROJECT_VERSION}
      -DEMULATOR=${_trellin_export_emulator}
      -P ${CMAKE_CURRENT_LIST_DIR}/run_export.cmake)
  if(NOT _trellin_case_TZ STREQUAL "-")
    set_tests_properties(export.${_trellin_case_NAME} PROPERTIES ENVIRONMENT "TZ=${_trellin_case_TZ}")
  endif()
endforeach()

file(GLOB _trellin_golden_tcx CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*/*.tcx)
file(GLOB _trellin_sample_hrm CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/sample/*.hrm)
string(REPLACE ";" " " _trellin_export_command
  "${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:trellin-export>")
add_test(NAME export.schema
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_schema.sh
    ${PROJECT_SOURCE_DIR}/../shared/formats/TrainingCenterDatabasev2.xsd
    ${CMAKE_CURRENT_BINARY_DIR}/export/schema
    "${_trellin_export_command}"
    ${_trellin_golden_tcx} ${_trellin_sample_hrm})
set_tests_properties(export.schema PROPERTIES SKIP_RETURN_CODE 77)

# Every chart well-formed: the golden ones, the guide's, and those of the
# bundled sample's exercise files.
file(GLOB _trellin_golden_svg CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*/*.svg
  ${PROJECT_SOURCE_DIR}/sample/*.svg)
add_test(NAME export.svg_xml
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_svg.sh
    ${CMAKE_CURRENT_BINARY_DIR}/export/svg_xml
    "${_trellin_export_command}"
    ${_trellin_golden_svg} ${_trellin_sample_hrm})
set_tests_properties(export.svg_xml PROPERTIES SKIP_RETURN_CODE 77)

# The week charts of make_week_charts well-formed too.
set(_trellin_week_charts ${CMAKE_CURRENT_BINARY_DIR}/export/week_charts)
add_test(NAME export.week_charts
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_trellin_week_charts})
add_test(NAME export.week_charts_written COMMAND make_week_charts ${_trellin_week_charts})
set(_trellin_week_chart_files "")
foreach(_trellin_week_chart history one_exercise years_apart busy_week no_exercises)
  list(APPEND _trellin_week_chart_files ${_trellin_week_charts}/${_trellin_week_chart}.svg)
endforeach()
add_test(NAME export.week_chart_xml
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_svg.sh
    ${CMAKE_CURRENT_BINARY_DIR}/export/week_chart_xml
    "${_trellin_export_command}"
    ${_trellin_week_chart_files})
set_tests_properties(export.week_charts PROPERTIES FIXTURES_SETUP trellin_week_dir)
set_tests_properties(export.week_charts_written PROPERTIES
  FIXTURES_REQUIRED trellin_week_dir FIXTURES_SETUP trellin_week_charts)
set_tests_properties(export.week_chart_xml PROPERTIES
  FIXTURES_REQUIRED trellin_week_charts SKIP_RETURN_CODE 77)

# Three exports at once into one folder, 30 runs each of 50 files: no run may
# refuse a file another run wrote, and every output must be complete. POSIX
# shell only.
if(NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
  add_test(NAME export.concurrent
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/concurrent_exports.sh
      $<TARGET_FILE:trellin-export> ${CMAKE_CURRENT_BINARY_DIR}/export/concurrent
      ${_trellin_sample_hrm})
endif()

# Standard output on a full device is an error: POSIX systems with /dev/full.
if(NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
  list(GET _trellin_sample_hrm 0 _trellin_first_sample)
  add_test(NAME export.full_device
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/full_device.sh
      $<TARGET_FILE:trellin-export> ${CMAKE_CURRENT_BINARY_DIR}/export/full_device
      ${_trellin_first_sample})
  set_tests_properties(export.full_device PROPERTIES SKIP_RETURN_CODE 77)
endif()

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
    ${PROJECT_SOURCE_DIR}/src/zones/zone_data/windows_zone_names.inc)
set_tests_properties(export.windows_zone_table PROPERTIES SKIP_RETURN_CODE 77)

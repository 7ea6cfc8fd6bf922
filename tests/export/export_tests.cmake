# Golden cases of trellin-export: each directory under tests/export holds
# one exercise file, written by make_export_inputs with the converter's own
# renderer, and the TCX and CSV files the program must write for it, byte
# for byte. export_cases.cmake lists the cases with the options they run
# with; the build target regenerate-expected writes the inputs and the
# expected files from it and from make_export_inputs (see README, "Expected
# outputs"), and export.inputs checks that the inputs are what it writes.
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

math(EXPR _trellin_export_last "${TRELLIN_EXPORT_CASE_COUNT} - 1")
foreach(_trellin_export_index RANGE ${_trellin_export_last})
  trellin_export_case(${_trellin_export_index} _trellin_case)
  if(NOT _trellin_case_TZ STREQUAL "-" AND (CMAKE_CROSSCOMPILING OR WIN32))
    continue()
  endif()
  string(REPLACE ";" "|" _trellin_args "${_trellin_case_ARGS}")
  add_test(NAME export.${_trellin_case_NAME}
    COMMAND ${CMAKE_COMMAND}
      -DNAME=export.${_trellin_case_NAME}
      -DINPUT=${CMAKE_CURRENT_LIST_DIR}/${_trellin_case_INPUT}
      -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/${_trellin_case_EXPECTED}
      -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/export/${_trellin_case_NAME}
      -DEXPORTER=$<TARGET_FILE:trellin-export>
      "-DARGS=${_trellin_args}"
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

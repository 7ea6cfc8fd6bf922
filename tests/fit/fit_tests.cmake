# The FIT SDK's own decoder (npm's @garmin/fitsdk, which npm ci installs
# into the source tree's node_modules) over every FIT file of the tests
# (check_fit.sh, check_fit.mjs): each golden FIT file of export_cases.cmake,
# with its case's --utc-offset, against the CSV and TCX files beside it, and
# the FIT files trellin-export writes for the bundled sample's exercise
# files. Skipped where node or the package is absent, unless
# TRELLIN_REQUIRE_FIT_DECODER is set, as CI sets it.
set(_trellin_fit_check ${CMAKE_CURRENT_LIST_DIR}/check_fit.sh)
math(EXPR _trellin_fit_last "${TRELLIN_EXPORT_CASE_COUNT} - 1")
foreach(_trellin_fit_index RANGE ${_trellin_fit_last})
  trellin_export_case(${_trellin_fit_index} _trellin_fit_case)
  set(_trellin_fit_files "")
  foreach(_trellin_fit_output IN LISTS _trellin_fit_case_OUTPUTS)
    if(_trellin_fit_output MATCHES "\\.fit$")
      list(APPEND _trellin_fit_files
        ${PROJECT_SOURCE_DIR}/tests/export/${_trellin_fit_case_DIR}/${_trellin_fit_output})
    endif()
  endforeach()
  if(NOT _trellin_fit_files)
    continue()
  endif()
  list(FIND _trellin_fit_case_ARGS "--utc-offset" _trellin_fit_at)
  if(_trellin_fit_at LESS 0)
    message(FATAL_ERROR "export case ${_trellin_fit_case_NAME}: a FIT case needs --utc-offset")
  endif()
  math(EXPR _trellin_fit_at "${_trellin_fit_at} + 1")
  list(GET _trellin_fit_case_ARGS ${_trellin_fit_at} _trellin_fit_offset)
  add_test(NAME fit.${_trellin_fit_case_NAME}
    COMMAND sh ${_trellin_fit_check} ${PROJECT_SOURCE_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/fit/${_trellin_fit_case_NAME} - ${_trellin_fit_offset}
      ${_trellin_fit_files})
  set_tests_properties(fit.${_trellin_fit_case_NAME} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()

file(GLOB _trellin_fit_sample CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/sample/*.hrm)
string(REPLACE ";" " " _trellin_fit_exporter
  "${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:trellin-export>")
add_test(NAME fit.sample
  COMMAND sh ${_trellin_fit_check} ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/fit/sample
    "${_trellin_fit_exporter}" +01:00 ${_trellin_fit_sample})
set_tests_properties(fit.sample PROPERTIES SKIP_RETURN_CODE 77)

# Names in any language through both programs (check_names.sh): natively,
# or the Windows programs under the cross-compiling emulator.
string(REPLACE ";" "|" _trellin_names_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
add_test(NAME names.any_language
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_names.sh
    $<TARGET_FILE:trellin-convert> $<TARGET_FILE:trellin-export>
    ${PROJECT_SOURCE_DIR}/sample ${PROJECT_SOURCE_DIR}/tests/sample
    ${CMAKE_CURRENT_BINARY_DIR}/names "${_trellin_names_emulator}")

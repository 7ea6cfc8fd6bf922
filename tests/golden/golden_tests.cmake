# Golden cases: each directory under tests/golden holds a config.ini and a
# dump.bin, the exercise files a run over them must write, byte for byte,
# and the console text of that run (stdout.txt).
#
# The cases are the ones make_golden_dumps writes, its table being their one
# list: the build target regenerate-expected writes every case's inputs and
# expected files from it (see HACKING.md, "Expected outputs"), and golden.inputs
# checks that the checked-in cases are exactly what it writes now.

add_executable(make_golden_dumps ${CMAKE_CURRENT_LIST_DIR}/make_golden_dumps.cc)
target_link_libraries(make_golden_dumps PRIVATE trellin_dump_builder)

# A list-valued emulator ("wine64;--some-option") travels as one argument.
string(REPLACE ";" "|" _trellin_golden_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")

add_test(NAME golden.inputs
  COMMAND ${CMAKE_COMMAND}
    -DNAME=golden.inputs
    "-DGENERATOR=$<TARGET_FILE:make_golden_dumps>|@OUT@"
    -DEXPECTED_DIR=${CMAKE_CURRENT_LIST_DIR}
    "-DPATTERNS=*/config.ini|*/dump.bin"
    -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/golden/inputs
    -DEMULATOR=${_trellin_golden_emulator}
    -P ${PROJECT_SOURCE_DIR}/tests/same_as_generated.cmake)

file(GLOB _trellin_golden_dumps CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/*/dump.bin)
foreach(_trellin_dump IN LISTS _trellin_golden_dumps)
  get_filename_component(_trellin_case "${_trellin_dump}" DIRECTORY)
  add_test(NAME golden.${_trellin_case}
    COMMAND ${CMAKE_COMMAND}
      -DNAME=golden.${_trellin_case}
      -DINPUT_DIR=${CMAKE_CURRENT_LIST_DIR}/${_trellin_case}
      "-DINPUTS=config.ini|dump.bin"
      -DEXPECTED_DIR=${CMAKE_CURRENT_LIST_DIR}/${_trellin_case}
      -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/golden/${_trellin_case}
      -DCONVERTER=$<TARGET_FILE:trellin-convert>
      -DEMULATOR=${_trellin_golden_emulator}
      -P ${PROJECT_SOURCE_DIR}/tests/run_conversion.cmake)
endforeach()

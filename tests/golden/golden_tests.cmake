# Golden cases: each directory under tests/golden holds a config.ini and a
# dump.bin (or one of them, for a case about the other's absence), the
# exercise files a run over them must write, byte for byte, the console text
# of that run (stdout.txt) and, when it writes problem lines, its standard
# error (stderr.txt); the exit status is always 0 (run_conversion.cmake).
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

file(GLOB _trellin_golden_inputs CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/*/config.ini ${CMAKE_CURRENT_LIST_DIR}/*/dump.bin)
set(_trellin_golden_cases "")
foreach(_trellin_input IN LISTS _trellin_golden_inputs)
  get_filename_component(_trellin_case "${_trellin_input}" DIRECTORY)
  list(APPEND _trellin_golden_cases "${_trellin_case}")
endforeach()
list(REMOVE_DUPLICATES _trellin_golden_cases)
foreach(_trellin_case IN LISTS _trellin_golden_cases)
  set(_trellin_inputs "")
  foreach(_trellin_input config.ini dump.bin)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${_trellin_case}/${_trellin_input})
      list(APPEND _trellin_inputs ${_trellin_input})
    endif()
  endforeach()
  string(REPLACE ";" "|" _trellin_inputs "${_trellin_inputs}")
  add_test(NAME golden.${_trellin_case}
    COMMAND ${CMAKE_COMMAND}
      -DNAME=golden.${_trellin_case}
      -DINPUT_DIR=${CMAKE_CURRENT_LIST_DIR}/${_trellin_case}
      "-DINPUTS=${_trellin_inputs}"
      -DEXPECTED_DIR=${CMAKE_CURRENT_LIST_DIR}/${_trellin_case}
      -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/golden/${_trellin_case}
      -DCONVERTER=$<TARGET_FILE:trellin-convert>
      -DEMULATOR=${_trellin_golden_emulator}
      -P ${PROJECT_SOURCE_DIR}/tests/run_conversion.cmake)
endforeach()

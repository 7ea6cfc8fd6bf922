# Golden cases: each directory under tests/golden holds a config.ini and a
# dump.bin, the exercise files a run over them must write, byte for byte,
# and the console text of that run (stdout.txt).
#
# make_golden_dumps writes every case's config.ini and dump.bin from named
# record fields; each case test checks that the committed inputs are still
# what it writes. To change a case: edit make_golden_dumps.cc, run
#   make_golden_dumps tests/golden
# run trellin-convert in the case's directory, and check every line of the
# new exercise files by hand before committing them.

set(TRELLIN_GOLDEN_CASES
  laps_and_samples
  no_laps_no_samples
  hour_flag_and_odd_interval
  forty_four_laps
  year_roll_and_same_date
)

add_executable(make_golden_dumps ${CMAKE_CURRENT_LIST_DIR}/make_golden_dumps.cc)
target_link_libraries(make_golden_dumps PRIVATE trellin_dump_builder)

# A list-valued emulator ("wine64;--some-option") travels as one argument.
string(REPLACE ";" "|" _trellin_golden_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")

foreach(_trellin_case IN LISTS TRELLIN_GOLDEN_CASES)
  add_test(NAME golden.${_trellin_case}
    COMMAND ${CMAKE_COMMAND}
      -DNAME=golden.${_trellin_case}
      -DINPUT_DIR=${CMAKE_CURRENT_LIST_DIR}/${_trellin_case}
      "-DINPUTS=config.ini|dump.bin"
      -DEXPECTED_DIR=${CMAKE_CURRENT_LIST_DIR}/${_trellin_case}
      -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/golden/${_trellin_case}
      -DCONVERTER=$<TARGET_FILE:trellin-convert>
      -DEMULATOR=${_trellin_golden_emulator}
      "-DREGENERATE=$<TARGET_FILE:make_golden_dumps>|@OUT@"
      -DREGENERATED_DIR=@OUT@/${_trellin_case}
      -P ${PROJECT_SOURCE_DIR}/tests/run_conversion.cmake)
endforeach()

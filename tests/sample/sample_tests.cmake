# The bundled sample (sample/) converted as a user would convert it: the
# exercise files and console text must be the ones in this directory, byte
# for byte, on every system the converter is built for. Under a cross
# build the programs run through CMAKE_CROSSCOMPILING_EMULATOR.
#
# The expected files are a run of the native build over the sample. After a
# deliberate change to the dump or the output, regenerate them from the
# source directory with a native build in build/:
#   build/make_sample_dump sample/sample.dmp 6
#   (cd sample && ../build/trellin-convert > ../tests/sample/stdout.txt && mv ./*.hrm ../tests/sample/)
# and review the difference before committing it.

# A list-valued emulator ("wine64;--some-option") travels as one argument.
string(REPLACE ";" "|" _trellin_sample_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")

# "fresh": an empty directory. "replacing": every exercise file name already
# holds a longer, different file and one holds a stale temporary beside it,
# as an earlier or interrupted run would leave them.
foreach(_trellin_sample_mode fresh replacing)
  add_test(NAME sample.${_trellin_sample_mode}
    COMMAND ${CMAKE_COMMAND}
      -DMODE=${_trellin_sample_mode}
      -DSAMPLE_DIR=${PROJECT_SOURCE_DIR}/sample
      -DEXPECTED_DIR=${CMAKE_CURRENT_LIST_DIR}
      -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/sample/${_trellin_sample_mode}
      -DCONVERTER=$<TARGET_FILE:trellin-convert>
      -DSAMPLE_MAKER=$<TARGET_FILE:make_sample_dump>
      -DEMULATOR=${_trellin_sample_emulator}
      -P ${CMAKE_CURRENT_LIST_DIR}/run_sample.cmake)
endforeach()

# The bundled sample (sample/) converted as a user would convert it: the
# exercise files and console text must be the ones in this directory, byte
# for byte, on every system the converter is built for. Under a cross
# build the programs run through CMAKE_CROSSCOMPILING_EMULATOR.
#
# The sample and its expected files are written by the build target
# regenerate-expected (see HACKING.md, "Expected outputs"), the sample as
# tools/bundled_sample.cmake says.

include(${PROJECT_SOURCE_DIR}/tools/bundled_sample.cmake)
string(REPLACE "@DIR@" "@OUT@" _trellin_sample_generator "${TRELLIN_BUNDLED_SAMPLE_ARGS}")
string(REPLACE ";" "|" _trellin_sample_generator "$<TARGET_FILE:make_sample_dump>;${_trellin_sample_generator}")

# A list-valued emulator ("wine64;--some-option") travels as one argument.
string(REPLACE ";" "|" _trellin_sample_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")

# "fresh": an empty directory. "replacing": every exercise file name already
# holds a longer, different file and one has a stale temporary file beside
# it, as an earlier or interrupted run would leave them. Both also check
# that sample/sample.dmp and its config.ini are still what make_sample_dump
# writes, so the README's description of them stays true.
foreach(_trellin_sample_mode fresh replacing)
  if(_trellin_sample_mode STREQUAL "replacing")
    set(_trellin_sample_stale ON)
  else()
    set(_trellin_sample_stale OFF)
  endif()
  add_test(NAME sample.${_trellin_sample_mode}
    COMMAND ${CMAKE_COMMAND}
      -DNAME=sample.${_trellin_sample_mode}
      -DINPUT_DIR=${PROJECT_SOURCE_DIR}/sample
      "-DINPUTS=config.ini|sample.dmp"
      -DEXPECTED_DIR=${CMAKE_CURRENT_LIST_DIR}
      -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/sample/${_trellin_sample_mode}
      -DCONVERTER=$<TARGET_FILE:trellin-convert>
      -DEMULATOR=${_trellin_sample_emulator}
      "-DREGENERATE=${_trellin_sample_generator}"
      -DREGENERATED_DIR=@OUT@
      -DSTALE=${_trellin_sample_stale}
      -P ${PROJECT_SOURCE_DIR}/tests/run_conversion.cmake)
endforeach()

# The chart the user guide shows (sample/NAME.svg) is what trellin-export
# draws for the converted sample's exercise now.
add_test(NAME sample.chart
  COMMAND ${CMAKE_COMMAND}
    -DNAME=sample.chart
    "-DGENERATOR=$<TARGET_FILE:trellin-export>|--format|svg|--utc-offset|+00:00|--output-dir|@OUT@|${CMAKE_CURRENT_LIST_DIR}/${TRELLIN_BUNDLED_SAMPLE_CHART}.hrm"
    -DEXPECTED_DIR=${PROJECT_SOURCE_DIR}/sample
    "-DPATTERNS=*.svg"
    -DSCRATCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/sample/chart
    -DEMULATOR=${_trellin_sample_emulator}
    -P ${PROJECT_SOURCE_DIR}/tests/same_as_generated.cmake)

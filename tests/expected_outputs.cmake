# cmake --build BUILD --target regenerate-expected: rewrites every expected
# output in the source tree from the case lists (regenerate_expected.cmake
# says which), for review with git diff. The tests never do this: they
# compare with what is checked in. Native builds only: the expected files
# are the same on every system, and a cross build's programs need an
# emulator.
if(NOT CMAKE_CROSSCOMPILING)
  add_custom_target(regenerate-expected
    COMMAND ${CMAKE_COMMAND}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DSCRATCH_DIR=${PROJECT_BINARY_DIR}/regenerate-expected
      -DCONVERTER=$<TARGET_FILE:trellin-convert>
      -DEXPORTER=$<TARGET_FILE:trellin-export>
      -DMAKE_GOLDEN_DUMPS=$<TARGET_FILE:make_golden_dumps>
      -DMAKE_SAMPLE_DUMP=$<TARGET_FILE:make_sample_dump>
      -DMAKE_EXPORT_INPUTS=$<TARGET_FILE:make_export_inputs>
      -DFIT_WITHOUT_VERSION=$<TARGET_FILE:fit_without_version>
      -DVERSION=${PROJECT_VERSION}
      -P ${CMAKE_CURRENT_LIST_DIR}/regenerate_expected.cmake
    DEPENDS trellin-convert trellin-export make_golden_dumps make_sample_dump make_export_inputs
      fit_without_version
    VERBATIM
    USES_TERMINAL)
endif()

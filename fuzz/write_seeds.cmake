# Writes the seed corpora afresh under ROOT with the program WRITER (run
# through EMULATOR when one is set), for the seed tests.
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/config ${ROOT}/dump ${ROOT}/export)
execute_process(COMMAND ${EMULATOR} ${WRITER} ${ROOT}/config ${ROOT}/dump ${ROOT}/export
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_fuzz_seeds failed: ${result}")
endif()

# The comparison rule of the golden cases, shared by the converter's harness
# (run_conversion.cmake) and the export's (export/run_export.cmake): files
# and streams are compared byte for byte, and a stream that has no expected
# file must be empty. Each harness collects its failures with _fail, a macro
# that appends a line to _failures in the harness's scope.

set(_failures "")
macro(_fail text)
  string(APPEND _failures "  ${text}\n")
endmacro()

# result_var: TRUE when the two files hold the same bytes.
function(_same_bytes expected actual result_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${expected}" "${actual}"
    RESULT_VARIABLE _different OUTPUT_QUIET ERROR_QUIET)
  if(_different)
    set(${result_var} FALSE PARENT_SCOPE)
  else()
    set(${result_var} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Fails (through _fail) when the stream saved in `actual` is not what the
# file `expected` holds, or, without that file, is not empty. `label` names
# the stream in the failure, `expected_name` the file.
macro(_compare_stream expected actual label expected_name)
  if(EXISTS "${expected}")
    _same_bytes("${expected}" "${actual}" _same_stream)
    if(NOT _same_stream)
      _fail("${label} differs from ${expected_name} (see ${actual})")
    endif()
  else()
    file(SIZE "${actual}" _stream_size)
    if(NOT _stream_size EQUAL 0)
      file(READ "${actual}" _stream_text)
      _fail("${label} is not empty (and there is no ${expected_name}):\n${_stream_text}")
    endif()
  endif()
endmacro()

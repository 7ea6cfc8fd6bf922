# Run by cpack on the .deb's staged tree just before packing it: adds the
# files Debian asks of every package and compresses the documentation as
# Debian wants it (gzip -9n: best compression, no name or time stamp).
# The install tree, and so the .tar.gz, stays without them.
set(_root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(_doc "${_root}/${CPACK_TRELLIN_DOCDIR}")

find_program(_gzip gzip REQUIRED)
function(_compress file)
  execute_process(COMMAND ${_gzip} -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
  endif()
endfunction()

file(COPY "${CPACK_TRELLIN_BINARY_DIR}/debian/copyright" DESTINATION "${_doc}")
file(COPY "${CPACK_TRELLIN_SOURCE_DIR}/cmake/debian/changelog" DESTINATION "${_doc}")
_compress("${_doc}/changelog")

file(GLOB _pages "${_root}/${CPACK_TRELLIN_MANDIR}/man*/*")
foreach(_page IN LISTS _pages)
  _compress("${_page}")
endforeach()

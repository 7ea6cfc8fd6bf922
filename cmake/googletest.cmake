# Provides GTest::gtest_main for the test binary.
#
# A native build uses the machine's GoogleTest (libgtest-dev). That library
# is built for the host only, so a cross build, or a machine that has only
# the sources (Debian's googletest package), builds GoogleTest from them
# with the project's compiler. Nothing is downloaded.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest)
endif()

if(NOT TARGET GTest::gtest_main)
  set(TRELLIN_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources, built when no installed GoogleTest can be used")
  if(NOT EXISTS "${TRELLIN_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR
      "No usable GoogleTest: install Debian's googletest package (sources in "
      "/usr/src/googletest) or set TRELLIN_GOOGLETEST_SOURCE_DIR.")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${TRELLIN_GOOGLETEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest"
    EXCLUDE_FROM_ALL)
  # Its headers are not held to this project's warning flags: mark them as
  # system headers, as an installed GoogleTest's are.
  foreach(_trellin_gtest_target gtest gtest_main)
    get_target_property(_trellin_gtest_includes ${_trellin_gtest_target}
      INTERFACE_INCLUDE_DIRECTORIES)
    set_target_properties(${_trellin_gtest_target} PROPERTIES
      INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_trellin_gtest_includes}")
  endforeach()
endif()

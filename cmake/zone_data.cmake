# The zone data built into the Windows programs and the page: the checked-in tzdata.zi
# compiled with `zic -b slim` (Debian's libc-bin) and written as C++ tables
# by tools/embed_zones.cmake, in the library trellin_built_in_zones. POSIX
# programs read the system's zone files instead; there the library is built
# for the tests alone, when zic is at hand.
set(TRELLIN_TZDATA "${PROJECT_SOURCE_DIR}/src/zones/zone_data/tzdata.zi")
find_program(TRELLIN_ZIC zic PATHS /usr/sbin /sbin)
if(NOT TRELLIN_ZIC)
  if(WIN32 OR EMSCRIPTEN)
    message(FATAL_ERROR "zic is needed to compile the built-in zone data (Debian: libc-bin)")
  endif()
  return()
endif()

set(_trellin_zone_dir "${CMAKE_CURRENT_BINARY_DIR}/zones")
set(_trellin_zone_table "${_trellin_zone_dir}/built_in_zone_data.inc")
add_custom_command(OUTPUT "${_trellin_zone_table}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${_trellin_zone_dir}/slim"
  COMMAND "${TRELLIN_ZIC}" -b slim -d "${_trellin_zone_dir}/slim" "${TRELLIN_TZDATA}"
  COMMAND ${CMAKE_COMMAND} -DTZDATA=${TRELLIN_TZDATA} -DZONE_DIR=${_trellin_zone_dir}/slim
    -DOUT=${_trellin_zone_table} -P "${PROJECT_SOURCE_DIR}/tools/embed_zones.cmake"
  DEPENDS "${TRELLIN_TZDATA}" "${PROJECT_SOURCE_DIR}/tools/embed_zones.cmake"
  COMMENT "Compiling the built-in zone data"
  VERBATIM)
add_library(trellin_built_in_zones STATIC src/zones/built_in_zones.cc "${_trellin_zone_table}")
target_include_directories(trellin_built_in_zones PRIVATE "${_trellin_zone_dir}")
target_link_libraries(trellin_built_in_zones PUBLIC trellin_options)
target_include_directories(trellin_built_in_zones PUBLIC src)
# The slim files themselves, for the tests that read them from disk.
set(TRELLIN_SLIM_ZONE_DIR "${_trellin_zone_dir}/slim")

# The system's own zone source compiled slim too, for the differential test
# against the C library, which reads the system's files.
set(TRELLIN_SYSTEM_TZDATA /usr/share/zoneinfo/tzdata.zi)
if(NOT WIN32 AND EXISTS "${TRELLIN_SYSTEM_TZDATA}")
  set(TRELLIN_SYSTEM_SLIM_ZONE_DIR "${_trellin_zone_dir}/system-slim")
  add_custom_command(OUTPUT "${_trellin_zone_dir}/system-slim.stamp"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${TRELLIN_SYSTEM_SLIM_ZONE_DIR}"
    COMMAND "${TRELLIN_ZIC}" -b slim -d "${TRELLIN_SYSTEM_SLIM_ZONE_DIR}" "${TRELLIN_SYSTEM_TZDATA}"
    COMMAND ${CMAKE_COMMAND} -E touch "${_trellin_zone_dir}/system-slim.stamp"
    DEPENDS "${TRELLIN_SYSTEM_TZDATA}"
    COMMENT "Compiling the system's zone source slim"
    VERBATIM)
  add_custom_target(trellin_system_slim_zones DEPENDS "${_trellin_zone_dir}/system-slim.stamp")
endif()

# Writes the table from Windows time-zone key names to IANA zone names that
# trellin-export carries, from the Unicode CLDR file windowsZones.xml
# (Debian's unicode-cldr-core): one row per mapZone of territory 001, the
# zone each key stands for as a whole.
#
#   cmake -DXML=/usr/share/unicode/cldr/common/supplemental/windowsZones.xml \
#         -DOUT=src/zones/zone_data/windows_zone_names.inc -P tools/windows_zones.cmake
#
# The table is checked in, so a build needs no CLDR; a newer one is a
# reviewed commit. The test export.windows_zone_table checks it is current.
if(NOT XML OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DXML=windowsZones.xml -DOUT=FILE -P windows_zones.cmake")
endif()
file(STRINGS "${XML}" rows REGEX "<mapZone [^>]*territory=\"001\"")
file(STRINGS "${XML}" versions REGEX "<mapTimezones ")
string(REGEX MATCH "otherVersion=\"[^\"]*\" typeVersion=\"[^\"]*\"" version "${versions}")
set(text "// Windows time-zone key -> IANA zone, from the Unicode CLDR's windowsZones.xml\n")
string(APPEND text "// (${version}), territory 001. Written by tools/windows_zones.cmake;\n")
string(APPEND text "// do not edit.\n")
set(count 0)
foreach(row IN LISTS rows)
  if(NOT row MATCHES "other=\"([^\"]+)\"")
    message(FATAL_ERROR "no key in: ${row}")
  endif()
  set(key "${CMAKE_MATCH_1}")
  if(NOT row MATCHES "type=\"([^\" ]+)[\" ]")
    message(FATAL_ERROR "no zone in: ${row}")
  endif()
  string(APPEND text "{\"${key}\", \"${CMAKE_MATCH_1}\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${XML}: no mapZone of territory 001")
endif()
file(WRITE "${OUT}" "${text}")
message(STATUS "${OUT}: ${count} keys")

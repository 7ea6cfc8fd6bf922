# Writes the zone data built into the Windows programs as C++ tables: every
# zone ("Z" line) of tzdata.zi as the bytes of its compiled file, which
# `zic -b slim -d ZONE_DIR tzdata.zi` has written, and every link ("L"
# line) as the name it stands for.
#
#   cmake -DTZDATA=tzdata.zi -DZONE_DIR=DIR -DOUT=FILE -P tools/embed_zones.cmake
if(NOT TZDATA OR NOT ZONE_DIR OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DTZDATA=tzdata.zi -DZONE_DIR=DIR -DOUT=FILE -P embed_zones.cmake")
endif()
file(STRINGS "${TZDATA}" version_line LIMIT_COUNT 1 REGEX "^# version ")
string(REGEX REPLACE "^# version " "" version "${version_line}")
if(version STREQUAL "")
  message(FATAL_ERROR "${TZDATA}: no \"# version\" line")
endif()
file(STRINGS "${TZDATA}" zone_lines REGEX "^Z ")
file(STRINGS "${TZDATA}" link_lines REGEX "^L ")

set(bytes "")
set(zones "")
set(index 0)
foreach(line IN LISTS zone_lines)
  string(REGEX REPLACE "^Z ([^ \t]+).*" "\\1" name "${line}")
  file(READ "${ZONE_DIR}/${name}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "(..)" "0x\\1," hex "${hex}")
  string(APPEND bytes "const unsigned char kZone${index}[] = {${hex}};\n")
  string(APPEND zones "{\"${name}\", kZone${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(links "")
foreach(line IN LISTS link_lines)
  string(REGEX REPLACE "^L ([^ \t]+)[ \t]+([^ \t]+).*" "{\"\\2\", \"\\1\"}," link "${line}")
  string(APPEND links "${link}\n")
endforeach()

file(WRITE "${OUT}.new"
  "// Written by tools/embed_zones.cmake from tzdata.zi; do not edit.\n"
  "constexpr char kZoneDataVersion[] = \"${version}\";\n"
  "${bytes}"
  "constexpr BuiltInZone kZones[] = {\n${zones}};\n"
  "constexpr BuiltInLink kLinks[] = {\n${links}};\n")
file(RENAME "${OUT}.new" "${OUT}")

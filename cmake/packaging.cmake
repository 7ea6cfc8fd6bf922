# Releases: install rules, how the shipped programs are linked, their Windows
# version resources, and the packages CPack makes from the install tree. One
# build makes one package (`cmake --build DIR --target package`):
#
#   a default Linux build               trellin_VERSION_amd64.deb
#   -DTRELLIN_FULLY_STATIC=ON           trellin-VERSION-Linux-x86_64.tar.gz
#   cmake/mingw-w64-x86_64.cmake build  trellin-VERSION-win64.zip
#
# The .deb leaves the C library shared, as Debian wants; the .tar.gz has to
# run on any Linux, so it carries its C library. A program joins every
# package with one trellin_ship_program() line at the end of this file and
# a manual page man/PROGRAM.1.

include(GNUInstallDirs)

if(TRELLIN_FULLY_STATIC AND (TRELLIN_SANITIZE OR TRELLIN_BUILD_FUZZERS))
  message(FATAL_ERROR "TRELLIN_FULLY_STATIC cannot be combined with the sanitizers or fuzzers")
endif()
if(WIN32)
  enable_language(RC)
endif()

# Windows users get one flat folder; elsewhere the usual tree.
if(WIN32)
  set(TRELLIN_INSTALL_BINDIR .)
  set(TRELLIN_INSTALL_DOCDIR .)
else()
  set(TRELLIN_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(TRELLIN_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()
# Not left to the umask of whoever installs or packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Links the C++ runtime, or with TRELLIN_FULLY_STATIC everything, into a
# shipped program, so that it runs beside an older libstdc++ than the build
# machine's. Test binaries keep the shared runtime, and so does every
# sanitizer or fuzzer build, which needs it. MinGW builds link everything
# statically already (trellin_options).
function(trellin_link_runtime target)
  if(MINGW)
    return()
  endif()
  if(TRELLIN_FULLY_STATIC)
    target_link_options(${target} PRIVATE -static)
  elseif(TRELLIN_STATIC_RUNTIME AND NOT TRELLIN_SANITIZE AND NOT TRELLIN_BUILD_FUZZERS)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# Gives a Windows program a version resource: the project's version, the
# license and `description`, shown under the .exe's properties. Does
# nothing elsewhere.
function(trellin_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(TRELLIN_RC_TARGET ${target})
  set(TRELLIN_RC_DESCRIPTION "${description}")
  set(rc_file ${PROJECT_BINARY_DIR}/version-resources/${target}.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.rc.in ${rc_file} @ONLY)
  target_sources(${target} PRIVATE ${rc_file})
endfunction()

# Makes `target` one of the programs every package holds: linked as above,
# without a link time stamp on Windows (two builds must give the same
# bytes), with all symbols bound at start elsewhere (a read-only symbol
# table, as Debian's hardening asks), with its version resource, installed
# with its manual page.
function(trellin_ship_program target description)
  trellin_link_runtime(${target})
  if(MINGW)
    target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
  else()
    target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now)
  endif()
  trellin_add_version_resource(${target} "${description}")
  install(TARGETS ${target} RUNTIME DESTINATION ${TRELLIN_INSTALL_BINDIR})
  if(NOT WIN32)
    set(page ${PROJECT_SOURCE_DIR}/man/${target}.1)
    if(NOT EXISTS ${page})
      message(FATAL_ERROR "${target} is shipped but has no manual page ${page}")
    endif()
    # The page names the version itself, so that `man -l` shows it from the
    # source tree too; a release must not ship a page of another version.
    file(STRINGS ${page} title REGEX "^\\.TH " LIMIT_COUNT 1)
    if(NOT title MATCHES "\"trellin ${PROJECT_VERSION}\"")
      message(FATAL_ERROR "${page}: its .TH line must name \"trellin ${PROJECT_VERSION}\"")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()

# Copies a text file with CR LF line ends, which Notepad needs.
function(trellin_copy_with_crlf source destination)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination}.new "${text}")
  configure_file(${destination}.new ${destination} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

if(WIN32)
  foreach(document README.md:README.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" document "${document}")
    list(GET document 0 source)
    list(GET document 1 destination)
    trellin_copy_with_crlf(${PROJECT_SOURCE_DIR}/${source}
      ${PROJECT_BINARY_DIR}/windows-documents/${destination})
    install(FILES ${PROJECT_BINARY_DIR}/windows-documents/${destination} DESTINATION .)
  endforeach()
else()
  install(FILES README.md LICENSE DESTINATION ${TRELLIN_INSTALL_DOCDIR})
endif()
include(${PROJECT_SOURCE_DIR}/tools/bundled_sample.cmake)
# The chart the guide shows stands in the sample folder, where the guide's
# link finds it in every package.
install(FILES sample/config.ini sample/sample.dmp sample/${TRELLIN_BUNDLED_SAMPLE_CHART}.svg
  DESTINATION ${TRELLIN_INSTALL_DOCDIR}/sample)

# The page, trellin.html, made by an Emscripten build of its own
# (cmake/web_page.cmake) and named here: beside the programs on Windows,
# in share/trellin/ elsewhere.
set(TRELLIN_WEB_PAGE "" CACHE FILEPATH "The trellin.html every package holds (none when empty)")
if(TRELLIN_WEB_PAGE)
  if(NOT EXISTS "${TRELLIN_WEB_PAGE}")
    message(FATAL_ERROR "TRELLIN_WEB_PAGE: ${TRELLIN_WEB_PAGE} does not exist")
  endif()
  if(WIN32)
    set(_trellin_page_dir .)
  else()
    set(_trellin_page_dir ${CMAKE_INSTALL_DATADIR}/trellin)
  endif()
  install(FILES ${TRELLIN_WEB_PAGE} DESTINATION ${_trellin_page_dir})
endif()

# What Debian asks of every package beyond the install tree, added to the
# .deb only (cmake/debian/add-files.cmake): the copyright file in Debian's
# format, from LICENSE, and the changelog, whose newest entry must be this
# version.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _trellin_license)
if(NOT _trellin_license MATCHES "Copyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(_trellin_copyright "${CMAKE_MATCH_1}")
string(FIND "${_trellin_license}" "Permission is hereby granted" _trellin_terms_start)
string(SUBSTRING "${_trellin_license}" ${_trellin_terms_start} -1 _trellin_terms)
string(STRIP "${_trellin_terms}" _trellin_terms)
string(REPLACE "\n\n" "\n.\n" _trellin_terms "${_trellin_terms}")
string(REPLACE "\n" "\n " _trellin_terms "${_trellin_terms}")
file(WRITE ${PROJECT_BINARY_DIR}/debian/copyright.new
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: trellin\n"
  "\n"
  "Files: *\n"
  "Copyright: ${_trellin_copyright}\n"
  "License: Expat\n"
  " ${_trellin_terms}\n")
configure_file(${PROJECT_BINARY_DIR}/debian/copyright.new ${PROJECT_BINARY_DIR}/debian/copyright
  COPYONLY)
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog _trellin_changelog_top LIMIT_COUNT 1)
if(NOT _trellin_changelog_top MATCHES "^trellin \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog needs an entry for version ${PROJECT_VERSION} at its top")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)

set(CPACK_PACKAGE_NAME trellin)
set(CPACK_PACKAGE_VENDOR "the Trellin authors")
# A placeholder until the project has an address; CPack requires one.
set(CPACK_PACKAGE_CONTACT "Trellin authors <trellin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts heart-rate monitor dumps to exercise files and exports them")
set(CPACK_PACKAGE_DESCRIPTION
  "trellin-convert turns the binary dump of a heart-rate monitor's stored\n"
  "exercises into one plain-text exercise file per exercise (.hrm files), for\n"
  "analysis software. It reads config.ini in the working directory, converts\n"
  "the dump named there and writes the exercise files beside it.\n"
  "trellin-export writes those exercise files as TCX or FIT files, which\n"
  "training platforms and analysis programs import, as CSV files for\n"
  "spreadsheets, or as SVG charts.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
# Read by cpack for each package: the time stamp and the Debian-only files.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-options.cmake)
set(CPACK_TRELLIN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_TRELLIN_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_TRELLIN_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_TRELLIN_MANDIR ${CMAKE_INSTALL_MANDIR})

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  # Unzipping gives the folder itself: no second folder inside it.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(TRELLIN_FULLY_STATIC)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The programs every package holds, one line each.
trellin_ship_program(trellin-convert "Trellin Data Converter")
trellin_ship_program(trellin-export "Trellin exercise file export (TCX, CSV, FIT, SVG)")

include(CPack)

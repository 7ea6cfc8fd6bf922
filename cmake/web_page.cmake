# The page (an Emscripten build only): trellin.html, one file holding the
# page's own HTML, CSS and JavaScript from src/web/ and, as inert text for
# its worker, src/web/worker.js, fflate (from node_modules, so `npm ci`
# first) and the module: the WebAssembly of src/web/page_api.cc over the two
# programs' libraries with the JavaScript that loads it. Built with
# `--target trellin-web` in a build configured by emcmake with
# -DBUILD_TESTING=OFF. The module's WebAssembly stands in the worker's text
# gzip-compressed, as base64: a third of the size of its plain base64.
# The exercise reader ends its reading by throwing; Emscripten catches no
# exception unless every object and the link ask for it.
target_compile_options(trellin_options INTERFACE -fwasm-exceptions)
target_link_options(trellin_options INTERFACE -fwasm-exceptions)
# Optimized for size: the page is one file to load, its module within it,
# and -Oz made it about 140 KB smaller than -O3 (as plain base64) with no
# loss of speed that the page's benchmark can see.
target_compile_options(trellin_options INTERFACE -Oz)
target_link_options(trellin_options INTERFACE -Oz)

set(TRELLIN_FFLATE_DIR ${PROJECT_SOURCE_DIR}/node_modules/fflate CACHE PATH
  "fflate's npm package, which the page's zips are made with")
if(NOT EXISTS ${TRELLIN_FFLATE_DIR}/umd/index.js)
  message(FATAL_ERROR "${TRELLIN_FFLATE_DIR}/umd/index.js is missing: run `npm ci` in "
    "${PROJECT_SOURCE_DIR} first (the page carries fflate, pinned by package-lock.json)")
endif()

add_executable(trellin-module src/web/page_api.cc)
target_link_libraries(trellin-module PRIVATE trellin_core trellin_export_core)
target_compile_definitions(trellin-module PRIVATE TRELLIN_VERSION="${PROJECT_VERSION}")
set_target_properties(trellin-module PROPERTIES SUFFIX .js)
# emcc's JavaScript optimizer needs acorn, which Debian's node-acorn puts
# where node does not look by itself.
set(TRELLIN_NODE_PATH /usr/share/nodejs CACHE PATH "Where node finds acorn for emcc's link")
set_target_properties(trellin-module PROPERTIES
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${TRELLIN_NODE_PATH}")
# A script and its WebAssembly beside it, for a worker: the page runs it in
# a Web Worker, never on its own thread, and worker.js hands it the
# WebAssembly (instantiateWasm), so the script never fetches it.
target_link_options(trellin-module PRIVATE
  --bind
  -sENVIRONMENT=worker
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=0)

set(_trellin_web_dir ${PROJECT_SOURCE_DIR}/src/web)
# The WebAssembly packed by Node (which emcc needs anyway, found as
# Emscripten's toolchain finds it): CMake has no base64.
find_program(TRELLIN_NODE NAMES nodejs node REQUIRED)
set(_trellin_wasm $<TARGET_FILE_DIR:trellin-module>/trellin-module.wasm)
set(_trellin_packed_wasm ${PROJECT_BINARY_DIR}/trellin-module.wasm.gz.base64)
add_custom_command(OUTPUT ${_trellin_packed_wasm}
  COMMAND ${TRELLIN_NODE} ${_trellin_web_dir}/gzip_base64.mjs ${_trellin_wasm} ${_trellin_packed_wasm}
  DEPENDS trellin-module ${_trellin_web_dir}/gzip_base64.mjs
  COMMENT "Packing the module's WebAssembly for the page"
  VERBATIM)
set(_trellin_web_parts page.html page.css page.js worker.js assemble_page.cmake)
list(TRANSFORM _trellin_web_parts PREPEND ${_trellin_web_dir}/ OUTPUT_VARIABLE _trellin_web_inputs)
file(GLOB _trellin_catalogs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/words/catalogs/*.json)
list(APPEND _trellin_catalogs ${PROJECT_SOURCE_DIR}/src/words/languages.cmake)
set(_trellin_page ${PROJECT_BINARY_DIR}/trellin.html)
add_custom_command(OUTPUT ${_trellin_page}
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${_trellin_web_dir} -DWORDS_DIR=${PROJECT_SOURCE_DIR}/src/words
    -DMODULE=$<TARGET_FILE:trellin-module> -DPACKED_WASM=${_trellin_packed_wasm}
    -DFFLATE_DIR=${TRELLIN_FFLATE_DIR} -DOUT=${_trellin_page} -P ${_trellin_web_dir}/assemble_page.cmake
  DEPENDS ${_trellin_web_inputs} ${_trellin_catalogs} trellin-module ${_trellin_packed_wasm} ${TRELLIN_FFLATE_DIR}/umd/index.js
    ${TRELLIN_FFLATE_DIR}/LICENSE ${TRELLIN_FFLATE_DIR}/package.json
  COMMENT "Assembling the page, trellin.html"
  VERBATIM)
add_custom_target(trellin-web ALL DEPENDS ${_trellin_page})

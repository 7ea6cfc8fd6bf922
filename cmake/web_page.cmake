# The page (an Emscripten build only): trellin.html, one file holding the
# WebAssembly of src/web/page_api.cc over the two programs' libraries, the
# JavaScript that loads it, and the page's own HTML, CSS and JavaScript
# from src/web/. Built with `--target trellin-web` in a build configured by
# emcmake with -DBUILD_TESTING=OFF.
# The exercise reader ends its reading by throwing; Emscripten catches no
# exception unless every object and the link ask for it.
target_compile_options(trellin_options INTERFACE -fwasm-exceptions)
target_link_options(trellin_options INTERFACE -fwasm-exceptions)

set(_trellin_web_dir ${PROJECT_SOURCE_DIR}/src/web)
set(_trellin_web_parts page.html page.css page.js zip_writer.js)
list(TRANSFORM _trellin_web_parts PREPEND ${_trellin_web_dir}/ OUTPUT_VARIABLE _trellin_web_inputs)
set(_trellin_web_shell ${PROJECT_BINARY_DIR}/web/shell.html)
add_custom_command(OUTPUT ${_trellin_web_shell}
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${_trellin_web_dir} -DOUT=${_trellin_web_shell}
    -P ${_trellin_web_dir}/assemble_shell.cmake
  DEPENDS ${_trellin_web_inputs} ${_trellin_web_dir}/assemble_shell.cmake
  COMMENT "Assembling the page's shell"
  VERBATIM)
add_custom_target(trellin_web_shell DEPENDS ${_trellin_web_shell})

add_executable(trellin-web src/web/page_api.cc)
target_link_libraries(trellin-web PRIVATE trellin_core trellin_export_core)
target_compile_definitions(trellin-web PRIVATE TRELLIN_VERSION="${PROJECT_VERSION}")
add_dependencies(trellin-web trellin_web_shell)
set_target_properties(trellin-web PROPERTIES OUTPUT_NAME trellin SUFFIX .html
  LINK_DEPENDS ${_trellin_web_shell})
# emcc's JavaScript optimizer needs acorn, which Debian's node-acorn puts
# where node does not look by itself.
set(TRELLIN_NODE_PATH /usr/share/nodejs CACHE PATH "Where node finds acorn for emcc's link")
set_target_properties(trellin-web PROPERTIES
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${TRELLIN_NODE_PATH}")
# emcc's HTML minifier fails at -O3, hence MINIFY_HTML=0. Everything is in
# the one file (SINGLE_FILE), so the page needs nothing beside it.
target_link_options(trellin-web PRIVATE
  --bind
  --shell-file ${_trellin_web_shell}
  -sSINGLE_FILE=1
  -sMINIFY_HTML=0
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=0)

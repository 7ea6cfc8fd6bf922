# Writes the page's shell for emcc's --shell-file: page.html with its
# @PAGE_CSS@ and @PAGE_SCRIPT@ lines replaced by page.css and by
# zip_writer.js and page.js (in one function), so that the page is one
# file. emcc then puts the module's own script at {{{ SCRIPT }}}.
#   cmake -DWEB_DIR=src/web -DOUT=FILE -P assemble_shell.cmake
file(READ ${WEB_DIR}/page.html page)
file(READ ${WEB_DIR}/page.css css)
file(READ ${WEB_DIR}/zip_writer.js zip_writer)
file(READ ${WEB_DIR}/page.js script)
foreach(placeholder @PAGE_CSS@ @PAGE_SCRIPT@)
  string(FIND "${page}" "${placeholder}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "page.html has no ${placeholder}")
  endif()
endforeach()
string(REPLACE "@PAGE_CSS@" "${css}" page "${page}")
# One function scope, so that no name of the page's meets one of the
# module's script, which declares its own at the top level.
string(REPLACE "@PAGE_SCRIPT@" "(() => {\n'use strict';\n${zip_writer}\n${script}})();" page "${page}")
file(WRITE ${OUT}.new "${page}")
file(RENAME ${OUT}.new ${OUT})

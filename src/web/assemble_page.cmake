# Writes trellin.html, the page as one file: page.html with @PAGE_CSS@
# replaced by page.css, @PAGE_SCRIPT@ by page.js (in one function) and
# @WORKER_SCRIPT@ by the worker's text: worker.js (its @MODULE_WASM@
# replaced by PACKED_WASM, the module's WebAssembly gzip-compressed as
# base64), fflate's drop-in build with its licence, and the module's script.
# That text stands in a <script type="text/plain">, which the browser does
# not run; page.js makes the worker from it. @CATALOGS@ becomes every
# catalog of WORDS_DIR/catalogs as one JSON object by language code, and
# each element page.html marks data-words="KEY" (empty, the mark its last
# attribute) gets the English phrase page.KEY, so the page reads as English
# before its script runs (the script words it again in the person's
# language).
#   cmake -DWEB_DIR=src/web -DWORDS_DIR=src/words -DMODULE=trellin-module.js
#         -DPACKED_WASM=trellin-module.wasm.gz.base64 -DFFLATE_DIR=node_modules/fflate
#         -DOUT=trellin.html -P assemble_page.cmake
file(READ ${WEB_DIR}/page.html page)
file(READ ${WEB_DIR}/page.css css)
file(READ ${WEB_DIR}/page.js script)
file(READ ${WEB_DIR}/worker.js worker)
file(READ ${FFLATE_DIR}/umd/index.js fflate)
file(READ ${FFLATE_DIR}/LICENSE fflate_licence)
file(READ ${FFLATE_DIR}/package.json fflate_package)
string(JSON fflate_version GET "${fflate_package}" version)
file(READ ${MODULE} module)
file(READ ${PACKED_WASM} packed_wasm)
if(NOT packed_wasm MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "${PACKED_WASM} is not base64 text")
endif()
string(FIND "${worker}" "@MODULE_WASM@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "worker.js has no @MODULE_WASM@")
endif()
string(REPLACE "@MODULE_WASM@" "${packed_wasm}" worker "${worker}")
foreach(placeholder @PAGE_CSS@ @PAGE_SCRIPT@ @WORKER_SCRIPT@ @CATALOGS@)
  string(FIND "${page}" "${placeholder}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "page.html has no ${placeholder}")
  endif()
endforeach()
string(CONCAT worker_text
  "${worker}\n"
  "/* fflate ${fflate_version}, from npm (package-lock.json): */\n"
  "/*\n${fflate_licence}\n*/\n"
  "${fflate}\n"
  "${module}")
# Inside a script element only "</script" ends the text, and "<!--" could
# make a later one fail to; neither may stand in it.
string(TOLOWER "${worker_text}" worker_lower)
foreach(breaker "</script" "<!--")
  string(FIND "${worker_lower}" "${breaker}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the worker's text holds ${breaker}, which would end its script element")
  endif()
endforeach()

# The catalogs, one line each (a JSON string holds no raw line break), with
# every "<" escaped, so that nothing in them can end their script element.
# In the languages' order, which the page's switch keeps.
include(${WORDS_DIR}/languages.cmake)
file(GLOB catalog_files ${WORDS_DIR}/catalogs/*.json)
list(SORT catalog_files)
set(listed_files "")
foreach(code IN LISTS TRELLIN_LISTED_LANGUAGES)
  list(FIND catalog_files ${WORDS_DIR}/catalogs/${code}.json at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${WORDS_DIR}/languages.cmake lists ${code}, which has no catalog")
  endif()
  list(REMOVE_AT catalog_files ${at})
  list(APPEND listed_files ${WORDS_DIR}/catalogs/${code}.json)
endforeach()
list(PREPEND catalog_files ${listed_files})
set(catalogs "")
foreach(catalog_file IN LISTS catalog_files)
  get_filename_component(code ${catalog_file} NAME_WE)
  file(READ ${catalog_file} catalog)
  string(JSON ignored ERROR_VARIABLE catalog_error TYPE "${catalog}")
  if(catalog_error)
    message(FATAL_ERROR "${catalog_file} is no JSON: ${catalog_error}")
  endif()
  if(code STREQUAL "en")
    set(english "${catalog}")
  endif()
  string(REGEX REPLACE "\n *" "" catalog "${catalog}")
  string(APPEND catalogs ",\"${code}\":${catalog}")
endforeach()
string(SUBSTRING "${catalogs}" 1 -1 catalogs)
string(REPLACE "<" "\\u003c" catalogs "{${catalogs}}")
string(REPLACE "@CATALOGS@" "${catalogs}" page "${page}")

# The page's own texts in English.
string(REGEX MATCHALL "data-words=\"[^\"]+\"" marks "${page}")
# A phrase may head two places (the messages and their column): each once.
list(REMOVE_DUPLICATES marks)
foreach(mark IN LISTS marks)
  string(REGEX REPLACE "data-words=\"([^\"]+)\"" "\\1" key "${mark}")
  string(JSON text ERROR_VARIABLE missing GET "${english}" page "${key}")
  if(missing OR text MATCHES "[{}]")
    message(FATAL_ERROR "page.html marks ${key}, which en.json's page section lacks or words with a value")
  endif()
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(FIND "${page}" "${mark}></" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "page.html's ${mark} is not the last attribute of an empty element")
  endif()
  string(REPLACE "${mark}></" "${mark}>${text}</" page "${page}")
endforeach()

string(REPLACE "@PAGE_CSS@" "${css}" page "${page}")
string(REPLACE "@PAGE_SCRIPT@" "(() => {\n'use strict';\n${script}})();" page "${page}")
string(REPLACE "@WORKER_SCRIPT@" "${worker_text}" page "${page}")
file(WRITE ${OUT}.new "${page}")
file(RENAME ${OUT}.new ${OUT})

# The word catalogs' tools (tools/words/), run by Node: the catalog check
# over its table of broken catalogs, and the catalogs' "cldr" sections
# against what take_cldr.mjs takes from the installed CLDR (Debian's
# unicode-cldr-core). Each is skipped where node (or the CLDR) is absent;
# the CLDR one must run where TRELLIN_REQUIRE_CLDR is set, as CI sets it.
# The check of the repository's own catalogs is a step of .ci/run.
add_test(NAME words.catalog_check
  COMMAND sh -c "command -v node >/dev/null 2>&1 || { echo 'skipped: node is absent'; exit 77; }; exec node \"$1\""
    sh ${PROJECT_SOURCE_DIR}/tests/words/check_catalogs_test.mjs)
set_tests_properties(words.catalog_check PROPERTIES SKIP_RETURN_CODE 77)

set(_trellin_cldr_common /usr/share/unicode/cldr/common)
add_test(NAME words.cldr_taken
  COMMAND sh -c "if ! command -v node >/dev/null 2>&1 || [ ! -d \"$1/main\" ]; then [ -z \"$TRELLIN_REQUIRE_CLDR\" ] || { echo 'node and the CLDR are required' >&2; exit 1; }; echo 'skipped: node or the CLDR is absent'; exit 77; fi; exec node \"$2\" --cldr \"$1\" --check"
    sh ${_trellin_cldr_common} ${PROJECT_SOURCE_DIR}/tools/words/take_cldr.mjs)
set_tests_properties(words.cldr_taken PROPERTIES SKIP_RETURN_CODE 77)

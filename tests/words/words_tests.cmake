# C++'s plural rules against Intl.PluralRules over 0..1000 and some
# millions, in every listed language (plural_rules_match_intl.mjs). Skipped,
# saying so, where node is absent or the programs are built for another
# system.
add_executable(print_plural_categories ${CMAKE_CURRENT_LIST_DIR}/print_plural_categories.cc)
target_link_libraries(print_plural_categories PRIVATE trellin_words)
find_program(TRELLIN_NODE node)
if(TRELLIN_NODE AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME words.plural_rules_match_intl
    COMMAND ${TRELLIN_NODE} ${CMAKE_CURRENT_LIST_DIR}/plural_rules_match_intl.mjs
      $<TARGET_FILE:print_plural_categories>)
else()
  add_test(NAME words.plural_rules_match_intl
    COMMAND ${CMAKE_COMMAND} -E echo "skipped: needs node and a native build to compare with Intl.PluralRules")
  set_tests_properties(words.plural_rules_match_intl PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
endif()

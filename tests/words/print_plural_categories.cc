// Prints the plural category C++ gives each whole number of the test's
// range in each listed language, one "CODE N CATEGORY" line each, for
// plural_rules_match_intl.mjs to hold against Intl.PluralRules.
#include <cstdint>
#include <cstdio>
#include <string>

#include "words/plural_rules.h"
#include "words/words.h"

int main() {
  for (const trellin::words::Language& language : trellin::words::listedLanguages()) {
    const std::string code(language.code());
    const auto print = [&](std::int64_t n) {
      const std::string category(
          trellin::words::pluralCategoryName(trellin::words::pluralCategory(code, n)));
      std::printf("%s %lld %s\n", code.c_str(), static_cast<long long>(n), category.c_str());
    };
    for (std::int64_t n = 0; n <= 1000; ++n) print(n);
    for (const std::int64_t n : {1'000'000, 2'000'000, 1'000'001, 10'000'000}) print(n);
  }
  return 0;
}

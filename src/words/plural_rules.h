// Which plural form of a phrase a whole number takes, by the CLDR's rules
// for integers of each language, so that C++ chooses as Intl.PluralRules
// does on the page (the test words.plural_rules_match_intl holds them equal).
#ifndef TRELLIN_WORDS_PLURAL_RULES_H_
#define TRELLIN_WORDS_PLURAL_RULES_H_

#include <cstdint>
#include <string_view>

namespace trellin::words {

// The CLDR's categories, in the order a plural phrase's forms are kept.
enum class PluralCategory { kZero, kOne, kTwo, kFew, kMany, kOther };

// The CLDR name of `category`: "zero" ... "other".
std::string_view pluralCategoryName(PluralCategory category);

// The category of the whole number `n` (negative: as its magnitude) in
// the language of `code` (a catalog's code: "en", "pl"; by its primary
// subtag, "pt-BR" as "pt"); English's rule for a language without one of
// its own (the pseudo-language "qps").
PluralCategory pluralCategory(std::string_view code, std::int64_t n);

}  // namespace trellin::words

#endif  // TRELLIN_WORDS_PLURAL_RULES_H_

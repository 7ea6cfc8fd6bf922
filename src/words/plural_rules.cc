#include "words/plural_rules.h"

namespace trellin::words {

namespace {

// Every CLDR rule below is its integer rule (no visible fraction digits).
PluralCategory oneForOne(std::uint64_t n) {
  return n == 1 ? PluralCategory::kOne : PluralCategory::kOther;
}

// French, Spanish, Italian, Portuguese: "many" for a nonzero multiple of a
// million ("1 000 000 de ..." in French), besides the one of `isOne`.
PluralCategory withMillions(std::uint64_t n, bool isOne) {
  if (isOne) return PluralCategory::kOne;
  return n != 0 && n % 1'000'000 == 0 ? PluralCategory::kMany : PluralCategory::kOther;
}

PluralCategory polish(std::uint64_t n) {
  if (n == 1) return PluralCategory::kOne;
  const std::uint64_t last = n % 10;
  const std::uint64_t lastTwo = n % 100;
  if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) return PluralCategory::kFew;
  return PluralCategory::kMany;
}

// Czech's "many" is for fractions only.
PluralCategory czech(std::uint64_t n) {
  if (n == 1) return PluralCategory::kOne;
  return n >= 2 && n <= 4 ? PluralCategory::kFew : PluralCategory::kOther;
}

}  // namespace

std::string_view pluralCategoryName(PluralCategory category) {
  switch (category) {
    case PluralCategory::kZero:
      return "zero";
    case PluralCategory::kOne:
      return "one";
    case PluralCategory::kTwo:
      return "two";
    case PluralCategory::kFew:
      return "few";
    case PluralCategory::kMany:
      return "many";
    case PluralCategory::kOther:
      break;
  }
  return "other";
}

PluralCategory pluralCategory(std::string_view code, std::int64_t n) {
  // By the primary subtag: "pt-BR" is Portuguese.
  const std::string_view language = code.substr(0, code.find('-'));
  // The magnitude, computed without overflowing at the lowest value.
  const std::uint64_t m = n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
  if (language == "fr" || language == "pt") return withMillions(m, m <= 1);
  if (language == "es" || language == "it") return withMillions(m, m == 1);
  if (language == "pl") return polish(m);
  if (language == "cs") return czech(m);
  return oneForOne(m);  // en, de, nl and any other
}

}  // namespace trellin::words

/*
 * Looks up phrases and names in the tables of words_table.inc and turns them into finished text,
 * with placeholders filled, numbers grouped and dates written by a pattern. A Language is a
 * pointer to one LanguageTable, whose entries are indexes, so the string_views handed out refer to
 * the tables' own texts. say() picks a form, by pluralForm() when a number named "count" is given,
 * and passes it to fill(). From there fillAt() and fillPlaceholder() call each other for plural
 * phrases within phrases. groupedNumber() and formatDate() take separators and names from the same
 * tables, through phrase() and nameAt().
 */
#include "words/words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace trellin::words {

// One catalog: each phrase by PhraseId, an index in kTexts of its text or,
// for a plural phrase (kIsPlural), in kPluralForms of its forms; each name
// list by NamesId (kNameCounts long), indexes in kTexts.
struct LanguageTable {
  std::string_view code;
  std::string_view ownName;
  bool listed;
  std::array<std::uint16_t, kPhraseCount> phrases;
  // Twelve slots hold the months; a shorter list fills the front of its row, and nameAt() checks
  // kNameCounts before it reads.
  std::array<std::array<std::uint16_t, 12>, kNamesCount> names;
};

namespace {

#include "words_table.inc"

// The lookups below index these arrays by PhraseId or NamesId without a bounds check, so a wrong
// length has to stop the build.
static_assert(std::size(kPhraseNames) == kPhraseCount);
static_assert(std::size(kIsPlural) == kPhraseCount);
static_assert(std::size(kNameCounts) == kNamesCount);
// Indexes in kTexts are kept as std::uint16_t, whose highest value is 65535.
static_assert(std::size(kTexts) <= 65536);
static_assert(std::size(kTables) == std::size(kLanguageCodes));
// english() takes the front of allLanguages(), which keeps the order of kTables.
static_assert(kTables[0].code == "en");

bool isPlural(PhraseId id) { return kIsPlural[static_cast<std::size_t>(id)]; }

// The form `category` of `id` in `table`: a plain phrase's text for "other".
std::string_view formOf(const LanguageTable& table, PhraseId id, PluralCategory category) {
  const std::uint16_t at = table.phrases[static_cast<std::size_t>(id)];
  if (!isPlural(id)) return category == PluralCategory::kOther ? kTexts[at] : std::string_view();
  // The row is the phrase's, the column the category's enum value, so the order of PluralCategory
  // must match the order of the forms. pluralForm() takes an empty text here as a missing form.
  return kTexts[kPluralForms[at][static_cast<std::size_t>(category)]];
}

}  // namespace

// Reaches Language's private constructor and pointer for the functions here. It stands outside the
// unnamed namespaces because the friend declaration in Language means
// trellin::words::LanguageAccess; inside one it would be another type, without access.
struct LanguageAccess {
  static Language make(const LanguageTable* table) { return Language(table); }
  static const LanguageTable& table(Language language) { return *language.table_; }
};

namespace {

// Filled once, on the first call, and const from then on, so the pointers that languageNamed()
// returns into it stay valid.
const std::vector<Language>& allLanguages() {
  static const std::vector<Language> all = [] {
    std::vector<Language> made;
    for (const LanguageTable& table : kTables) made.push_back(LanguageAccess::make(&table));
    return made;
  }();
  return all;
}

// Collects the digits from the last to the first, adds the padding zeros behind them, then writes
// the buffer backwards: 5 with `atLeast` 4 is stored as 5, 0, 0, 0 and comes out as "0005". The do
// loop gives 0 its one digit.
void appendDigits(std::string& out, std::uint64_t value, std::size_t atLeast) {
  // The largest 64-bit value has 20 digits; padding stops at the buffer's 24, whatever `atLeast`
  // asks for.
  char digits[24];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (; n < atLeast && n < sizeof digits; ++n) digits[n] = '0';
  while (n > 0) out += digits[--n];
}

// Negates in unsigned arithmetic, because -n overflows for the lowest value: its inverted bits are
// 2^63 - 1, and adding 1 gives 2^63.
std::uint64_t magnitude(std::int64_t n) {
  return n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
}

// The first value of that name wins; the pointer leads into the caller's `values`.
const PhraseValue* valueNamed(std::span<const PhraseValue> values, std::string_view name) {
  for (const PhraseValue& value : values) {
    if (value.name == name) return &value;
  }
  return nullptr;
}

// The id of "section.key", when it is a phrase of the table.
const PhraseId* phraseNamed(std::string_view name) {
  // Entry i is the PhraseId of value i. Being static, it lets the search return a pointer that
  // outlasts the call, with nullptr for an unknown name.
  static const std::array<PhraseId, kPhraseCount> ids = [] {
    std::array<PhraseId, kPhraseCount> made{};
    for (std::size_t i = 0; i < kPhraseCount; ++i) made[i] = static_cast<PhraseId>(i);
    return made;
  }();
  for (std::size_t i = 0; i < kPhraseCount; ++i) {
    if (kPhraseNames[i] == name) return &ids[i];
  }
  return nullptr;
}

std::string numberText(Language language, const PhraseValue& value) {
  if (value.grouped) return groupedNumber(language, value.number);
  std::string digits = value.number < 0 ? "-" : "";
  appendDigits(digits, magnitude(value.number), 1);
  return digits;
}

// How deep a plural form's {count@section.key} may lead into another plural
// phrase: deeper, it stays as written, so that a form naming its own phrase,
// or a cycle of them, ends and a test sees it.
constexpr int kDeepestPlural = 4;

// Declared ahead because it and fillPlaceholder() call each other.
std::string fillAt(Language language, std::string_view text, std::span<const PhraseValue> values,
                   int depth);

// What the placeholder `inner` (between its braces) stands for, in a text
// `depth` plural phrases deep; false when it cannot be filled.
bool fillPlaceholder(Language language, std::string_view inner, std::span<const PhraseValue> values,
                     int depth, std::string& out) {
  // Without an '@', `at` is npos and substr(0, npos) is all of `inner`, so one lookup serves both
  // kinds of placeholder.
  const std::size_t at = inner.find('@');
  const PhraseValue* value = valueNamed(values, inner.substr(0, at));
  if (value == nullptr) return false;
  if (at == std::string_view::npos) {
    out += value->isNumber ? numberText(language, *value) : value->text;
    return true;
  }
  const PhraseId* id = phraseNamed(inner.substr(at + 1));
  // Returns before `out` is touched, so that fillAt() can write the placeholder unchanged. fill()
  // starts at depth 0, so depths 0 to 3 may open another plural phrase and depth 4 may not.
  if (!value->isNumber || id == nullptr || !isPlural(*id) || depth >= kDeepestPlural) {
    return false;
  }
  // The inner form sees this one value, renamed "count"; the outer values are not passed on. The
  // copy keeps `grouped`, so the number is written the same way at each depth.
  PhraseValue count = *value;
  count.name = "count";
  out +=
      fillAt(language, pluralForm(language, *id, value->number), std::span(&count, 1), depth + 1);
  return true;
}

// Scans `text` alone, not what was filled in, so braces inside a value's text are copied and not
// expanded.
std::string fillAt(Language language, std::string_view text, std::span<const PhraseValue> values,
                   int depth) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('{', i);
    // `close` is npos both when no '{' is left and when the last one has no '}', so a single test
    // sends the rest of the text out unchanged.
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    const std::string_view placeholder = text.substr(open, close + 1 - open);
    if (!fillPlaceholder(language, placeholder.substr(1, placeholder.size() - 2), values, depth,
                         out)) {
      out += placeholder;
    }
    i = close + 1;
  }
  return out;
}

}  // namespace

std::string_view Language::code() const { return table_->code; }
std::string_view Language::ownName() const { return table_->ownName; }
bool Language::listed() const { return table_->listed; }

Language english() { return allLanguages().front(); }

const Language* languageNamed(std::string_view code) {
  for (const Language& language : allLanguages()) {
    if (language.code() == code) return &language;
  }
  return nullptr;
}

std::vector<Language> listedLanguages() {
  std::vector<Language> listed;
  for (const Language& language : allLanguages()) {
    if (language.listed()) listed.push_back(language);
  }
  return listed;
}

std::string listedLanguageCodes(std::string_view lastJoin) {
  std::string text;
  const std::size_t n = std::size(kListedLanguageCodes);
  for (std::size_t i = 0; i < n; ++i) {
    // The last code gets `lastJoin` before it, the others a comma; a list of one gets neither.
    if (i > 0) text += i + 1 == n ? lastJoin : ", ";
    text += kListedLanguageCodes[i];
  }
  return text;
}

std::string_view phrase(Language language, PhraseId id) {
  return formOf(LanguageAccess::table(language), id, PluralCategory::kOther);
}

std::string_view pluralForm(Language language, PhraseId id, std::int64_t n) {
  const LanguageTable& table = LanguageAccess::table(language);
  if (!isPlural(id)) return formOf(table, id, PluralCategory::kOther);
  const std::string_view chosen = formOf(table, id, pluralCategory(language.code(), n));
  // A million in French asks for "many", for example; where the catalog has no such form, "other"
  // stands in.
  return chosen.empty() ? formOf(table, id, PluralCategory::kOther) : chosen;
}

std::vector<std::string_view> names(Language language, NamesId id) {
  std::vector<std::string_view> texts;
  for (std::size_t i = 0; i < kNameCounts[static_cast<std::size_t>(id)]; ++i) {
    texts.push_back(nameAt(language, id, i));
  }
  return texts;
}

std::string_view nameAt(Language language, NamesId id, std::size_t index) {
  const auto list = static_cast<std::size_t>(id);
  // A negative number turned into std::size_t is huge, so it ends here too.
  if (index >= kNameCounts[list]) return {};
  return kTexts[LanguageAccess::table(language).names[list][index]];
}

std::string fill(Language language, std::string_view text, std::span<const PhraseValue> values) {
  return fillAt(language, text, values, 0);
}

std::string say(Language language, PhraseId id, std::initializer_list<PhraseValue> values) {
  const std::span<const PhraseValue> all(values.begin(), values.size());
  const PhraseValue* count = valueNamed(all, "count");
  // A "count" given as text chooses no form: the phrase then takes its "other".
  const std::string_view text = count != nullptr && count->isNumber
                                    ? pluralForm(language, id, count->number)
                                    : phrase(language, id);
  return fill(language, text, all);
}

std::string groupedNumber(Language language, std::int64_t n) {
  std::string digits;
  appendDigits(digits, magnitude(n), 1);
  const std::string_view minimum = phrase(language, PhraseId::kCldrMinimumGroupingDigits);
  // Only "2" is told apart; another value counts as 1. Grouping thus starts at five digits or at
  // four.
  const std::size_t leadAtLeast = minimum == "2" ? 2 : 1;
  const std::string_view group = phrase(language, PhraseId::kCldrGroup);
  std::string out = n < 0 ? "-" : "";
  const bool grouped = digits.size() >= 3 + leadAtLeast;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A group goes before a digit when the digits from it to the end are a multiple of three: in
    // 1234567 at i = 1 (six left) and i = 4 (three left).
    if (grouped && i > 0 && (digits.size() - i) % 3 == 0) out += group;
    out += digits[i];
  }
  return out;
}

std::string formatDate(Language language, std::string_view pattern, const DateTimeParts& parts) {
  const auto nameOf = [&](NamesId id, int index) {
    // An index below 0 becomes 0; one past the list gives an empty name.
    return nameAt(language, id, static_cast<std::size_t>(std::max(index, 0)));
  };
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      // A quoted literal; '' is a quote, inside one or out.
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      // Copies up to the closing quote, or to the pattern's end when there is none: 'o''clock'
      // gives o'clock.
      for (++i; i < pattern.size(); ++i) {
        if (pattern[i] != '\'') {
          out += pattern[i];
        } else if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
          out += '\'';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      continue;
    }
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    // Keeps month - 1 within the twelve names.
    const std::size_t month = static_cast<std::size_t>(std::clamp(parts.month, 1, 12));
    switch (c) {
      case 'd':
        // The run is the least number of digits, capped at two: 8 is "8" for d and "08" for dd.
        appendDigits(out, magnitude(parts.day), std::min<std::size_t>(run, 2));
        break;
      case 'M':
      case 'L': {
        const bool alone = c == 'L';
        if (run <= 2) {
          appendDigits(out, month, run);
        } else {
          const NamesId id = run == 3 ? (alone ? NamesId::kCldrMonthsShortAlone : NamesId::kCldrMonthsShort)
                                      : (alone ? NamesId::kCldrMonthsWideAlone : NamesId::kCldrMonthsWide);
          out += nameOf(id, static_cast<int>(month) - 1);
        }
        break;
      }
      case 'y':
        if (parts.year < 0) {
          out += '-';
          appendDigits(out, magnitude(parts.year), 1);
        } else {
          // A run of two neither pads nor cuts: yy writes 2005 in full, while yyyy writes 5 as
          // "0005".
          appendDigits(out, magnitude(parts.year), run == 2 ? 1 : run);
        }
        break;
      case 'E':
        out += nameOf(run >= 4 ? NamesId::kCldrDaysWide : NamesId::kCldrDaysShort, parts.weekday);
        break;
      case 'H':
        appendDigits(out, magnitude(parts.hour), std::min<std::size_t>(run, 2));
        break;
      case 'm':
        appendDigits(out, magnitude(parts.minute), std::min<std::size_t>(run, 2));
        break;
      case 's':
        appendDigits(out, magnitude(parts.second), std::min<std::size_t>(run, 2));
        break;
      default:
        // Bytes of a multi-byte character also pass through here unchanged.
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

std::string formatDate(Language language, PhraseId pattern, const DateTimeParts& parts) {
  return formatDate(language, phrase(language, pattern), parts);
}

}  // namespace trellin::words

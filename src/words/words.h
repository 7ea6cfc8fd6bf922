// The words of the charts and the history in a person's language, from the
// catalogs (src/words/catalogs/<code>.json, one per language, en.json the
// source), built into a table at build time (catalog_table.cmake): a
// phrase's id (PhraseId, "chart.weekTitle" as kChartWeekTitle) is checked
// by the compiler. Pure and in memory: nothing here reads a file.
#ifndef TRELLIN_WORDS_WORDS_H_
#define TRELLIN_WORDS_WORDS_H_

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "words/plural_rules.h"
#include "words_ids.h"

namespace trellin::words {

struct LanguageTable;  // the generated table of one catalog

// One catalog's language, as a handle to its table; copy it freely.
class Language {
 public:
  // The language's code ("de"), its own name ("Deutsch"), and whether a
  // person may choose it (the pseudo-language "qps" is not listed).
  std::string_view code() const;
  std::string_view ownName() const;
  bool listed() const;

  bool operator==(const Language& other) const { return table_ == other.table_; }

 private:
  friend struct LanguageAccess;
  explicit Language(const LanguageTable* table) : table_(table) {}
  const LanguageTable* table_;
};

// English, the source and every program's default.
Language english();

// The catalog's language of `code` (exactly a file's name: "de", "qps");
// nullptr for none. The pseudo-language "qps" is built in only to the
// page's module and to a build with tests.
const Language* languageNamed(std::string_view code);

// The languages a person may choose, in their order: en, de, fr, it, es,
// pl, cs, pt, nl.
std::vector<Language> listedLanguages();

// "en, de, fr, it, es, pl, cs, pt or nl": the listed codes, for a usage line.
std::string listedLanguageCodes(std::string_view lastJoin = " or ");

// A value for a placeholder: {name} takes `text`; a number given with
// count() is written with the language's grouping there (with plain() as
// its digits alone, where a figure has always been written so), and
// {name@section.key} takes the plural phrase section.key chosen by it,
// its {count} set to the number so written.
struct PhraseValue {
  std::string_view name;
  std::string text;
  bool isNumber = false;
  std::int64_t number = 0;
  bool grouped = true;

  static PhraseValue of(std::string_view name, std::string text) {
    return {name, std::move(text), false, 0, false};
  }
  static PhraseValue count(std::string_view name, std::int64_t n) {
    return {name, {}, true, n, true};
  }
  static PhraseValue plain(std::string_view name, std::int64_t n) {
    return {name, {}, true, n, false};
  }
};

// The phrase `id` as the catalog has it, its placeholders unfilled; of a
// plural phrase, its form "other".
std::string_view phrase(Language language, PhraseId id);

// The form of the plural phrase `id` that `n` takes (its "other" where the
// catalog lacks that form); a plain phrase's text whatever `n`.
std::string_view pluralForm(Language language, PhraseId id, std::int64_t n);

// The names of the list `id` (twelve months, seven days from Sunday).
std::vector<std::string_view> names(Language language, NamesId id);

// Name `index` (from 0) of the list `id`; empty past its end.
std::string_view nameAt(Language language, NamesId id, std::size_t index);

// `text` with each placeholder filled from `values` by name: {name} and
// {name@section.key} as PhraseValue says. A placeholder without its value,
// or naming a phrase that is no plural phrase of the table, stays as it is
// written, so that a test sees it; so does a plural phrase named more than
// four deep (by a form, through the forms before it), so that a form naming
// its own phrase, or a cycle of them, ends.
std::string fill(Language language, std::string_view text, std::span<const PhraseValue> values);

// The phrase `id` filled from `values`; a plural phrase's form chosen by
// the number named "count".
std::string say(Language language, PhraseId id, std::initializer_list<PhraseValue> values = {});

// `n` in the language's digits: cldr.group between each three digits once
// there are at least 3 + cldr.minimumGroupingDigits of them ("2,439" in
// English; "1000" but "10 000" in Polish), a leading '-' for a negative one.
std::string groupedNumber(Language language, std::int64_t n);

// A calendar day and a time of day, as a date pattern speaks of them.
struct DateTimeParts {
  std::int64_t year = 1970;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 4;  // 0 Sunday .. 6 Saturday
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
};

// `parts` written by the CLDR-style pattern `pattern` (the cldr section's
// dateLong, monthYear, time ...): d dd (day), M MM MMM MMMM (month, in a
// date), L LL LLL LLLL (month standing alone), y (year, as many digits as
// it has) yyyy (at least four), E EE EEE (day's short name) EEEE (its full
// name), H HH (hour, 24-hour clock), m mm, s ss; '...' is literal text, ''
// a quote; other characters stand as they are. A negative year is written
// with its '-', never padded.
std::string formatDate(Language language, std::string_view pattern, const DateTimeParts& parts);

// The same with the pattern phrase `pattern` of the catalog.
std::string formatDate(Language language, PhraseId pattern, const DateTimeParts& parts);

}  // namespace trellin::words

#endif  // TRELLIN_WORDS_WORDS_H_

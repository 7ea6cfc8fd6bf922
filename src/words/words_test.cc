/*
 * Checks lookup, number grouping, date patterns and placeholder filling against the built-in
 * catalogs and two fixture catalogs, pl-x-test and en-x-loops, which must be built in for the
 * tests to pass. Most cases sit in tables of input and expected text, walked by a loop of
 * EXPECT_EQ, so one wrong case does not hide the next. The expected texts hold words of the
 * catalogs, so a changed catalog can fail a test as well as changed code.
 */
#include "words/words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace trellin::words {
namespace {

// The tests' fixture catalog (tests/words/catalogs/pl-x-test.json): Polish
// rules and names, a few phrases, the rest English's.
Language fixture() {
  // ASSERT_NE works only in a function returning void, so a missing fixture is recorded by
  // EXPECT_NE and English stands in, which avoids dereferencing a null pointer.
  const Language* language = languageNamed("pl-x-test");
  EXPECT_NE(language, nullptr);
  return language != nullptr ? *language : english();
}

TEST(WordsTest, LanguagesAreFoundByTheirCodeAndListedInOrder) {
  std::string codes;
  // Joined into one string, so a single comparison checks which codes are listed and their order.
  for (const Language& language : listedLanguages()) codes += std::string(language.code()) + ' ';
  EXPECT_EQ(codes, "en de fr it es pl cs pt nl ");
  EXPECT_EQ(listedLanguageCodes(), "en, de, fr, it, es, pl, cs, pt or nl");
  EXPECT_EQ(languageNamed("xx"), nullptr);
  // The lookup compares codes exactly, capitals included.
  EXPECT_EQ(languageNamed("EN"), nullptr);
  EXPECT_EQ(languageNamed("en")->ownName(), "English");
  EXPECT_FALSE(fixture().listed());
  // The pseudo-language is built in to a build with tests, never listed.
  ASSERT_NE(languageNamed("qps"), nullptr);
  EXPECT_FALSE(languageNamed("qps")->listed());
  // A phrase the catalog lacks is the source's.
  EXPECT_EQ(phrase(fixture(), PhraseId::kChartLegendHeartRate), "tętno (uderzenia na minutę)");
  // Compared with English's own text, so the check holds whatever that phrase says.
  EXPECT_EQ(phrase(fixture(), PhraseId::kChartWeekLabel), phrase(english(), PhraseId::kChartWeekLabel));
}

// The cases lie on both sides of each threshold: English groups from four digits, the fixture from
// five. INT64_MIN has no positive counterpart in std::int64_t, so it tests the unsigned magnitude.
TEST(WordsTest, NumbersAreGroupedAsTheLanguageGroupsThem) {
  const struct {
    Language language;
    std::int64_t n;
    const char* text;
  } cases[] = {
      {english(), 0, "0"},
      {english(), 999, "999"},
      {english(), 1000, "1,000"},
      {english(), -1234567, "-1,234,567"},
      {english(), INT64_MIN, "-9,223,372,036,854,775,808"},
      // Two digits before the first group at least, a no-break space between.
      {fixture(), 9999, "9999"},
      {fixture(), 10000, "10\u00a0000"},
      {fixture(), 1234567, "1\u00a0234\u00a0567"},
  };
  for (const auto& c : cases) EXPECT_EQ(groupedNumber(c.language, c.n), c.text) << c.n;
}

TEST(WordsTest, DatesFollowTheirPattern) {
  // In field order: year, month, day, weekday (2 is Tuesday), hour, minute, second. The one-digit
  // values make the difference between d and dd, or H and HH, visible.
  const DateTimeParts tuesday{2005, 3, 8, 2, 9, 5, 7};
  DateTimeParts yearFive = tuesday;
  // The weekday is a field of its own that formatDate() does not derive from the date, so changing
  // only the year leaves the other parts as they were.
  yearFive.year = 5;
  DateTimeParts beforeYearOne = tuesday;
  beforeYearOne.year = -5;
  const struct {
    Language language;
    const char* pattern;
    DateTimeParts parts;
    const char* text;
  } cases[] = {
      {english(), "d MMMM yyyy", tuesday, "8 March 2005"},
      {english(), "E d MMM y", tuesday, "Tue 8 Mar 2005"},
      {english(), "EEEE dd.MM.y", tuesday, "Tuesday 08.03.2005"},
      {english(), "HH:mm:ss", tuesday, "09:05:07"},
      {english(), "H.mm", tuesday, "9.05"},
      {english(), "d 'de' MMMM 'o''clock' ''", tuesday, "8 de March o'clock '"},
      {english(), "d MMM yyyy", yearFive, "8 Mar 0005"},
      {english(), "LLLL y", yearFive, "March 5"},
      {english(), "d MMMM yyyy", beforeYearOne, "8 March -5"},
      // In a date, and standing alone.
      {fixture(), "d MMMM y", tuesday, "8 marca 2005"},
      {fixture(), "LLLL y", tuesday, "marzec 2005"},
      {fixture(), "EEEE, d MMM", tuesday, "wtorek, 8 mar"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatDate(c.language, c.pattern, c.parts), c.text) << c.pattern;
  }
}

TEST(WordsTest, PlaceholdersAreFilledByNameAndPluralsByTheLanguagesRules) {
  // The last two digits decide for 22 and 112: 22 ends in 2 and lies outside 12 to 14, so it is
  // "few", while 112 ends in 12 and is "many". 1000 has too few digits to be grouped; 10002 is
  // grouped and, ending in 02, "few".
  const struct {
    std::int64_t n;
    const char* text;
  } polish[] = {
      {1, "1 trening"},      {2, "2 treningi"},     {5, "5 treningów"},
      {12, "12 treningów"},  {22, "22 treningi"},   {112, "112 treningów"},
      {1000, "1000 treningów"}, {10002, "10\u00a0002 treningi"},
  };
  for (const auto& c : polish) {
    EXPECT_EQ(say(fixture(), PhraseId::kHistoryExercises, {PhraseValue::count("count", c.n)}),
              c.text);
  }
  // None of these is named "count"; fillPlaceholder() gives the number that name when it opens the
  // plural phrase.
  const PhraseValue values[] = {PhraseValue::of("a", "x"), PhraseValue::count("n", 1000),
                                PhraseValue::count("one", 1)};
  EXPECT_EQ(fill(english(), "{a}: {n@history.exercises}, {one@history.exercises}, {n}", values),
            "x: 1,000 exercises, 1 exercise, 1,000");
  // What cannot be filled stays as written: a test sees it.
  EXPECT_EQ(fill(english(), "{missing} {a@history.exercises} {n@chart.weekTitle} {n@no.such} {a",
                 values),
            "{missing} {a@history.exercises} {n@chart.weekTitle} {n@no.such} {a");
  // A form that names its own phrase, or a cycle of forms (the fixture
  // tests/words/catalogs/en-x-loops.json), ends four phrases deep.
  const Language* loops = languageNamed("en-x-loops");
  ASSERT_NE(loops, nullptr);
  const PhraseValue one[] = {PhraseValue::count("n", 1)};
  // Each of the four forms opened adds one pair of angle brackets. What is left says "count", not
  // "n", because the inner forms know the number by that name.
  EXPECT_EQ(fill(*loops, "{n@history.exercises}", one), "<<<<{count@history.exercises}>>>>");
  const PhraseValue two[] = {PhraseValue::count("n", 2)};
  // The '!' shows that the outer text goes on after a plural phrase that was cut off.
  EXPECT_EQ(fill(*loops, "{n@history.exercises}!", two), "{count@history.exercises}!");
  EXPECT_EQ(fill(*loops, "{n@chart.weeks}!", two), "{count@chart.weeks}!");
  // No value is named "count" here, so say() takes the text from phrase() and fills both numbers
  // by name.
  EXPECT_EQ(say(english(), PhraseId::kDurationHoursMinutes,
                {PhraseValue::count("hours", 2439), PhraseValue::count("minutes", 53)}),
            "2,439 h 53 min");
}

}  // namespace
}  // namespace trellin::words

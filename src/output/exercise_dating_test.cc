/*
 * Feeds sequences of month and day pairs to ExerciseDating and compares the file name and date
 * text of each record with literal expected strings. Each record goes through nameRecord, which
 * makes the three calls in their required order. The object carries the year, the reference date,
 * the running number and the names already given from one record to the next, so an expectation
 * depends on the records before it. A table covers short sequences, and two loops cover a hundred
 * year rolls, where the two-digit year repeats.
 */
#include "output/exercise_dating.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

namespace trellin {
namespace {

// One input date with the two texts expected for it at its place in the sequence.
struct Record {
  int month;
  int day;
  const char* fileName;
  const char* dateText;
};

struct Case {
  const char* label;
  std::int32_t startYear;
  std::vector<Record> records;
};

// Lets a failed expectation print the start year and the whole date sequence, since a record's
// result can't be judged without the dates before it.
std::ostream& operator<<(std::ostream& out, const Case& c) {
  out << c.label << " (start year " << c.startYear << ", dates";
  for (const Record& r : c.records) out << ' ' << r.month << '/' << r.day;
  return out << ')';
}

// Drives one record through the calls in the order the run makes them.
struct Named {
  std::string fileName;
  std::string dateText;
};
// The roll must come first because both texts are built from the current year. The name precedes
// the date text because makeDateText also stores the previous date: called earlier, it would make
// every record look like a repeat and raise its number.
Named nameRecord(ExerciseDating& dating, int month, int day) {
  dating.rollYear(month, day);
  std::string fileName = dating.makeFileName(month, day);
  return {fileName, dating.makeDateText(month, day)};
}

TEST(ExerciseDatingTest, NamesAndDatesOfRecordSequences) {
  // Rolling and numbering use different dates. In the one-by-one case, 2/5 rolls against reference
  // 3/10 and becomes the reference, so 1/31 (5 < 31) and 3/1 (2 < 3) both stay in year 3. In the
  // 0/0 case the first number is 02 because the previous date also starts as 0/0.
  const Case cases[] = {
      {"first record", 1, {{3, 14, "01031401.hrm", "20010314"}}},
      {"later dates keep the year",
       1,
       {{3, 14, "01031401.hrm", "20010314"},
        {3, 20, "01032001.hrm", "20010320"},
        {3, 20, "01032002.hrm", "20010320"},
        {4, 2, "01040201.hrm", "20010402"}}},
      {"the reference date itself rolls, and the number counts on",
       5,
       {{7, 4, "05070401.hrm", "20050704"}, {7, 4, "06070402.hrm", "20060704"}}},
      {"month and day are compared one by one",
       1,
       {{3, 10, "01031001.hrm", "20010310"},
        {2, 20, "01022001.hrm", "20010220"},
        {3, 10, "02031001.hrm", "20020310"},
        {2, 5, "03020501.hrm", "20030205"},
        {1, 31, "03013101.hrm", "20030131"},
        {3, 1, "03030101.hrm", "20030301"}}},
      {"99 wraps to 0",
       99,
       {{6, 15, "99061501.hrm", "19990615"}, {6, 10, "00061001.hrm", "20000610"}}},
      {"century changes between 79 and 80",
       79,
       {{1, 2, "79010201.hrm", "20790102"}, {1, 2, "80010202.hrm", "19800102"}}},
      {"first record 0/0 matches the initial previous date and does not roll",
       1,
       {{0, 0, "01000002.hrm", "20010000"}, {0, 0, "02000003.hrm", "20020000"}}},
      {"month and day beyond two digits",
       1,
       {{12, 31, "01123101.hrm", "20011231"},
        {200, 255, "0120025501.hrm", "2001200255"},
        {0, 0, "02000001.hrm", "20020000"}}},
      {"a date coming back does not reuse its name",
       1,
       {{3, 10, "01031001.hrm", "20010310"},
        {3, 14, "01031401.hrm", "20010314"},
        {3, 15, "01031501.hrm", "20010315"},
        {3, 14, "01031402.hrm", "20010314"},
        {3, 14, "01031403.hrm", "20010314"}}},
      {"the number skips every name already given",
       1,
       {{3, 10, "01031001.hrm", "20010310"},
        {3, 14, "01031401.hrm", "20010314"},
        {3, 14, "01031402.hrm", "20010314"},
        {3, 15, "01031501.hrm", "20010315"},
        {3, 14, "01031403.hrm", "20010314"},
        {3, 14, "01031404.hrm", "20010314"}}},
      {"a date coming back in another year starts at 01",
       1,
       {{3, 10, "01031001.hrm", "20010310"},
        {3, 14, "01031401.hrm", "20010314"},
        {3, 5, "02030501.hrm", "20020305"},
        {3, 14, "02031401.hrm", "20020314"}}},
      {"years from 100 on keep all digits and never wrap",
       100,
       {{5, 5, "100050501.hrm", "201000505"}, {5, 5, "101050502.hrm", "201010505"}}},
      {"negative year",
       -1,
       {{1, 1, "0-1010101.hrm", "200-10101"}, {1, 1, "00010102.hrm", "20000101"}}},
      {"largest start year rolls without overflow",
       2147483647,
       {{1, 1, "2147483647010101.hrm", "2021474836470101"},
        {1, 1, "2147483648010102.hrm", "2021474836480101"}}},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, as years, numbers and given names would otherwise leak into
    // the next one.
    ExerciseDating dating(c.startYear);
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      const Record& r = c.records[i];
      const Named got = nameRecord(dating, r.month, r.day);
      EXPECT_EQ(got.fileName, r.fileName) << c << ", record " << i;
      EXPECT_EQ(got.dateText, r.dateText) << c << ", record " << i;
    }
  }
}

// Every repeat of one date rolls the year (the reference equals it), so the
// 100th record lands on year 0 with a three-digit number.
TEST(ExerciseDatingTest, OneDateRepeatedAHundredTimes) {
  ExerciseDating dating(1);
  std::vector<Named> got;
  for (int i = 0; i < 100; ++i) got.push_back(nameRecord(dating, 3, 14));

  // Record i has year and number i + 1, so index 7 gives 08 for both; the next lines cross from
  // one digit to two.
  EXPECT_EQ(got[7].fileName, "08031408.hrm");
  EXPECT_EQ(got[8].fileName, "09031409.hrm");
  EXPECT_EQ(got[9].fileName, "10031410.hrm");
  EXPECT_EQ(got[10].fileName, "11031411.hrm");
  EXPECT_EQ(got[98].fileName, "99031499.hrm");
  EXPECT_EQ(got[98].dateText, "19990314");
  EXPECT_EQ(got[99].fileName, "000314100.hrm");
  EXPECT_EQ(got[99].dateText, "20000314");
  EXPECT_EQ(dating.currentYear(), 0);
}

// After a hundred rolls the two-digit year comes round again, and so would
// the names of a century earlier.
TEST(ExerciseDatingTest, NamesFromAHundredYearsEarlierAreNotReused) {
  ExerciseDating dating(1);
  std::unordered_set<std::string> names;
  // Years 1..99 and 0: 3/14 rolls against the reference 3/14, 3/15 never does.
  for (int pair = 0; pair < 100; ++pair) {
    names.insert(nameRecord(dating, 3, 14).fileName);
    names.insert(nameRecord(dating, 3, 15).fileName);
  }
  // Year 1 again: 01031401 is taken, so the number rises to 02.
  const std::string raised = nameRecord(dating, 3, 14).fileName;
  // Rolls on to year 2 and counts on from the raised number, not from 01.
  const std::string countedOn = nameRecord(dating, 3, 14).fileName;
  // 3/15 doesn't roll, and its number restarts at 01; 02031501 was given in the second pair, so it
  // becomes 02.
  const std::string otherDate = nameRecord(dating, 3, 15).fileName;
  names.insert({raised, countedOn, otherDate});

  EXPECT_EQ(raised, "01031402.hrm");
  EXPECT_EQ(countedOn, "02031403.hrm");
  EXPECT_EQ(otherDate, "02031502.hrm");
  // 100 pairs give 200 names, plus these three; a smaller set would mean a repeated name.
  EXPECT_EQ(names.size(), 203u);
}

}  // namespace
}  // namespace trellin

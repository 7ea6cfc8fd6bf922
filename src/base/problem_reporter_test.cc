#include "base/problem_reporter.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace trellin {
namespace {

// The programs' lines: one per problem, the program's name first, the line
// end the program's; after another stream's unended line, a line end first.
TEST(ProblemReporter, LinesCarryTheProgramsNameAndLineEnd) {
  std::ostringstream out;
  ProblemLines converter(out, "trellin-convert");
  converter.report(runProblem(ProblemKind::kArgumentsIgnored, "first"));
  converter.startNextOnNewLine();
  converter.report(
      fileProblem(ProblemSubject::kDump, ProblemKind::kDumpTooShort, "d", 0, "second"));
  converter.report(runProblem(ProblemKind::kArgumentsIgnored, "third"));
  ProblemLines exporter(out, "trellin-export", "\n");
  exporter.report(runProblem(ProblemKind::kUsage, "fourth"));
  EXPECT_EQ(out.str(),
            "trellin-convert: first\r\n\r\ntrellin-convert: second\r\ntrellin-convert: third\r\n"
            "trellin-export: fourth\n");
}

// The page's reporter keeps the values whole and in order, and no line end
// reaches them.
TEST(ProblemReporter, AListKeepsEveryProblemAsItCame) {
  ProblemList list;
  Problem record = fileProblem(ProblemSubject::kRecord, ProblemKind::kSampleCountTooLarge,
                               "05040901.hrm", 0, "record 2: sample count 61");
  record.recordNumber = 2;
  list.report(record);
  list.startNextOnNewLine();
  list.report(fileProblem(ProblemSubject::kConfigFile, ProblemKind::kConfigValue, "config.ini", 3,
                          "line 3: RestHR"));
  ASSERT_EQ(list.problems().size(), 2u);
  const Problem& first = list.problems()[0];
  EXPECT_EQ(first.subject, ProblemSubject::kRecord);
  EXPECT_EQ(first.kind, ProblemKind::kSampleCountTooLarge);
  EXPECT_EQ(first.fileName, "05040901.hrm");
  EXPECT_EQ(first.recordNumber, 2);
  EXPECT_EQ(first.text, "record 2: sample count 61");
  EXPECT_EQ(list.problems()[1].line, 3);
  EXPECT_EQ(problemLine("trellin-convert", list.problems()[1]), "trellin-convert: line 3: RestHR");
}

// Front ends tell kinds apart by these names alone, so no two may share
// one. The kinds are numbered from 0 on; past the last one the name is "".
TEST(ProblemReporter, EveryKindHasANameOfItsOwn) {
  std::set<std::string_view> names;
  int kind = 0;
  for (std::string_view name; !(name = problemKindName(static_cast<ProblemKind>(kind))).empty();
       ++kind) {
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  EXPECT_GT(kind, static_cast<int>(ProblemKind::kOutputUnwritten));
}

// A kind a person can act on on the page is one the page can meet.
TEST(ProblemReporter, EveryKindAPersonCanActOnThePageCanShow) {
  for (int kind = 0; !problemKindName(static_cast<ProblemKind>(kind)).empty(); ++kind) {
    const auto value = static_cast<ProblemKind>(kind);
    EXPECT_TRUE(!personCanActOn(value) || pageCanShow(value)) << problemKindName(value);
  }
}

// Names in any language read as they are; whatever could hide, reorder or
// control the text around it is escaped.
TEST(ProblemReporter, QuotedNamesShowReadableTextAndEscapeWhatCouldMislead) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"dump.bin", "\"dump.bin\""},
      {"with space.bin", "\"with space.bin\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"\x1b[31mred", "\"\\x1b[31mred\""},
      {std::string("d\0u", 3), "\"d\\x00u\""},
      {"tab\there\r\n\x7f", "\"tab\\x09here\\x0d\\x0a\\x7f\""},
      // Cyrillic, Greek, CJK, accented Latin, an emoji: as they are.
      {"\xd0\x91\xd0\xb5\xd0\xb3.hrm", "\"\xd0\x91\xd0\xb5\xd0\xb3.hrm\""},
      {"\xce\x94\xcf\x81\xcf\x8c\xce\xbc\xce\xbf\xcf\x82",
       "\"\xce\x94\xcf\x81\xcf\x8c\xce\xbc\xce\xbf\xcf\x82\""},
      {"\xe8\xb5\xb0\xe3\x82\x8b.dmp", "\"\xe8\xb5\xb0\xe3\x82\x8b.dmp\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"run \xf0\x9f\x8f\x83", "\"run \xf0\x9f\x8f\x83\""},
      // Bytes that are not UTF-8, one by one, and the valid text after them.
      {"\xff\xfe"
       "a",
       "\"\\xff\\xfea\""},
      {"caf\xe9", "\"caf\\xe9\""},
      {"cut\xe2\x80", "\"cut\\xe2\\x80\""},
      {"\xc0\xaf", "\"\\xc0\\xaf\""},
      {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
      // C1 controls (U+009B is a terminal's CSI), the separators, and the
      // marks that reorder or hide text.
      {"\xc2\x9b"
       "31m",
       "\"\\u009b31m\""},
      {"\xc2\x85", "\"\\u0085\""},
      {"a\xe2\x80\xa8z\xe2\x80\xa9", "\"a\\u2028z\\u2029\""},
      {"\xd8\x9c", "\"\\u061c\""},
      {"\xe2\x80\x8e\xe2\x80\x8f", "\"\\u200e\\u200f\""},
      {"\xe2\x80\xaa\xe2\x80\xae", "\"\\u202a\\u202e\""},
      {"photo\xe2\x80\xaegpj.hrm", "\"photo\\u202egpj.hrm\""},
      {"\xe2\x81\xa6\xe2\x81\xa9", "\"\\u2066\\u2069\""},
      // Their neighbours are ordinary.
      {"\xc2\xa0\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa",
       "\"\xc2\xa0\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quoteName(c.name), c.shown) << testing::PrintToString(c.name);
  }
}

}  // namespace
}  // namespace trellin

#include "base/problem_reporter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace trellin {
namespace {

TEST(ProblemReporter, WritesOneLinePerProblemWithTheProgramsName) {
  std::ostringstream out;
  ProblemReporter converter(out, "trellin-convert");
  converter.report("first");
  ProblemReporter exporter(out, "trellin-export", "\n");
  exporter.report("second");
  EXPECT_EQ(out.str(), "trellin-convert: first\r\ntrellin-export: second\n");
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

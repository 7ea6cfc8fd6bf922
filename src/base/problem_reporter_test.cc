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

TEST(ProblemReporter, QuotedNamesShowEveryByteThatCouldMisleadEscaped) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"dump.bin", "\"dump.bin\""},
      {"with space.bin", "\"with space.bin\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"\x1b[31mred", "\"\\x1b[31mred\""},
      {std::string("d\0u", 3), "\"d\\x00u\""},
      {"caf\xc3\xa9\x7f", "\"caf\\xc3\\xa9\\x7f\""},
      {"tab\there\r\n", "\"tab\\x09here\\x0d\\x0a\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoteName(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace trellin

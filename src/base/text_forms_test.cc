/*
 * Runs one table of values through appendDecimal and appendTwoDigit, and through them the writers
 * that fill a caller's buffer. The rows sit on both sides of 10, 100, 1000 and zero, where those
 * writers change branch.
 */
#include "base/text_forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace trellin {
namespace {

// Both ways of writing, the short one below 1000 and the general one, at
// every edge between them.
TEST(TextForms, DecimalAndTwoDigitFormsAtEveryEdge) {
  // The longest case: 20 characters in decimal and 21 with the leading zero, which fills
  // kMaxNumberLength exactly.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t value;
    const char* decimal;
    const char* twoDigit;
  } cases[] = {
      {0, "0", "00"},
      {7, "7", "07"},
      {9, "9", "09"},
      {10, "10", "10"},
      {42, "42", "42"},
      {99, "99", "99"},
      {100, "100", "100"},
      {105, "105", "105"},
      {255, "255", "255"},
      {999, "999", "999"},
      {1000, "1000", "1000"},
      {2147483647, "2147483647", "2147483647"},
      {-1, "-1", "0-1"},
      {-15, "-15", "0-15"},
      {kMax, "9223372036854775807", "9223372036854775807"},
      {kMin, "-9223372036854775808", "0-9223372036854775808"},
  };
  for (const auto& c : cases) {
    // Fresh strings for each row, since both functions add to what is already there.
    std::string decimal;
    appendDecimal(decimal, c.value);
    EXPECT_EQ(decimal, c.decimal) << c.value;
    std::string twoDigit;
    appendTwoDigit(twoDigit, c.value);
    EXPECT_EQ(twoDigit, c.twoDigit) << c.value;
  }
}

}  // namespace
}  // namespace trellin

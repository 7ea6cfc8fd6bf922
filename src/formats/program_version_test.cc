/*
 * Checks versionParts against a table of version strings, among them numbers at and past 65535,
 * leading zeros, a sign and an empty string.
 */
#include "formats/program_version.h"

#include <gtest/gtest.h>

namespace trellin {
namespace {

TEST(ProgramVersionTest, MajorAndMinorOrZeroForWhatIsNoNumberUpTo65535) {
  const struct {
    const char* version;
    int major, minor;
  } cases[] = {
      {"1.0.0", 1, 0}, {"2.13.4", 2, 13}, {"65535.7", 65535, 7}, {"65536.x.1", 0, 0}, {"3.x", 3, 0},
      {"", 0, 0},      {"007.08", 7, 8},  {"-1.2", 0, 2},        {"1", 1, 0},
  };
  // A bad part does not spoil the next: "-1.2" still gives minor 2.
  for (const auto& c : cases) {
    const VersionParts parts = versionParts(c.version);
    EXPECT_EQ(parts.major, c.major) << c.version;
    EXPECT_EQ(parts.minor, c.minor) << c.version;
  }
}

}  // namespace
}  // namespace trellin

#include "formats/fit_file.h"

#include <gtest/gtest.h>

#include <string>

namespace trellin {
namespace {

using namespace std::string_literals;

// The check value of CRC-16/ARC, which FIT's CRC is, and the property
// readers rely on: a file followed by its CRC checks to 0.
TEST(FitFileTest, CrcMatchesTheCheckValueAndChecksToZeroAfterItself) {
  EXPECT_EQ(fitCrc("123456789"), 0xBB3D);
  EXPECT_EQ(fitCrc(""), 0);
  EXPECT_EQ(fitCrc("56789", fitCrc("1234")), 0xBB3D);
  EXPECT_EQ(fitCrc("123456789\x3D\xBB"s), 0);
}

TEST(FitFileTest, HeaderBytesArePinned) {
  // 14, protocol 2.0, profile 21222 (0x52E6), 0x12345 bytes of records,
  // ".FIT", and the CRC of the twelve bytes before it.
  EXPECT_EQ(fitHeader(0x12345), "\x0e\x20\xe6\x52\x45\x23\x01\x00.FIT\x4a\xb3"s);
  EXPECT_EQ(fitHeader(0), "\x0e\x20\xe6\x52\x00\x00\x00\x00.FIT\x9d\xaf"s);
}

TEST(FitFileTest, FileIsHeaderRecordsAndTheCrcOfBoth) {
  const std::string records = "\x40\x00\x00\x00\x00\x00"s;
  const std::string file = fitFile(records);
  ASSERT_EQ(file.size(), 14 + records.size() + 2);
  EXPECT_EQ(file.substr(0, 14), fitHeader(static_cast<std::uint32_t>(records.size())));
  EXPECT_EQ(file.substr(14, records.size()), records);
  EXPECT_EQ(fitCrc(file), 0);
  EXPECT_EQ(fitCrc(file.substr(0, file.size() - 2)),
            static_cast<unsigned char>(file[file.size() - 2]) |
                static_cast<unsigned char>(file.back()) << 8);
}

}  // namespace
}  // namespace trellin

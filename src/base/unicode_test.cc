#include "base/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace trellin {
namespace {

// Every edge of the encoding: each length at its smallest and largest
// value, the overlong forms, surrogates, past U+10FFFF, cut and stray bytes.
TEST(Unicode, DecodesValidUtf8AndRefusesEveryInvalidForm) {
  const struct {
    std::string bytes;
    char32_t codePoint;  // 0 with length 0: refused
    std::size_t length;
  } cases[] = {
      {"A", U'A', 1},
      {"\x7f", 0x7f, 1},
      {"\xc2\x80", 0x80, 2},
      {"\xdf\xbf", 0x7ff, 2},
      {"\xe0\xa0\x80", 0x800, 3},
      {"\xed\x9f\xbf", 0xd7ff, 3},
      {"\xee\x80\x80", 0xe000, 3},
      {"\xef\xbf\xbf", 0xffff, 3},
      {"\xf0\x90\x80\x80", 0x10000, 4},
      {"\xf4\x8f\xbf\xbf", 0x10ffff, 4},
      {"\xd0\x91rest", 0x411, 2},
      {"", 0, 0},
      {"\x80", 0, 0},              // a continuation byte alone
      {"\xc0\xaf", 0, 0},          // overlong '/'
      {"\xc1\xbf", 0, 0},          // overlong
      {"\xe0\x9f\xbf", 0, 0},      // overlong
      {"\xf0\x8f\xbf\xbf", 0, 0},  // overlong
      {"\xed\xa0\x80", 0, 0},      // a surrogate
      {"\xed\xbf\xbf", 0, 0},      // a surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xf5\x80\x80\x80", 0, 0},  // no such lead byte
      {"\xff", 0, 0},
      {"\xe2\x82", 0, 0},      // cut
      {"\xe2\x28\xa1", 0, 0},  // a second byte that does not continue
  };
  for (const auto& c : cases) {
    const auto decoded = decodeUtf8(c.bytes);
    const std::string label = testing::PrintToString(c.bytes);
    if (c.length == 0) {
      EXPECT_FALSE(decoded.has_value()) << label;
      if (!c.bytes.empty()) {
        EXPECT_FALSE(isValidUtf8(c.bytes)) << label;
      }
      continue;
    }
    ASSERT_TRUE(decoded.has_value()) << label;
    EXPECT_EQ(decoded->codePoint, c.codePoint) << label;
    EXPECT_EQ(decoded->length, c.length) << label;
  }
  EXPECT_TRUE(isValidUtf8(""));
  EXPECT_TRUE(isValidUtf8("\xce\x94\xcf\x81\xcf\x8c\xce\xbc\xce\xbf\xcf\x82 \xf0\x9f\x8f\x83.hrm"));
  EXPECT_FALSE(isValidUtf8("ok\xe2\x80"));
}

TEST(Unicode, Utf16AndBackKeepEveryNameTheSystemCanHold) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"plain.hrm", u"plain.hrm"},
      {"\xd0\x91\xd0\xb5\xd0\xb3.hrm", u"\u0411\u0435\u0433.hrm"},
      {"\xe8\xb5\xb0\xe3\x82\x8b", u"\u8d70\u308b"},
      {"\xf0\x9f\x8f\x83", u"\U0001F3C3"},
      {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
      // Unpaired surrogates, as a Windows name may hold them.
      {"a\xed\xa0\x80z", std::u16string{u'a', char16_t{0xd800}, u'z'}},
      {"\xed\xbf\xbf", std::u16string{char16_t{0xdfff}}},
  };
  for (const auto& c : cases) {
    const std::string label = testing::PrintToString(c.utf8);
    EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16) << label;
    EXPECT_EQ(utf8FromUtf16(c.utf16), c.utf8) << label;
  }
  // A low surrogate before a high one pairs with nothing.
  EXPECT_EQ(utf8FromUtf16(std::u16string{char16_t{0xdc00}, char16_t{0xd800}}),
            "\xed\xb0\x80\xed\xa0\x80");
  for (const char* invalid : {"\xff", "a\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\xe2\x82"}) {
    EXPECT_FALSE(utf16FromUtf8(invalid).has_value()) << testing::PrintToString(invalid);
  }
}

// A console write may end inside a character; what is held back is exactly
// its first bytes, and every byte that is not UTF-8 still shows as one mark.
TEST(Unicode, ScreenTextHoldsBackACutCharacterAndMarksBadBytes) {
  const struct {
    std::string bytes;
    std::size_t complete;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xd0\x91", 2},
      {"a\xd0", 1},
      {"a\xe2\x80", 1},
      {"a\xf0\x9f\x8f", 1},
      {"a\xf0\x9f\x8f\x83", 5},
      {"a\x80\x80\x80", 4},  // stray continuations: nothing to wait for
      {"a\xff", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(completeUtf8Length(c.bytes), c.complete) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(utf16ForDisplay("\xd0\x91\xff!\xed\xa0\x80\xf0\x9f\x8f\x83"),
            u"\u0411\ufffd!\ufffd\ufffd\ufffd\U0001F3C3");
}

}  // namespace
}  // namespace trellin

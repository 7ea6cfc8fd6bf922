// Number forms shared by the file names, the date text and the exercise
// file lines: one definition of each rule, written either straight into a
// caller's characters or at the end of a string.
#ifndef TRELLIN_BASE_TEXT_FORMS_H_
#define TRELLIN_BASE_TEXT_FORMS_H_

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace trellin {

// Room that writeTwoDigit may need: "0" and "-9223372036854775808".
inline constexpr std::size_t kMaxNumberLength = 21;

// The two digits of 0..99, back to back.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Plain decimal: no leading zeros, no width, "-" before a negative value.
// Writes at `at`, which has room for kMaxNumberLength characters, and
// returns the end of what it wrote. Values below 1000, nearly all of them
// (they come from bytes), take a short way through the digit pairs.
inline char* writeDecimal(char* at, std::int64_t value) {
  if (value < 0 || value >= 1000) return std::to_chars(at, at + kMaxNumberLength, value).ptr;
  auto v = static_cast<unsigned>(value);
  if (v < 10) {
    *at = static_cast<char>('0' + v);
    return at + 1;
  }
  if (v >= 100) {
    *at++ = static_cast<char>('0' + v / 100);
    v %= 100;
    at[0] = kDigitPairs[2 * v];
    at[1] = kDigitPairs[2 * v + 1];
    return at + 2;
  }
  at[0] = kDigitPairs[2 * v];
  at[1] = kDigitPairs[2 * v + 1];
  return at + 2;
}

// Two-digit form: "0" before any value below 10 (a negative one too), the
// decimal digits alone otherwise, so 100 and more keep all their digits.
// Same room and result as writeDecimal; the digits never pass that room.
inline char* writeTwoDigit(char* at, std::int64_t value) {
  if (value < 0 || value >= 1000) {
    char* const end = at + kMaxNumberLength;
    if (value < 10) *at++ = '0';
    return std::to_chars(at, end, value).ptr;
  }
  if (value < 10) *at++ = '0';
  return writeDecimal(at, value);
}

// Lower-case hexadecimal digits, for escapes of bytes and for random names.
inline constexpr char kHexDigits[] = "0123456789abcdef";

// The two hexadecimal digits of `byte` ("1b").
inline void appendHexByte(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 15];
}

inline void appendDecimal(std::string& out, std::int64_t value) {
  char digits[kMaxNumberLength];
  out.append(digits, writeDecimal(digits, value));
}

inline void appendTwoDigit(std::string& out, std::int64_t value) {
  char digits[kMaxNumberLength];
  out.append(digits, writeTwoDigit(digits, value));
}

}  // namespace trellin

#endif  // TRELLIN_BASE_TEXT_FORMS_H_

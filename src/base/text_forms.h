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

// Plain decimal: no leading zeros, no width, "-" before a negative value.
// Writes at `at`, which has room for kMaxNumberLength characters, and
// returns the end of what it wrote.
inline char* writeDecimal(char* at, std::int64_t value) {
  return std::to_chars(at, at + kMaxNumberLength, value).ptr;
}

// Two-digit form: "0" before any value below 10 (a negative one too), the
// decimal digits alone otherwise, so 100 and more keep all their digits.
// Same room and result as writeDecimal; the digits never pass that room.
inline char* writeTwoDigit(char* at, std::int64_t value) {
  char* const end = at + kMaxNumberLength;
  if (value < 10) *at++ = '0';
  return std::to_chars(at, end, value).ptr;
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

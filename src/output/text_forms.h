// Number forms shared by the file names, the date text and the exercise
// file lines. All append to a caller's buffer, so a reused string serves a
// whole file without allocating per line.
#ifndef TRELLIN_OUTPUT_TEXT_FORMS_H_
#define TRELLIN_OUTPUT_TEXT_FORMS_H_

#include <charconv>
#include <cstdint>
#include <string>

namespace trellin {

// Plain decimal: no leading zeros, no width, "-" before a negative value.
inline void appendDecimal(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Two-digit form: "0" before any value below 10 (a negative one too), the
// decimal digits alone otherwise, so 100 and more keep all their digits.
inline void appendTwoDigit(std::string& out, std::int64_t value) {
  if (value < 10) out.push_back('0');
  appendDecimal(out, value);
}

}  // namespace trellin

#endif  // TRELLIN_OUTPUT_TEXT_FORMS_H_

/*
 * Converts between UTF-8 and UTF-16 and checks UTF-8, one character at a time. The decoders look
 * only at the start of the text, and the loops here remove the length they report before going on.
 * Two levels of strictness share one decoder: decodeUtf8 and its callers refuse surrogates, while
 * utf16FromUtf8 lets them through, so that a lone surrogate written by utf8FromUtf16 comes back
 * unchanged.
 */
#include "base/unicode.h"

namespace trellin {

namespace {

bool isSurrogate(char32_t c) { return c >= 0xd800 && c <= 0xdfff; }

// The character at the start of `text`, surrogates allowed: the common
// part of the strict decoder and of the way back from utf8FromUtf16.
std::optional<DecodedCharacter> decodeAllowingSurrogates(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return DecodedCharacter{lead, 1};
  // The length a lead byte announces, its own bits, and the smallest value
  // that needs that length (anything below it is an overlong form).
  std::size_t length;
  char32_t value;
  char32_t smallest;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, value = lead & 0x1fu, smallest = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, value = lead & 0x0fu, smallest = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, value = lead & 0x07u, smallest = 0x10000;
  } else {
    return std::nullopt;  // a continuation byte, an overlong lead, or past U+10FFFF
  }
  // A character cut off by the end of the text is refused before its missing bytes are read.
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!isUtf8Continuation(text[i])) return std::nullopt;
    // Each continuation byte adds six bits: c3 a9 starts with 3 and becomes 3 * 64 + 0x29 = 0xe9.
    value = (value << 6) | (byte & 0x3fu);
  }
  // Catches what the lead byte alone cannot show: e0 80 80 decodes to 0, below 0x800, and f4 90 80
  // 80 to 0x110000.
  if (value < smallest || value > 0x10ffff) return std::nullopt;
  return DecodedCharacter{value, length};
}

// Surrogates are not refused here; they take the three-byte form. As an example, U+20AC becomes e2
// 82 ac.
void appendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

}  // namespace

std::optional<DecodedCharacter> decodeUtf8(std::string_view text) {
  const std::optional<DecodedCharacter> decoded = decodeAllowingSurrogates(text);
  if (decoded && isSurrogate(decoded->codePoint)) return std::nullopt;
  return decoded;
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::optional<DecodedCharacter> decoded = decodeUtf8(text);
    if (!decoded) return false;
    text.remove_prefix(decoded->length);
  }
  return true;
}

std::optional<std::u16string> utf16FromUtf8(std::string_view text) {
  std::u16string wide;
  // Enough for any input: one to three bytes give one unit, and four bytes give two.
  wide.reserve(text.size());
  while (!text.empty()) {
    const std::optional<DecodedCharacter> decoded = decodeAllowingSurrogates(text);
    if (!decoded) return std::nullopt;
    const char32_t c = decoded->codePoint;
    if (c < 0x10000) {
      wide += static_cast<char16_t>(c);
    } else {
      // U+1F600 leaves 0xf600 after the subtraction; its upper ten bits give d83d and its lower
      // ten de00.
      wide += static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
    }
    text.remove_prefix(decoded->length);
  }
  return wide;
}

std::string utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A high surrogate at the very end, or one without a low surrogate after it, does not pair and
    // is encoded by itself.
    const bool pairs = unit >= 0xd800 && unit <= 0xdbff && i + 1 < text.size() &&
                       text[i + 1] >= 0xdc00 && text[i + 1] <= 0xdfff;
    if (pairs) {
      appendUtf8(0x10000 + ((char32_t{unit} - 0xd800) << 10) + (char32_t{text[i + 1]} - 0xdc00),
                 out);
      ++i;
    } else {
      appendUtf8(unit, out);
    }
  }
  return out;
}

// Gives the length of `text` without a character cut off at its end, so a caller can hold those
// bytes back until the rest arrives. Bytes that are malformed in other ways stay counted.
std::size_t completeUtf8Length(std::string_view text) {
  // A character is at most 4 bytes, so only the last 3 can start a cut one.
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if (isUtf8Continuation(text[size - back])) continue;
    const std::size_t announced = byte >= 0xf0 && byte <= 0xf4   ? 4
                                  : byte >= 0xe0 && byte <= 0xef ? 3
                                  : byte >= 0xc2 && byte <= 0xdf ? 2
                                                                 : 1;
    // For "abc" followed by e2 82, the lead is found at back = 2 and announces 3 bytes, so the
    // result is 3.
    return announced > back ? size - back : size;
  }
  return size;
}

std::u16string utf16ForDisplay(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  while (!text.empty()) {
    const std::optional<DecodedCharacter> decoded = decodeUtf8(text);
    // A failure consumes a single byte, so decoding resumes at the next one; an encoded surrogate
    // such as ed a0 80 shows as three replacement characters.
    const std::size_t length = decoded ? decoded->length : 1;
    if (decoded) {
      // The dereference holds because decodeUtf8 has just accepted these same bytes, and
      // utf16FromUtf8 is the less strict of the two.
      wide += *utf16FromUtf8(text.substr(0, length));
    } else {
      wide += u'\ufffd';
    }
    text.remove_prefix(length);
  }
  return wide;
}

}  // namespace trellin

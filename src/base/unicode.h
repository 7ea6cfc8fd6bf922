// UTF-8, the one encoding of names and text inside both programs, and
// UTF-16, what the wide Windows calls take. Pure: no system is asked.
#ifndef TRELLIN_BASE_UNICODE_H_
#define TRELLIN_BASE_UNICODE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trellin {

// Whether `byte` continues a character of UTF-8 (10xxxxxx) rather than
// starting one.
inline bool isUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// One character decoded from the start of a text, and how many bytes it took.
struct DecodedCharacter {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

// The character at the start of `text` when its bytes are valid UTF-8: the
// shortest form, no surrogate (U+D800 to U+DFFF), nothing past U+10FFFF.
// nullopt for an empty text, a stray or cut sequence, or any of those.
std::optional<DecodedCharacter> decodeUtf8(std::string_view text);

// Whether the whole of `text` is valid UTF-8, as decodeUtf8 takes it.
bool isValidUtf8(std::string_view text);

// `text` in UTF-16. A surrogate written on its own in UTF-8's three-byte
// form (as utf8FromUtf16 writes an unpaired one) is taken back as that
// surrogate, so that every name the system can hold goes there and back.
// nullopt for any other byte that is not valid UTF-8.
std::optional<std::u16string> utf16FromUtf8(std::string_view text);

// `text` in UTF-8. Never fails: an unpaired surrogate, which a Windows file
// name may hold, is written in the three-byte form, so it shows as bytes
// that are not valid UTF-8 and utf16FromUtf8 gives it back unchanged.
std::string utf8FromUtf16(std::u16string_view text);

// How much of `text` can be shown now: all of it, unless it ends in the
// first bytes of a character whose rest may follow in the next write.
std::size_t completeUtf8Length(std::string_view text);

// `text` in UTF-16 for a screen: as utf16FromUtf8, but each byte that is
// not valid UTF-8 shows as U+FFFD. Never fails.
std::u16string utf16ForDisplay(std::string_view text);

}  // namespace trellin

#endif  // TRELLIN_BASE_UNICODE_H_

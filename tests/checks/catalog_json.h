// What the catalog tests read of the word catalogs
// (src/words/catalogs/<code>.json): just enough JSON for a catalog, each
// catalog's language code, a catalog read whole, and a phrase of it by its
// id. The including test defines TRELLIN_SOURCE_DIR, the repository's root.
#ifndef TRELLIN_TESTS_CHECKS_CATALOG_JSON_H_
#define TRELLIN_TESTS_CHECKS_CATALOG_JSON_H_

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace trellin {

// Just enough JSON for a catalog: objects (keys in order), arrays, strings;
// numbers and literals are kept as their text.
struct Json {
  // kOther covers numbers, true, false and null alike: read() stores their characters without
  // checking or converting them.
  enum class Type { kObject, kArray, kString, kOther } type = Type::kOther;
  std::string text;  // a string's value, or a number's or literal's text
  // An object's members, keys[i] naming values[i] (a vector, not pairs, of
  // the type being declared).
  std::vector<std::string> keys;
  std::vector<Json> values;
  // An array's elements in order; empty for every other type.
  std::vector<Json> items;

  // Searches the keys in order, so the first of two equal keys wins. It gives nullptr for a
  // missing key and for anything but an object, whose keys are empty. The pointer goes into this
  // Json and lasts only as long as its values stay unchanged.
  const Json* member(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return &values[i];
    }
    return nullptr;
  }
};

// A recursive-descent reader with one position, pos_, that only moves forward. Each read function
// starts at its value's first character and leaves pos_ just after its last. Neither pos_ nor
// error_ is ever reset, so one reader serves one document() call.
class JsonReader {
 public:
  // Keeps a view, not a copy: the text must outlive the reader.
  explicit JsonReader(std::string_view text) : text_(text) {}

  // The document, or nullopt with `error` set.
  std::optional<Json> document(std::string& error) {
    std::optional<Json> value = read();
    skipSpace();
    if (value && pos_ != text_.size()) fail("text after the document");
    // Decides by error_ rather than by `value`, since text after a complete value is an error too.
    // Every path that returns no value has gone through fail() first.
    if (!error_.empty()) {
      error = error_;
      return std::nullopt;
    }
    return value;
  }

 private:
  // Chooses by the first character. Objects and arrays call back here for their members, so
  // nesting in the text becomes call depth.
  std::optional<Json> read() {
    skipSpace();
    if (pos_ >= text_.size()) return fail("unexpected end");
    const char c = text_[pos_];
    if (c == '{') return readObject();
    if (c == '[') return readArray();
    if (c == '"') {
      Json value;
      value.type = Json::Type::kString;
      if (!readString(value.text)) return std::nullopt;
      return value;
    }
    Json other;
    while (pos_ < text_.size() &&
           std::string_view(",}] \t\r\n").find(text_[pos_]) == std::string_view::npos) {
      other.text += text_[pos_++];
    }
    // Empty when a delimiter stands where a value belongs, as after the comma in "[1,]".
    if (other.text.empty()) return fail("no value");
    return other;
  }

  std::optional<Json> readObject() {
    Json object;
    object.type = Json::Type::kObject;
    ++pos_;
    skipSpace();
    if (take('}')) return object;
    // The empty object has already returned, so a key must follow here and after each comma:
    // {"a":1,} fails with "no string".
    do {
      skipSpace();
      std::string key;
      if (!readString(key)) return std::nullopt;
      skipSpace();
      if (!take(':')) return fail("no ':' after \"" + key + "\"");
      std::optional<Json> value = read();
      if (!value) return std::nullopt;
      object.keys.push_back(std::move(key));
      object.values.push_back(std::move(*value));
      skipSpace();
    } while (take(','));
    if (!take('}')) return fail("no '}'");
    return object;
  }

  std::optional<Json> readArray() {
    Json array;
    array.type = Json::Type::kArray;
    ++pos_;
    skipSpace();
    if (take(']')) return array;
    do {
      std::optional<Json> value = read();
      if (!value) return std::nullopt;
      array.items.push_back(std::move(*value));
      skipSpace();
    } while (take(','));
    if (!take(']')) return fail("no ']'");
    return array;
  }

  // Appends the decoded value to `out`. On failure it has called fail() and `out` may hold part of
  // the string.
  bool readString(std::string& out) {
    if (!take('"')) {
      fail("no string");
      return false;
    }
    while (pos_ < text_.size() && text_[pos_] != '"') {
      const char c = text_[pos_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character leaves the loop, and the missing closing quote is then
      // reported as an unended string.
      if (pos_ >= text_.size()) break;
      const char escaped = text_[pos_++];
      // The two strings pair up by position: 'n' is at index 5 of `from`, and index 5 of `to` is
      // the newline.
      const std::string_view from = "\"\\/bfnrt";
      const std::string_view to = "\"\\/\b\f\n\r\t";
      if (const std::size_t at = from.find(escaped); at != std::string_view::npos) {
        out += to[at];
      } else if (escaped == 'u') {
        std::uint32_t code = readHex4();
        if (code >= 0xD800 && code < 0xDC00 && take('\\') && take('u')) {
          code = 0x10000 + ((code - 0xD800) << 10) + (readHex4() - 0xDC00);
        }
        appendUtf8(out, code);
      } else {
        fail("bad escape");
        return false;
      }
    }
    if (!take('"')) {
      fail("unended string");
      return false;
    }
    return true;
  }

  // Reads up to four digits, the highest first. It stops early only at the end of the text, where
  // readString then finds no closing quote.
  std::uint32_t readHex4() {
    std::uint32_t code = 0;
    for (int i = 0; i < 4 && pos_ < text_.size(); ++i) {
      const char c = text_[pos_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : 0;
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    return code;
  }

  // The lead byte tells the length, and each later byte carries six bits: 0xE9 becomes 0xC3 0xA9.
  static void appendUtf8(std::string& out, std::uint32_t code) {
    const auto byte = [&](std::uint32_t value) { out += static_cast<char>(value); };
    if (code < 0x80) {
      byte(code);
    } else if (code < 0x800) {
      byte(0xC0 | (code >> 6));
      byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      byte(0xE0 | (code >> 12));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    } else {
      byte(0xF0 | (code >> 18));
      byte(0x80 | ((code >> 12) & 0x3F));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    }
  }

  void skipSpace() {
    while (pos_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos) {
      ++pos_;
    }
  }
  // Steps over `c` only if it is next; otherwise pos_ stays, so callers can test for optional
  // characters.
  bool take(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Keeps the first error only, the one nearest the cause. Returning nullopt lets functions that
  // give an optional write `return fail(...)`.
  std::nullopt_t fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at byte " + std::to_string(pos_);
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

inline const std::filesystem::path kCatalogs =
    std::filesystem::path(TRELLIN_SOURCE_DIR) / "src" / "words" / "catalogs";

// Every catalog's language code, by its file's name: "de" for de.json.
inline std::vector<std::string> catalogLanguages() {
  std::vector<std::string> languages;
  for (const auto& entry : std::filesystem::directory_iterator(kCatalogs)) {
    if (entry.path().extension() == ".json") languages.push_back(entry.path().stem().string());
  }
  // Directory iteration has no specified order; sorting makes the result the same on every run.
  std::sort(languages.begin(), languages.end());
  return languages;
}

// The catalog of `language` ("de"), or nullopt with `error` set.
inline std::optional<Json> readCatalog(const std::string& language, std::string& error) {
  const std::filesystem::path file = kCatalogs / (language + ".json");
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The temporary string that the reader views lives until the end of this full expression, so
  // document() must be called within it. A file that cannot be opened gives empty text, and so the
  // error "unexpected end at byte 0".
  std::optional<Json> catalog = JsonReader(bytes.str()).document(error);
  if (!catalog) error = file.string() + ": " + error;
  return catalog;
}

// The phrase "section.key" of `catalog` (the section up to the first dot).
inline const Json* phrase(const Json& catalog, const std::string& id) {
  const std::size_t dot = id.find('.');
  if (dot == std::string::npos) return nullptr;
  const Json* section = catalog.member(id.substr(0, dot));
  return section ? section->member(id.substr(dot + 1)) : nullptr;
}

}  // namespace trellin

#endif  // TRELLIN_TESTS_CHECKS_CATALOG_JSON_H_

// words.problem_sentences: every catalog (src/words/catalogs/*.json) has the
// page's sentence for every kind of problem the page can show (pageCanShow),
// in its "problem" section under the kind's name, and each sentence names
// only values every report of its kind gives (problem_values.h), and plural
// phrases the catalog has. A language whose translator has not yet given
// its sentences fails here by name; English, the source, is its own ctest
// (words.problem_sentences.en), which must always pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"
#include "problem_values.h"

namespace trellin {
namespace {

// Just enough JSON for a catalog: objects (keys in order), arrays, strings;
// numbers and literals are kept as their text.
struct Json {
  enum class Type { kObject, kArray, kString, kOther } type = Type::kOther;
  std::string text;  // a string's value, or a number's or literal's text
  // An object's members, keys[i] naming values[i] (a vector, not pairs, of
  // the type being declared).
  std::vector<std::string> keys;
  std::vector<Json> values;
  std::vector<Json> items;

  const Json* member(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return &values[i];
    }
    return nullptr;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // The document, or nullopt with `error` set.
  std::optional<Json> document(std::string& error) {
    std::optional<Json> value = read();
    skipSpace();
    if (value && pos_ != text_.size()) fail("text after the document");
    if (!error_.empty()) {
      error = error_;
      return std::nullopt;
    }
    return value;
  }

 private:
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
    if (other.text.empty()) return fail("no value");
    return other;
  }

  std::optional<Json> readObject() {
    Json object;
    object.type = Json::Type::kObject;
    ++pos_;
    skipSpace();
    if (take('}')) return object;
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
      if (pos_ >= text_.size()) break;
      const char escaped = text_[pos_++];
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
  bool take(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  std::nullopt_t fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at byte " + std::to_string(pos_);
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

const std::filesystem::path kCatalogs =
    std::filesystem::path(TRELLIN_SOURCE_DIR) / "src" / "words" / "catalogs";

// Every catalog's language code, by its file's name: "de" for de.json.
std::vector<std::string> catalogLanguages() {
  std::vector<std::string> languages;
  for (const auto& entry : std::filesystem::directory_iterator(kCatalogs)) {
    if (entry.path().extension() == ".json") languages.push_back(entry.path().stem().string());
  }
  std::sort(languages.begin(), languages.end());
  return languages;
}

std::vector<std::string_view> pageKinds() {
  std::vector<std::string_view> kinds;
  for (int kind = 0;; ++kind) {
    const auto value = static_cast<ProblemKind>(kind);
    if (problemKindName(value).empty()) return kinds;
    if (pageCanShow(value)) kinds.push_back(problemKindName(value));
  }
}

bool isKindName(std::string_view key) {
  for (int kind = 0;; ++kind) {
    const std::string_view name = problemKindName(static_cast<ProblemKind>(kind));
    if (name.empty()) return false;
    if (name == key) return true;
  }
}

// A placeholder as a phrase writes it: {name} or {name@section.key}.
struct Placeholder {
  std::string name;
  std::string plural;  // "section.key", or ""
};

// The placeholders of `phrase`, or the reason it cannot be read.
std::vector<Placeholder> placeholdersOf(const std::string& phrase, std::string& error) {
  std::vector<Placeholder> found;
  for (std::size_t at = 0; (at = phrase.find_first_of("{}", at)) != std::string::npos;) {
    const std::size_t end = phrase.find('}', at);
    if (phrase[at] == '}' || end == std::string::npos) {
      error = "a brace outside a placeholder";
      return found;
    }
    const std::string inside = phrase.substr(at + 1, end - at - 1);
    const std::size_t sign = inside.find('@');
    found.push_back({inside.substr(0, sign),
                     sign == std::string::npos ? std::string() : inside.substr(sign + 1)});
    at = end + 1;
  }
  return found;
}

// The phrase "section.key" of `catalog` (the section up to the first dot).
const Json* phrase(const Json& catalog, const std::string& id) {
  const std::size_t dot = id.find('.');
  if (dot == std::string::npos) return nullptr;
  const Json* section = catalog.member(id.substr(0, dot));
  return section ? section->member(id.substr(dot + 1)) : nullptr;
}

class ProblemSentencesTest : public testing::TestWithParam<std::string> {};

TEST(ProblemSentencesTableTest, NamesTheKindsThePageCanShow) {
  std::vector<std::string_view> listed;
  for (const auto& [kind, values] : sentenceValues()) listed.push_back(kind);
  std::vector<std::string_view> kinds = pageKinds();
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(listed, kinds) << "tests/problem_values.h and pageCanShow differ";
}

TEST_P(ProblemSentencesTest, EveryKindThePageCanShowHasASentenceOfItsValues) {
  const std::filesystem::path file = kCatalogs / (GetParam() + ".json");
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string error;
  const std::optional<Json> catalog = JsonReader(bytes.str()).document(error);
  ASSERT_TRUE(catalog) << file << ": " << error;
  const Json* section = catalog->member("problem");
  ASSERT_TRUE(section && section->type == Json::Type::kObject) << file << ": no \"problem\"";

  const std::vector<std::string_view> kinds = pageKinds();
  std::vector<std::string> missing;
  for (const std::string_view kind : kinds) {
    const Json* sentence = section->member(kind);
    if (sentence == nullptr) {
      missing.emplace_back(kind);
      continue;
    }
    ASSERT_EQ(sentence->type, Json::Type::kString) << GetParam() << " " << kind;
    std::string placeholderError;
    const std::vector<Placeholder> placeholders = placeholdersOf(sentence->text, placeholderError);
    EXPECT_EQ(placeholderError, "") << GetParam() << " " << kind << ": " << sentence->text;
    const std::vector<std::string>& values = sentenceValues().find(kind)->second;
    for (const Placeholder& placeholder : placeholders) {
      EXPECT_TRUE(std::find(values.begin(), values.end(), placeholder.name) != values.end())
          << GetParam() << " " << kind << ": {" << placeholder.name
          << "} is no value every report of the kind gives";
      if (placeholder.plural.empty()) continue;
      const Json* plural = phrase(*catalog, placeholder.plural);
      EXPECT_TRUE(plural && plural->type == Json::Type::kObject && plural->member("other"))
          << GetParam() << " " << kind << ": " << placeholder.plural << " is no plural phrase";
    }
  }
  EXPECT_TRUE(missing.empty()) << GetParam() << " has no sentence for "
                               << testing::PrintToString(missing);
  for (const std::string& key : section->keys) {
    EXPECT_TRUE(!isKindName(key) || std::find(kinds.begin(), kinds.end(), key) != kinds.end())
        << GetParam() << ": a sentence for " << key << ", which the page cannot show";
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogs, ProblemSentencesTest, testing::ValuesIn(catalogLanguages()),
                         [](const testing::TestParamInfo<std::string>& language) {
                           return language.param;
                         });

}  // namespace
}  // namespace trellin

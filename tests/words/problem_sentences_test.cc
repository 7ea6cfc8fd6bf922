// words.problem_sentences: every catalog (src/words/catalogs/*.json) has the
// page's sentence for every kind of problem the page can show (pageCanShow),
// in its "problem" section under the kind's name, and each sentence names
// only values every report of its kind gives (problem_values.h), and plural
// phrases the catalog has. A language whose translator has not yet given
// its sentences fails here by name; English, the source, is its own ctest
// (words.problem_sentences.en), which must always pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"
#include "checks/catalog_json.h"
#include "problem_values.h"

namespace trellin {
namespace {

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

class ProblemSentencesTest : public testing::TestWithParam<std::string> {};

TEST(ProblemSentencesTableTest, NamesTheKindsThePageCanShow) {
  std::vector<std::string_view> listed;
  for (const auto& [kind, values] : sentenceValues()) listed.push_back(kind);
  std::vector<std::string_view> kinds = pageKinds();
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(listed, kinds) << "tests/problem_values.h and pageCanShow differ";
}

TEST_P(ProblemSentencesTest, EveryKindThePageCanShowHasASentenceOfItsValues) {
  std::string error;
  const std::optional<Json> catalog = readCatalog(GetParam(), error);
  ASSERT_TRUE(catalog) << error;
  const Json* section = catalog->member("problem");
  ASSERT_TRUE(section && section->type == Json::Type::kObject) << GetParam() << ": no \"problem\"";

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

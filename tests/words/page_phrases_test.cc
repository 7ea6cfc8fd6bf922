// words.page_phrases: every catalog (src/words/catalogs/*.json) has the
// page's name of every file kind the dump reader can tell (fileKindName,
// as page.fileKind.<name>; an exercise file has a verdict of its own) and
// of every sport of kSports (as sport.<value>), so that the page never asks
// for a phrase a catalog lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/catalog_json.h"
#include "dump/file_kind.h"
#include "exercise/sport.h"

namespace trellin {
namespace {

// The ids of the phrases the page words file kinds and sports with.
std::vector<std::string> pagePhraseIds() {
  std::vector<std::string> ids;
  // kUnknown, the first, has no name; the kinds end where the names do.
  for (int kind = 1;; ++kind) {
    const std::string_view name = fileKindName(static_cast<FileKind>(kind));
    if (name.empty()) break;
    if (name != "exercise-file") ids.push_back("page.fileKind." + std::string(name));
  }
  for (const SportName& sport : kSports) ids.push_back("sport." + std::string(sport.name));
  return ids;
}

// The first kind, the last, and both ends of kSports are asked for.
TEST(PagePhrasesTableTest, NamesEveryFileKindAndSport) {
  const std::vector<std::string> ids = pagePhraseIds();
  for (const char* id : {"page.fileKind.pdf", "page.fileKind.7z", "page.fileKind.text",
                         "sport.running", "sport.other"}) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  }
  EXPECT_EQ(std::find(ids.begin(), ids.end(), "page.fileKind.exercise-file"), ids.end());
}

class PagePhrasesTest : public testing::TestWithParam<std::string> {};

TEST_P(PagePhrasesTest, EveryFileKindAndSportHasItsPhrase) {
  std::string error;
  const std::optional<Json> catalog = readCatalog(GetParam(), error);
  ASSERT_TRUE(catalog) << error;
  std::vector<std::string> missing;
  for (const std::string& id : pagePhraseIds()) {
    const Json* found = phrase(*catalog, id);
    if (found == nullptr || found->type != Json::Type::kString || found->text.empty()) {
      missing.push_back(id);
    }
  }
  EXPECT_TRUE(missing.empty()) << GetParam() << " has no phrase "
                               << testing::PrintToString(missing);
}

INSTANTIATE_TEST_SUITE_P(Catalogs, PagePhrasesTest, testing::ValuesIn(catalogLanguages()),
                         [](const testing::TestParamInfo<std::string>& language) {
                           return language.param;
                         });

}  // namespace
}  // namespace trellin

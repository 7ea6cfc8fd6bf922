// The repository's own documents, for the tests that hold them to the code.
// TRELLIN_SOURCE_DIR is the source tree's path, as the build gives it; Wine
// reaches it through its drive for the Unix root.
#ifndef TRELLIN_TESTS_REPOSITORY_FILES_H_
#define TRELLIN_TESTS_REPOSITORY_FILES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "test_support.h"

namespace trellin {

// The file at `relative` (such as "man/trellin-export.1") in the source
// tree; empty when it cannot be read.
inline std::string repositoryFile(const std::string& relative) {
  return readFile(pathFromUtf8(std::string(TRELLIN_SOURCE_DIR) + "/" + relative));
}

// A manual page with roff's "\-" written as "-", as it reads.
inline std::string manPageText(const std::string& relative) {
  std::string text = repositoryFile(relative);
  for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.erase(at, 1);
  return text;
}

// The section of a manual page under ".SH NAME", up to the next heading;
// empty when the page has none.
inline std::string manSection(const std::string& page, std::string_view name) {
  const std::string heading = ".SH " + std::string(name) + "\n";
  const std::size_t start = page.find(heading);
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n.SH ", start);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Where `word` first stands in `text` as a whole word, with no letter,
// digit or '-' just before or after it ("--verb" is not in "--verbose", nor
// "-h" in "--help"); npos when nowhere.
inline std::size_t mentionAt(std::string_view text, std::string_view word) {
  const auto partOfWord = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  };
  for (std::size_t at = 0; (at = text.find(word, at)) != std::string_view::npos; ++at) {
    const bool startsWord = at == 0 || !partOfWord(text[at - 1]);
    const std::size_t after = at + word.size();
    if (startsWord && (after == text.size() || !partOfWord(text[after]))) return at;
  }
  return std::string_view::npos;
}

inline bool mentions(std::string_view text, std::string_view word) {
  return mentionAt(text, word) != std::string_view::npos;
}

}  // namespace trellin

#endif  // TRELLIN_TESTS_REPOSITORY_FILES_H_

#include "formats/program_version.h"

#include <algorithm>

namespace trellin {

namespace {

// The leading number of `text` when it is at most 65535, else 0; `text`
// moves past it and the '.' after it.
int takeVersionPart(std::string_view& text) {
  const std::size_t dot = std::min(text.find('.'), text.size());
  const std::string_view digits = text.substr(0, dot);
  text.remove_prefix(std::min(text.size(), dot + 1));
  if (digits.empty() || digits.size() > 5) return 0;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= 65535 ? value : 0;
}

}  // namespace

VersionParts versionParts(std::string_view programVersion) {
  VersionParts parts;
  parts.major = takeVersionPart(programVersion);
  parts.minor = takeVersionPart(programVersion);
  return parts;
}

}  // namespace trellin

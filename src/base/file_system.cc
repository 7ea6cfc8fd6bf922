#include "base/file_system.h"

#include <algorithm>

namespace trellin {

Result<> readAtMost(ReadableFile& file, std::size_t maxBytes, std::string& out) {
  char block[64 * 1024];
  while (maxBytes > 0) {
    const Result<std::size_t> got = file.readSome(block, std::min(maxBytes, sizeof block));
    if (!got) return got.error();
    if (*got == 0) return Done{};
    out.append(block, *got);
    maxBytes -= *got;
  }
  return Done{};
}

PathParts splitPath(const std::string& path) {
  std::size_t base = path.size();
  while (base > 0 && !isPathSeparator(path[base - 1])) --base;
  if (base == 0) return {".", path};
  // The folder keeps its separator: "/", "C:\\" and "C:" each name a
  // folder only with it.
  return {path.substr(0, base), path.substr(base)};
}

}  // namespace trellin

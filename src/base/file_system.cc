#include "base/file_system.h"

#include <algorithm>
#include <cstring>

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

Result<> writeAll(WritableFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const Result<std::size_t> written = file.writeSome(bytes);
    if (!written) return written.error();
    bytes.remove_prefix(*written);
  }
  return Done{};
}

Result<> writeLines(WritableFile& file, std::string_view text) {
  while (!text.empty()) {
    const void* newline = std::memchr(text.data(), '\n', text.size());
    const std::size_t length =
        newline != nullptr
            ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1
            : text.size();
    // The usual case is one call; a short write goes the long way.
    const Result<std::size_t> written = file.writeSome(text.substr(0, length));
    if (!written) return written.error();
    if (*written != length) {
      if (Result<> rest = writeAll(file, text.substr(*written, length - *written)); !rest) {
        return rest;
      }
    }
    text.remove_prefix(length);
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

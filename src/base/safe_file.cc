#include "base/safe_file.h"

#include <cerrno>
#include <random>

#include "base/platform.h"
#include "base/text_forms.h"

namespace trellin {

namespace {

// Collisions need another run to have drawn the same 64 bits; a name taken
// this often means something else is wrong.
constexpr int kMaxCreateAttempts = 16;

std::string lastSystemError() { return systemErrorText(errno); }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool isTemporaryName(std::string_view name) {
  if (!name.ends_with(kTemporarySuffix)) return false;
  name.remove_suffix(kTemporarySuffix.size());
  const std::size_t marker = name.rfind(kTemporaryMarker);
  if (marker == std::string_view::npos) return false;
  const std::string_view tail = name.substr(marker + kTemporaryMarker.size());
  const std::size_t dash = tail.find('-');
  if (dash != 16 || tail.size() == dash + 1) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (i != dash && !(i < dash ? isHexDigit(tail[i]) : (tail[i] >= '0' && tail[i] <= '9'))) {
      return false;
    }
  }
  return true;
}

SafeFileWriter::SafeFileWriter() { drawRandomPart(); }

void SafeFileWriter::drawRandomPart() {
  std::random_device device;
  const std::uint64_t bits = (std::uint64_t{device()} << 32) ^ device();
  randomPart_.assign(16, '0');
  for (int i = 0; i < 16; ++i)
    randomPart_[static_cast<std::size_t>(i)] = kHexDigits[(bits >> (4 * i)) & 15];
}

std::string SafeFileWriter::nextTemporaryName(const std::string& path) const {
  std::string name = path;
  name.append(kTemporaryMarker).append(randomPart_).append("-");
  appendDecimal(name, static_cast<std::int64_t>(counter_));
  name.append(kTemporarySuffix);
  return name;
}

std::optional<std::string> SafeFileWriter::write(const std::string& path, std::string_view content,
                                                 WriteUnit unit) {
  switch (writeAccessTo(path)) {
    case WriteAccess::kAbsent:
    case WriteAccess::kWritable:
      break;
    case WriteAccess::kNotWritable:
      return "cannot be replaced (" + lastSystemError() + "); left unchanged";
    case WriteAccess::kMarkedReadOnly:
      return "is marked read-only; left unchanged";
  }

  RawFile file;
  std::string temporary;
  for (int attempt = 0;; ++attempt) {
    temporary = nextTemporaryName(path);
    ++counter_;
    if (file.createExclusive(temporary)) break;
    if (errno != EEXIST || attempt + 1 == kMaxCreateAttempts) {
      return "cannot be created (" + lastSystemError() + ")";
    }
    drawRandomPart();
  }

  // The reason is taken before anything else can change errno.
  const bool written = unit == WriteUnit::kLine ? file.writeLines(content) : file.write(content);
  std::string error = written ? std::string() : lastSystemError();
  const bool closed = file.close();
  if (written && !closed) error = lastSystemError();
  if (!written || !closed) {
    removeFile(temporary);
    return "cannot be written (" + error + ")";
  }
  if (!renameReplacing(temporary, path)) {
    error = lastSystemError();
    removeFile(temporary);
    return "cannot be put in place (" + error + ")";
  }
  return std::nullopt;
}

}  // namespace trellin

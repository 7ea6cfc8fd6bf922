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

// Where the last part of `path` begins.
std::size_t lastPartStart(std::string_view path) {
#ifdef _WIN32
  const std::size_t separator = path.find_last_of("/\\:");
#else
  const std::size_t separator = path.rfind('/');
#endif
  return separator == std::string_view::npos ? 0 : separator + 1;
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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

std::uint32_t createModeFrom(std::optional<std::uint32_t> sourcePermissions) {
  if (!sourcePermissions) return 0666;
  return 0600 | (*sourcePermissions & 066);
}

std::string temporaryNameFor(std::string_view path, std::string_view uniqueTail,
                             std::size_t nameLimit) {
  const std::size_t start = lastPartStart(path);
  std::size_t keep = path.size() - start;
  if (uniqueTail.size() < nameLimit && keep > nameLimit - uniqueTail.size()) {
    keep = nameLimit - uniqueTail.size();
    while (keep > 0 && isUtf8Continuation(path[start + keep])) --keep;
  }
  std::string name(path.substr(0, start + keep));
  name.append(uniqueTail);
  return name;
}

SafeFileWriter::SafeFileWriter(WriterSettings settings) : settings_(settings) { drawRandomPart(); }

void SafeFileWriter::drawRandomPart() {
  std::random_device device;
  const std::uint64_t bits = (std::uint64_t{device()} << 32) ^ device();
  static constexpr char kHex[] = "0123456789abcdef";
  randomPart_.assign(16, '0');
  for (int i = 0; i < 16; ++i)
    randomPart_[static_cast<std::size_t>(i)] = kHex[(bits >> (4 * i)) & 15];
}

std::string SafeFileWriter::nextTemporaryName(const std::string& path) const {
  std::string tail(kTemporaryMarker);
  tail.append(randomPart_).append("-");
  appendDecimal(tail, static_cast<std::int64_t>(counter_));
  tail.append(kTemporarySuffix);
  return temporaryNameFor(path, tail, nameLimit_);
}

std::size_t SafeFileWriter::nameLimitFor(const std::string& path) {
  const std::string folder = path.substr(0, lastPartStart(path));
  if (!nameLimitKnown_ || folder != nameLimitFolder_) {
    nameLimit_ = nameLimitIn(folder).value_or(kUsualNameLimit);
    nameLimitFolder_ = folder;
    nameLimitKnown_ = true;
  }
  return nameLimit_;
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
  nameLimitFor(path);
  bool shortened = false;
  for (int attempt = 0;; ++attempt) {
    temporary = nextTemporaryName(path);
    ++counter_;
    if (file.createExclusive(temporary, settings_.createMode)) break;
    // A limit the system did not tell: no longer than the final name, the
    // temporary name fits wherever that does.
    const std::size_t finalLength = path.size() - lastPartStart(path);
    if (errno == ENAMETOOLONG && !shortened && finalLength < nameLimit_) {
      nameLimit_ = finalLength;
      shortened = true;
      continue;
    }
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

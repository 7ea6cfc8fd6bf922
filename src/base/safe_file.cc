#include "base/safe_file.h"

#include <random>

#include "base/text_forms.h"

namespace trellin {

namespace {

// Collisions need another run to have drawn the same 64 bits; a name taken
// this often means something else is wrong.
constexpr int kMaxCreateAttempts = 16;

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

SafeFileWriter::SafeFileWriter(FileSystem& files, FileMode newFileMode)
    : files_(files), newFileMode_(newFileMode) {}

void SafeFileWriter::drawRandomPart() {
  std::random_device device;
  const std::uint64_t bits = (std::uint64_t{device()} << 32) ^ device();
  randomPart_.assign(16, '0');
  for (int i = 0; i < 16; ++i)
    randomPart_[static_cast<std::size_t>(i)] = kHexDigits[(bits >> (4 * i)) & 15];
}

std::string SafeFileWriter::nextTemporaryName(const std::string& name) {
  if (randomPart_.empty()) drawRandomPart();
  std::string temporary = name;
  temporary.append(kTemporaryMarker).append(randomPart_).append("-");
  appendDecimal(temporary, static_cast<std::int64_t>(counter_));
  temporary.append(kTemporarySuffix);
  return temporary;
}

Result<> SafeFileWriter::write(const Directory& folder, const std::string& name,
                               std::string_view content, WriteUnit unit) {
  if (Result<> replaceable = files_.checkReplaceable(folder, name); !replaceable) {
    return replaceable;
  }

  std::unique_ptr<WritableFile> file;
  std::string temporary;
  for (int attempt = 0;; ++attempt) {
    temporary = nextTemporaryName(name);
    ++counter_;
    Result<std::unique_ptr<WritableFile>> created =
        files_.createExclusive(folder, temporary, newFileMode_);
    if (created) {
      file = std::move(*created);
      break;
    }
    if (created.error().kind != FileErrorKind::kExists || attempt + 1 == kMaxCreateAttempts) {
      return created.error();
    }
    drawRandomPart();
  }

  Result<> written = unit == WriteUnit::kLine ? file->writeLines(content) : file->writeAll(content);
  const Result<> closed = file->close();
  if (written && !closed) written = closed;
  if (!written) {
    static_cast<void>(files_.removeFile(folder, temporary));
    FileError error = written.error();
    error.name = name;  // the file keeps no name of its own
    return error;
  }
  if (Result<> renamed = files_.renameReplacing(folder, temporary, name); !renamed) {
    static_cast<void>(files_.removeFile(folder, temporary));
    return renamed;
  }
  return Done{};
}

Result<> SafeFileWriter::writeAtPath(const std::string& path, std::string_view content,
                                     WriteUnit unit) {
  const PathParts parts = splitPath(path);
  Result<std::unique_ptr<Directory>> folder = files_.openDirectory(parts.folder);
  if (!folder) {
    FileError error = folder.error();
    error.operation = "created";
    error.kind = FileErrorKind::kOther;
    error.name = path;
    return error;
  }
  return write(**folder, parts.name, content, unit);
}

}  // namespace trellin

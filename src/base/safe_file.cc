/*
 * Each write goes through a temporary file beside the final name: check that the target may be
 * replaced, create the temporary exclusively, fill and close it, then rename it into place. The
 * writer's state links these steps. nameLimitOf sets the limit that nextTemporaryName shortens to,
 * and the random part and counter make up the unique tail. writeAtPath opens the folder itself and
 * hands over to write, keeping the cached folder address from outliving that folder.
 */
#include "base/safe_file.h"

#include <random>

#include "base/text_forms.h"
#include "base/unicode.h"

namespace trellin {

namespace {

// Collisions need another run to have drawn the same 64 bits; a name taken
// this often means something else is wrong.
constexpr int kMaxCreateAttempts = 16;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Where the last part of `path` begins.
std::size_t lastPartStart(std::string_view path) {
  // A path that ends in a separator has an empty last part; one without a separator starts at 0.
  std::size_t start = path.size();
  while (start > 0 && !isPathSeparator(path[start - 1])) --start;
  return start;
}

}  // namespace

bool isTemporaryName(std::string_view name) {
  if (!name.ends_with(kTemporarySuffix)) return false;
  name.remove_suffix(kTemporarySuffix.size());
  // The last marker counts, so a final name that itself contains the marker is still recognised.
  const std::size_t marker = name.rfind(kTemporaryMarker);
  if (marker == std::string_view::npos) return false;
  const std::string_view tail = name.substr(marker + kTemporaryMarker.size());
  const std::size_t dash = tail.find('-');
  // A missing dash gives npos, which fails this test too; the second half refuses an empty
  // counter.
  if (dash != 16 || tail.size() == dash + 1) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (i != dash && !(i < dash ? isHexDigit(tail[i]) : (tail[i] >= '0' && tail[i] <= '9'))) {
      return false;
    }
  }
  return true;
}

FileMode newFileModeFrom(std::optional<FileMode> sourceMode) {
  if (!sourceMode) return kNewFileMode;
  // For example 0755 gives 0644 and 0400 gives 0600: execute bits are dropped and the owner's pair
  // is added.
  return 0600 | (*sourceMode & 066);
}

std::string temporaryNameFor(std::string_view path, std::string_view uniqueTail,
                             std::size_t nameLimit) {
  const std::size_t start = lastPartStart(path);
  std::size_t keep = path.size() - start;
  // The first test keeps the unsigned subtraction from wrapping. With a limit of 255 and a tail of
  // 31 bytes, 224 remain; the loop then steps back while the first byte cut off continues a
  // character.
  if (uniqueTail.size() < nameLimit && keep > nameLimit - uniqueTail.size()) {
    keep = nameLimit - uniqueTail.size();
    while (keep > 0 && isUtf8Continuation(path[start + keep])) --keep;
  }
  std::string name(path.substr(0, start + keep));
  name.append(uniqueTail);
  return name;
}

SafeFileWriter::SafeFileWriter(FileSystem& files) : files_(files) {}

void SafeFileWriter::drawRandomPart() {
  std::random_device device;
  const std::uint64_t bits = (std::uint64_t{device()} << 32) ^ device();
  randomPart_.assign(16, '0');
  for (int i = 0; i < 16; ++i)
    randomPart_[static_cast<std::size_t>(i)] = kHexDigits[(bits >> (4 * i)) & 15];
}

// Does not advance the counter, so repeated calls give the same name until write() moves on.
std::string SafeFileWriter::nextTemporaryName(const std::string& name) {
  if (randomPart_.empty()) drawRandomPart();
  std::string tail(kTemporaryMarker);
  tail.append(randomPart_).append("-");
  appendDecimal(tail, static_cast<std::int64_t>(counter_));
  tail.append(kTemporarySuffix);
  return temporaryNameFor(name, tail, nameLimit_);
}

std::size_t SafeFileWriter::nameLimitOf(const Directory& folder) {
  if (&folder != nameLimitFolder_) {
    const Result<std::size_t> limit = files_.nameLimit(folder);
    // The fallback is cached like a real answer, so a folder that tells no limit is not asked
    // again in a row.
    nameLimit_ = limit ? *limit : kUsualNameLimit;
    nameLimitFolder_ = &folder;
  }
  return nameLimit_;
}

Result<> SafeFileWriter::write(const Directory& folder, const std::string& name,
                               std::string_view content, WriteUnit unit, FileMode newFileMode) {
  if (Result<> replaceable = files_.checkReplaceable(folder, name); !replaceable) {
    return replaceable;
  }

  std::unique_ptr<WritableFile> file;
  std::string temporary;
  // Called for its effect on nameLimit_, which nextTemporaryName reads.
  nameLimitOf(folder);
  bool shortened = false;
  for (int attempt = 0;; ++attempt) {
    temporary = nextTemporaryName(name);
    // Advanced before the create is tried, so a failed attempt uses up its number as well.
    ++counter_;
    Result<std::unique_ptr<WritableFile>> created =
        files_.createExclusive(folder, temporary, newFileMode);
    if (created) {
      file = std::move(*created);
      break;
    }
    // A limit the system did not tell: no longer than the final name, the
    // temporary name fits wherever that does.
    const std::size_t finalLength = name.size() - lastPartStart(name);
    if (created.error().kind == FileErrorKind::kNameTooLong && !shortened &&
        finalLength < nameLimit_) {
      // The lower limit stays for later writes to the same folder, which then start with the
      // shorter name.
      nameLimit_ = finalLength;
      shortened = true;
      continue;
    }
    if (created.error().kind != FileErrorKind::kExists || attempt + 1 == kMaxCreateAttempts) {
      return created.error();
    }
    drawRandomPart();
  }

  Result<> written = unit == WriteUnit::kLine ? file->writeLines(content) : file->writeAll(content);
  const Result<> closed = file->close();
  // The file is closed even after a failed write, but the first failure is the one reported. A
  // close can be the first to report lost data, so the rename waits for it.
  if (written && !closed) written = closed;
  if (!written) {
    // The result of the removal is dropped so that the caller hears of the original failure.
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
                                     WriteUnit unit, FileMode newFileMode) {
  const PathParts parts = splitPath(path);
  Result<std::unique_ptr<Directory>> folder = files_.openDirectory(parts.folder);
  if (!folder) {
    FileError error = folder.error();
    error.operation = "created";
    // The kind is reset because it described the folder, not the file the caller named.
    error.kind = FileErrorKind::kOther;
    error.name = path;
    return error;
  }
  // A folder opened anew may stand where a freed one stood.
  nameLimitFolder_ = nullptr;
  Result<> written = write(**folder, parts.name, content, unit, newFileMode);
  nameLimitFolder_ = nullptr;
  return written;
}

}  // namespace trellin

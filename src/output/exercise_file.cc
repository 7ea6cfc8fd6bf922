#include "output/exercise_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "run/platform.h"

namespace trellin {

namespace {

namespace fs = std::filesystem;

std::string lastSystemError() { return std::generic_category().message(errno); }

// A file its owner marked read-only is kept even from a user the system
// would let write it (root, say); one the system would not let this user
// write is kept too, since the rename would replace it all the same.
bool isReadOnlyFile(const std::string& fileName) {
  std::error_code ec;
  const fs::file_status status = fs::status(fileName, ec);
  if (ec || !fs::is_regular_file(status)) return false;
  return (status.permissions() & fs::perms::owner_write) == fs::perms::none || !mayWrite(fileName);
}

// Whatever stands at the temporary name is left from an earlier run, since
// the name is the writer's own. Opened as it is, a FIFO would hold the run
// and a link would have the text written into the file it points at, so it
// goes first; a directory is not the writer's to remove, and makes the
// create fail instead.
void clearTemporaryName(const std::string& temporary) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(temporary, ec);
  if (ec || !fs::exists(status) || fs::is_directory(status)) return;
  fs::remove(temporary, ec);
}

// One write per line: each completed line reaches the file system before
// the next one is begun. Straight through the system, since even the
// leanest standard-library stream costs more per line than the write itself.
bool writeLines(RawFile& file, std::string_view content) {
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    const std::size_t length = end == std::string_view::npos ? content.size() : end + 1;
    if (!file.write(content.substr(0, length))) return false;
    content.remove_prefix(length);
  }
  return true;
}

}  // namespace

std::string temporaryNameFor(const std::string& fileName) { return fileName + ".tmp"; }

std::optional<std::string> writeExerciseFile(const std::string& fileName,
                                             std::string_view content) {
  // Refused as the system would refuse to open it for writing.
  if (isReadOnlyFile(fileName)) return "is read-only; left unchanged";

  const std::string temporary = temporaryNameFor(fileName);
  std::error_code ignored;
  clearTemporaryName(temporary);
  RawFile file;
  if (!file.create(temporary)) return "cannot be created (" + lastSystemError() + ")";

  // The reason is taken before anything else can change errno.
  const bool written = writeLines(file, content);
  std::string error = written ? std::string() : lastSystemError();
  const bool closed = file.close();
  if (written && !closed) error = lastSystemError();
  if (!written || !closed) {
    fs::remove(temporary, ignored);
    return "could not be written (" + error + ")";
  }

  // std::filesystem::rename replaces an existing file on every system; C's
  // rename does not on Windows, so it would fail every run but the first.
  std::error_code renameError;
  fs::rename(temporary, fileName, renameError);
  if (renameError) {
    fs::remove(temporary, ignored);
    return "could not be put in place (" + renameError.message() + ")";
  }
  return std::nullopt;
}

}  // namespace trellin

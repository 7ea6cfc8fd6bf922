#include "output/exercise_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace trellin {

namespace {

namespace fs = std::filesystem;

std::string lastSystemError() { return std::generic_category().message(errno); }

bool isReadOnlyFile(const std::string& fileName) {
  std::error_code ec;
  const fs::file_status status = fs::status(fileName, ec);
  if (ec || !fs::is_regular_file(status)) return false;
  return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// One write per line: each completed line reaches the file system before
// the next one is begun.
bool writeLines(std::ofstream& file, std::string_view content) {
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    const std::size_t length = end == std::string_view::npos ? content.size() : end + 1;
    file.write(content.data(), static_cast<std::streamsize>(length));
    file.flush();
    if (!file) return false;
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
  std::ofstream file(temporary, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!file.is_open()) return "cannot be created (" + lastSystemError() + ")";

  const bool written = writeLines(file, content);
  const std::string writeError = written ? "" : lastSystemError();
  file.close();
  if (!written || file.fail()) {
    fs::remove(temporary, ignored);
    return "could not be written (" + (written ? lastSystemError() : writeError) + ")";
  }

  std::error_code renameError;
  fs::rename(temporary, fileName, renameError);
  if (renameError) {
    fs::remove(temporary, ignored);
    return "could not be put in place (" + renameError.message() + ")";
  }
  return std::nullopt;
}

}  // namespace trellin

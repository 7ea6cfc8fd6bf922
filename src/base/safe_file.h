// Puts a file in place so that its name never holds a partial file: the
// name holds either what it held before or all of the new text. Shared by
// both programs, so that they write alike and can run side by side.
#ifndef TRELLIN_BASE_SAFE_FILE_H_
#define TRELLIN_BASE_SAFE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/result.h"

namespace trellin {

// How the text reaches the system: one write per line (the exercise files'
// rule: each completed line is handed over before the next is begun), or
// all of it in as few writes as the system takes.
enum class WriteUnit { kLine, kWhole };

// The pattern of the temporary names, for the README and for tests:
// "NAME.trellin-" 16 hexadecimal digits "-" a counter ".tmp".
inline constexpr std::string_view kTemporaryMarker = ".trellin-";
inline constexpr std::string_view kTemporarySuffix = ".tmp";

// Whether `name` (a bare name, no directory) is one of the temporary files.
bool isTemporaryName(std::string_view name);

// The temporary name for `path`: its folder, then its last part shortened
// from the end to as many bytes as keep the whole last part within
// `nameLimit` bytes once `uniqueTail` (".trellin-RANDOM-COUNTER.tmp") is
// added, cut only between UTF-8 characters. The tail is never shortened; a
// limit it alone exceeds leaves the last part whole (the system will say).
std::string temporaryNameFor(std::string_view path, std::string_view uniqueTail,
                             std::size_t nameLimit);

// The mode for a file made from a source with `sourceMode`: no more
// readable than the source, and always readable and writable by its owner,
// so that the next run can replace it: 0600 plus the source's group and
// others read and write bits. Without a source (nullopt), kNewFileMode.
FileMode newFileModeFrom(std::optional<FileMode> sourceMode);

class SafeFileWriter {
 public:
  // Writes through `files`, which must outlive the writer. Makes no call
  // yet: the random part of the temporary names is drawn by the first write.
  explicit SafeFileWriter(FileSystem& files = systemFileSystem());

  // Writes `content` to a temporary file of its own beside `name` in
  // `folder`, created exclusively under a name no other run can predict or
  // share, then renames it onto `name`, replacing an earlier file wholly (a
  // link there is replaced, not written through). A file at `name` that
  // this user may not write, or that its owner marked read-only, is left
  // alone (kNotWritable, kMarkedReadOnly). Nothing that already stands at
  // any name is opened for writing. On failure the temporary file is
  // removed and the old file at `name`, if any, is unchanged; the error's
  // operation is "created", "written" or "put in place". The new file asks
  // for `newFileMode` (less the umask). The temporary name is kept within
  // the folder's name limit (asked once per folder in a row, a folder being
  // known by its address); if the system still finds it too long, it is
  // tried once more no longer than `name`, which fits wherever `name` does.
  Result<> write(const Directory& folder, const std::string& name, std::string_view content,
                 WriteUnit unit, FileMode newFileMode = kNewFileMode);

  // write() in the folder of `path`, opened for this one write; a folder
  // that cannot be opened is a failure to create the file.
  Result<> writeAtPath(const std::string& path, std::string_view content, WriteUnit unit,
                       FileMode newFileMode = kNewFileMode);

  // The temporary name the next write of `name` would try first (tests).
  std::string nextTemporaryName(const std::string& name);

 private:
  void drawRandomPart();
  // The name limit of `folder`, asked when it is not the last one asked.
  std::size_t nameLimitOf(const Directory& folder);

  FileSystem& files_;
  std::string randomPart_;  // 16 hexadecimal digits, once drawn
  std::uint64_t counter_ = 0;
  // Where the system names no limit, and the limit for the next name.
  static constexpr std::size_t kUsualNameLimit = 255;
  std::size_t nameLimit_ = kUsualNameLimit;
  const Directory* nameLimitFolder_ = nullptr;
};

}  // namespace trellin

#endif  // TRELLIN_BASE_SAFE_FILE_H_

// Every operation the two programs make on files, behind one interface, so
// that tests can stand an in-memory file system with injected faults in for
// the real one. Operations take an open directory and a name in it, not a
// path: a file is created, renamed and removed relative to the directory
// that was opened, whatever happens to the folder's name meanwhile, and a
// link at the name is never followed by a create. The real implementations
// live in platform_posix.cc and platform_win32.cc, one chosen by the build.
// Every failure is a FileError with the operation, the name and the
// system's reason.
#ifndef TRELLIN_BASE_FILE_SYSTEM_H_
#define TRELLIN_BASE_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace trellin {

// What makes a file itself, whatever names it has: device and file number on
// POSIX, volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Permission bits asked for a new file; the system takes the umask off them
// (ignored on Windows but for the owner's write bit).
using FileMode = std::uint32_t;
inline constexpr FileMode kNewFileMode = 0666;

// An open directory of one FileSystem; only that one may be handed it.
class Directory {
 public:
  virtual ~Directory() = default;
};

// A file open for reading raw bytes. Its identity is taken from the open
// handle: it is the file read, whatever happens to its name afterwards.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to `size` bytes into `to` in one call: how many, 0 at the end.
  virtual Result<std::size_t> readSome(char* to, std::size_t size) = 0;
  // Moves to `offset` from the start, the current offset or the end: the
  // new offset.
  enum class SeekFrom { kStart, kCurrent, kEnd };
  virtual Result<std::int64_t> seek(std::int64_t offset, SeekFrom from) = 0;
  virtual Result<FileIdentity> identity() const = 0;
  // The open file's permission bits (0644), taken from the handle; a
  // failure on Windows, where files have none.
  virtual Result<FileMode> mode() const = 0;
};

// Appends the file's bytes from here to `out`, `maxBytes` at most, a block
// per call. What was read before a failure stays in `out`.
Result<> readAtMost(ReadableFile& file, std::size_t maxBytes, std::string& out);

// A file open for writing, straight through to the system: no buffer. Its
// errors name no file (it keeps no name, so that opening one costs no
// copy); the caller knows which it opened.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // All of `bytes`: one call, unless the system takes fewer.
  virtual Result<> writeAll(std::string_view bytes) = 0;
  // `text` one line at a time, each line (up to and with its '\n', or the
  // unended rest) handed to the system before the next is begun.
  virtual Result<> writeLines(std::string_view text) = 0;
  // Closes the file; a failure here can be the write's (NFS, quotas).
  virtual Result<> close() = 0;
};

// The loops behind WritableFile's writes, the same for every
// implementation. `writeSome(data, size)` is one call to the system: how
// many bytes it took, at least 1, or a negative number when it failed (the
// implementation then says why). A line costs one call to `writeSome`, and
// no result is made for it, since an exercise file has hundreds.
template <typename WriteSome>
bool writeAllWith(WriteSome& writeSome, const char* data, std::size_t size) {
  while (size > 0) {
    const auto written = writeSome(data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

template <typename WriteSome>
bool writeLinesWith(WriteSome& writeSome, std::string_view text) {
  const char* next = text.data();
  const char* const end = next + text.size();
  while (next != end) {
    const void* newline = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
    const char* stop = newline != nullptr ? static_cast<const char*>(newline) + 1 : end;
    const auto size = static_cast<std::size_t>(stop - next);
    // The usual case is one call; a short write or a failure goes the
    // long way.
    const auto written = writeSome(next, size);
    if (static_cast<std::size_t>(written) != size) [[unlikely]] {
      if (written <= 0 ||
          !writeAllWith(writeSome, next + written, size - static_cast<std::size_t>(written))) {
        return false;
      }
    }
    next = stop;
  }
  return true;
}

// One name in a directory, and whether it leads to a directory (links
// followed; false when that cannot be told).
struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The working directory as it is at each call; costs no system call.
  virtual Directory& workingDirectory() = 0;
  // Opens the directory at `path` (relative to the working directory) and
  // holds it: what is done in it stays there when its name moves.
  virtual Result<std::unique_ptr<Directory>> openDirectory(const std::string& path) = 0;
  // The identity of an open directory.
  virtual Result<FileIdentity> identity(const Directory& directory) = 0;
  // The names in the directory at `path`, in no set order, without "." and
  // "..". On Windows a name the narrow character set cannot spell is left
  // out, since it could not be opened either.
  virtual Result<std::vector<DirectoryEntry>> listDirectory(const std::string& path) = 0;
  // The longest name, in bytes, that a file in `directory` may have, as the
  // system says for it; a failure when it names none. On Windows 255, the
  // limit of a name's UTF-16 units, which no name of as many bytes exceeds.
  virtual Result<std::size_t> nameLimit(const Directory& directory) = 0;

  // `path` in the form the file system compares names in, only for
  // comparing: absolute, its folder with links and ".." resolved (a folder
  // reached two ways is one folder), the last part as written (a link there
  // is replaced, not followed); on Windows with '/' as '\\' and upper-cased
  // as NTFS does (in UTF-16, so not only ASCII letters), in UTF-8.
  virtual std::string comparableName(const std::string& path) = 0;

  // Opens `name` for reading. Only a regular file is opened: a FIFO would
  // hold the run until a writer came (it is opened without waiting, then
  // refused), and no device or socket has an end to count from. Failures:
  // kIsDirectory, kNotRegularFile, or another kind with the reason.
  virtual Result<std::unique_ptr<ReadableFile>> openForReading(const Directory& directory,
                                                               const std::string& name) = 0;

  // The identity of the file at `name`, following links.
  virtual Result<FileIdentity> identify(const Directory& directory, const std::string& name) = 0;

  // Whether whatever stands at `name` may be replaced by this process: done
  // when nothing stands there or it may; kNotWritable (with the reason) for
  // a file the system would not let this user write; kMarkedReadOnly for a
  // file whose owner marked it read-only, which even a user the system lets
  // write anything (root) leaves alone.
  virtual Result<> checkReplaceable(const Directory& directory, const std::string& name) = 0;

  // Creates `name` for writing, only if nothing stands there (no file, link,
  // FIFO or directory: a link is never followed), with `mode` less the
  // umask. kExists when the name was taken, kNameTooLong when the name is
  // longer than the directory allows.
  virtual Result<std::unique_ptr<WritableFile>> createExclusive(const Directory& directory,
                                                                const std::string& name,
                                                                FileMode mode) = 0;

  // Moves `from` onto `to` in the same directory, replacing a file there in
  // one step: `to` names the old file or the new one, never neither.
  virtual Result<> renameReplacing(const Directory& directory, const std::string& from,
                                   const std::string& to) = 0;

  // Removes the file `name` (only ever one this process created).
  virtual Result<> removeFile(const Directory& directory, const std::string& name) = 0;
};

// The system's own file system, for the programs' whole run.
FileSystem& systemFileSystem();

// Whether `c` ends a folder in a path on this system ('/'; '\\', '/' and ':'
// on Windows).
bool isPathSeparator(char c);

// Splits `path` into its folder, separator kept ("dir/"; "." when it has
// none), and its last component ("" when the path ends in a separator).
struct PathParts {
  std::string folder;
  std::string name;
};
PathParts splitPath(const std::string& path);

}  // namespace trellin

#endif  // TRELLIN_BASE_FILE_SYSTEM_H_

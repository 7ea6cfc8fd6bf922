// The Windows side of the platform boundary: the file system through the C
// runtime and Win32 calls, and the standard streams. A directory is held as
// its path, and names in it are joined to that path.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/file_system.h"
#include "base/platform.h"

namespace trellin {

namespace {

std::string errorText(int error) { return std::generic_category().message(error); }

FileError failure(const char* operation, const std::string& name, int error,
                  FileErrorKind kind = FileErrorKind::kOther) {
  if (kind == FileErrorKind::kOther) {
    if (error == EEXIST) kind = FileErrorKind::kExists;
    if (error == ENOENT) kind = FileErrorKind::kNotFound;
  }
  return FileError{kind, operation, name, errorText(error)};
}

FileError lastFailure(const char* operation, const std::string& name) {
  return failure(operation, name, errno);
}

// The errno value closest to a Windows error, for the calls that report
// only the latter; the texts then read as they do on POSIX.
int errnoFor(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    default:
      return EIO;
  }
}

FileError lastWindowsFailure(const char* operation, const std::string& name) {
  return failure(operation, name, errnoFor(GetLastError()));
}

int whenceOf(ReadableFile::SeekFrom from) {
  switch (from) {
    case ReadableFile::SeekFrom::kStart:
      return SEEK_SET;
    case ReadableFile::SeekFrom::kCurrent:
      return SEEK_CUR;
    case ReadableFile::SeekFrom::kEnd:
      break;
  }
  return SEEK_END;
}

bool hasNul(const std::string& name) { return name.find('\0') != std::string::npos; }

Result<FileIdentity> identityOfHandle(HANDLE handle, const std::string& name) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return lastWindowsFailure("opened", name);
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// The identity of whatever stands at `path`, directories included.
Result<FileIdentity> identifyPath(const std::string& path, const std::string& name) {
  // Backup semantics open directories too; no access is asked for.
  const HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastWindowsFailure("opened", name);
  Result<FileIdentity> identity = identityOfHandle(handle, name);
  CloseHandle(handle);
  return identity;
}

// GetFileAttributes, unlike the C runtime's stat, takes a folder with its
// separator at the end ("out/").
bool isDirectoryPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

class WindowsDirectory : public Directory {
 public:
  // `prefix`: "" for the working directory, else the path with a separator.
  explicit WindowsDirectory(std::string prefix) : prefix_(std::move(prefix)) {}
  std::string pathOf(const std::string& name) const { return prefix_ + name; }
  std::string path() const { return prefix_.empty() ? std::string(".") : prefix_; }

 private:
  std::string prefix_;
};

const WindowsDirectory& windows(const Directory& directory) {
  return static_cast<const WindowsDirectory&>(directory);
}

class WindowsReadableFile : public ReadableFile {
 public:
  WindowsReadableFile(int handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  ~WindowsReadableFile() override { _close(handle_); }
  WindowsReadableFile(const WindowsReadableFile&) = delete;
  WindowsReadableFile& operator=(const WindowsReadableFile&) = delete;

  Result<std::size_t> readSome(char* to, std::size_t size) override {
    const int got =
        _read(handle_, to, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
    if (got < 0) return lastFailure("read", name_);
    return static_cast<std::size_t>(got);
  }
  Result<std::int64_t> seek(std::int64_t offset, SeekFrom from) override {
    const std::int64_t at = _lseeki64(handle_, offset, whenceOf(from));
    if (at < 0) return lastFailure("read", name_);
    return at;
  }
  Result<FileIdentity> identity() const override {
    return identityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(handle_)), name_);
  }

 private:
  int handle_;
  std::string name_;
};

class WindowsWritableFile : public WritableFile {
 public:
  WindowsWritableFile(int handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  ~WindowsWritableFile() override { static_cast<void>(close()); }
  WindowsWritableFile(const WindowsWritableFile&) = delete;
  WindowsWritableFile& operator=(const WindowsWritableFile&) = delete;

  Result<> writeAll(std::string_view bytes) override {
    if (!writeAllWith(writeSome_, bytes.data(), bytes.size())) return lastFailure("written", name_);
    return Done{};
  }
  Result<> writeLines(std::string_view text) override {
    if (!writeLinesWith(writeSome_, text)) return lastFailure("written", name_);
    return Done{};
  }
  Result<> close() override {
    if (handle_ < 0) return Done{};
    const int closed = _close(handle_);
    handle_ = -1;
    if (closed != 0) return lastFailure("written", name_);
    return Done{};
  }

 private:
  int handle_;
  std::string name_;
  // One write call; a system that takes nothing would never let the loop
  // end, so that is a full disk. _write takes an unsigned count; lines are
  // far shorter than a chunk.
  struct WriteSome {
    int& handle;
    int operator()(const char* data, std::size_t size) const {
      const int written =
          _write(handle, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
      if (written == 0) errno = ENOSPC;
      return written;
    }
  } writeSome_{handle_};
};

class WindowsFileSystem : public FileSystem {
 public:
  Directory& workingDirectory() override { return working_; }

  Result<std::unique_ptr<Directory>> openDirectory(const std::string& path) override {
    if (hasNul(path)) return failure("opened", path, EINVAL);
    if (!isDirectoryPath(path)) return failure("opened", path, ENOENT);
    std::string prefix = path;
    if (!isPathSeparator(prefix.back())) prefix += '\\';
    return std::unique_ptr<Directory>(std::make_unique<WindowsDirectory>(prefix));
  }

  Result<FileIdentity> identity(const Directory& directory) override {
    return identifyPath(windows(directory).path(), windows(directory).path());
  }

  Result<std::unique_ptr<ReadableFile>> openForReading(const Directory& directory,
                                                       const std::string& name) override {
    if (hasNul(name)) return failure("opened", name, EINVAL);
    const std::string path = windows(directory).pathOf(name);
    const int handle = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (handle < 0) {
      // Windows refuses to open a directory at all; say what it is.
      const int error = errno;
      if (isDirectoryPath(path)) return failure("opened", name, error, FileErrorKind::kIsDirectory);
      return failure("opened", name, error);
    }
    auto file = std::make_unique<WindowsReadableFile>(handle, name);
    struct _stat64 status;
    if (_fstat64(handle, &status) != 0) return lastFailure("opened", name);
    const auto type = status.st_mode & _S_IFMT;
    if (type == _S_IFREG) return std::unique_ptr<ReadableFile>(std::move(file));
    return FileError{
        type == _S_IFDIR ? FileErrorKind::kIsDirectory : FileErrorKind::kNotRegularFile, "opened",
        name, ""};
  }

  Result<FileIdentity> identify(const Directory& directory, const std::string& name) override {
    if (hasNul(name)) return failure("opened", name, EINVAL);
    return identifyPath(windows(directory).pathOf(name), name);
  }

  Result<> checkReplaceable(const Directory& directory, const std::string& name) override {
    if (hasNul(name)) return failure("replaced", name, EINVAL, FileErrorKind::kNotWritable);
    if (_access(windows(directory).pathOf(name).c_str(), 2) != 0) {
      if (errno == ENOENT) return Done{};
      return failure("replaced", name, errno, FileErrorKind::kNotWritable);
    }
    return Done{};
  }

  Result<std::unique_ptr<WritableFile>> createExclusive(const Directory& directory,
                                                        const std::string& name,
                                                        FileMode mode) override {
    if (hasNul(name)) return failure("created", name, EINVAL);
    // _O_EXCL fails on any name that exists; Windows follows no link here.
    const int permissions = (mode & 0200) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
    const int handle =
        _open(windows(directory).pathOf(name).c_str(),
              _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, permissions);
    if (handle < 0) return lastFailure("created", name);
    return std::unique_ptr<WritableFile>(std::make_unique<WindowsWritableFile>(handle, name));
  }

  Result<> renameReplacing(const Directory& directory, const std::string& from,
                           const std::string& to) override {
    if (hasNul(from) || hasNul(to)) return failure("put in place", to, EINVAL);
    const std::string source = windows(directory).pathOf(from);
    const std::string target = windows(directory).pathOf(to);
    // C's rename refuses an existing target on Windows. Another run
    // replacing the same name at the same moment holds it for an instant,
    // so a refusal is tried again a few times before it counts; a file some
    // program keeps open stays refused.
    for (int attempt = 0;; ++attempt) {
      if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return Done{};
      const DWORD error = GetLastError();
      const bool busy = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
      if (!busy || attempt == 20) return failure("put in place", to, errnoFor(error));
      Sleep(5);
    }
  }

  Result<> removeFile(const Directory& directory, const std::string& name) override {
    if (hasNul(name)) return failure("removed", name, EINVAL);
    if (_unlink(windows(directory).pathOf(name).c_str()) != 0) return lastFailure("removed", name);
    return Done{};
  }

 private:
  WindowsDirectory working_{""};
};

}  // namespace

FileSystem& systemFileSystem() {
  static WindowsFileSystem files;
  return files;
}

bool isPathSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

void prepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::string lastSystemErrorText() { return errorText(errno != 0 ? errno : EIO); }

}  // namespace trellin

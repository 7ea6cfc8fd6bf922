// The POSIX side of the platform boundary: the file system through the
// *at calls on open directories, and the standard streams.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/file_system.h"
#include "base/platform.h"

namespace trellin {

namespace {

std::string errorText(int error) { return std::generic_category().message(error); }

// A kind the caller passes outright is kept; only the default kOther is refined from errno. ENOENT
// with no kind becomes kNotFound, while checkReplaceable() passes kNotWritable and keeps it
// whatever the error was. Other errors stay kOther and are told apart by their text alone.
FileError failure(const char* operation, const std::string& name, int error,
                  FileErrorKind kind = FileErrorKind::kOther) {
  if (kind == FileErrorKind::kOther) {
    if (error == EEXIST) kind = FileErrorKind::kExists;
    if (error == ENOENT) kind = FileErrorKind::kNotFound;
    if (error == ENAMETOOLONG) kind = FileErrorKind::kNameTooLong;
  }
  return FileError{kind, operation, name, errorText(error)};
}

// The last call's errno, taken before anything else can change it.
FileError lastFailure(const char* operation, const std::string& name) {
  return failure(operation, name, errno);
}

// The system would cut a name at a NUL byte and use another file.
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

// A std::string may hold a NUL in its middle, but c_str() ends there for the system: "a\0b" would
// act on "a". The methods that pass a name to a system call test this first and answer EINVAL.
bool hasNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// An inode number is unique only within its device, so both are needed to tell whether two names
// lead to one file.
FileIdentity identityOfStat(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

// Whether this process writes past permission bits (root, or a process with
// the capability to); only then is the owner's write bit worth a look.
bool overridesPermissions() {
  static const bool superuser = ::geteuid() == 0;
  return superuser;
}

// A folder is held only to work in it: on Linux O_PATH asks for no right
// to list it, so a folder that may be written but not read is used as
// before; elsewhere it is opened for reading.
#ifdef O_PATH
constexpr int kDirectoryOpenFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Owns its descriptor, except for AT_FDCWD, the marker that makes the *at calls work from the
// current directory. The marker is no open descriptor, so the destructor must not close it.
class PosixDirectory : public Directory {
 public:
  explicit PosixDirectory(int handle) : handle_(handle) {}
  ~PosixDirectory() override {
    if (handle_ != AT_FDCWD) ::close(handle_);
  }
  // A copy would close the same descriptor number twice, and by the second time the number may
  // belong to another open file.
  PosixDirectory(const PosixDirectory&) = delete;
  PosixDirectory& operator=(const PosixDirectory&) = delete;
  int handle() const { return handle_; }

 private:
  int handle_;
};

// The cast is unchecked: the directory must be one this file system handed out, from
// workingDirectory() or openDirectory().
int handleOf(const Directory& directory) {
  return static_cast<const PosixDirectory&>(directory).handle();
}

class PosixReadableFile : public ReadableFile {
 public:
  PosixReadableFile(int handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  ~PosixReadableFile() override { ::close(handle_); }
  PosixReadableFile(const PosixReadableFile&) = delete;
  PosixReadableFile& operator=(const PosixReadableFile&) = delete;

  // May give fewer bytes than asked for; 0 for a nonzero size means the end of the file.
  Result<std::size_t> readSome(char* to, std::size_t size) override {
    // No single read needs more than a block; the cap keeps the count in range.
    const ssize_t got = ::read(handle_, to, std::min<std::size_t>(size, 1u << 30));
    if (got < 0) return lastFailure("read", name_);
    return static_cast<std::size_t>(got);
  }
  // Gives the new position counted from the start of the file, whatever `from` was, so a seek of 0
  // from kEnd gives the file's size and leaves the position there.
  Result<std::int64_t> seek(std::int64_t offset, SeekFrom from) override {
    const off_t at = ::lseek(handle_, static_cast<off_t>(offset), whenceOf(from));
    if (at < 0) return lastFailure("read", name_);
    return std::int64_t{at};
  }
  // Asks the open descriptor and not the name, so the answer stays that of the file being read
  // even when the name has since been given to another file.
  Result<FileIdentity> identity() const override {
    struct stat status;
    if (::fstat(handle_, &status) != 0) return lastFailure("opened", name_);
    return identityOfStat(status);
  }
  Result<FileMode> mode() const override {
    struct stat status;
    if (::fstat(handle_, &status) != 0) return lastFailure("opened", name_);
    // Drops the file type and the set-id and sticky bits: a regular file's 0100644 becomes 0644.
    return static_cast<FileMode>(status.st_mode & 0777);
  }

 private:
  int handle_;
  std::string name_;
};

class PosixWritableFile : public WritableFile {
 public:
  explicit PosixWritableFile(int handle) : handle_(handle) {}
  // A destructor has no way to report a failed close, so a caller who must know that the data was
  // taken calls close() first; this call then finds nothing left to do.
  ~PosixWritableFile() override { static_cast<void>(close()); }
  PosixWritableFile(const PosixWritableFile&) = delete;
  PosixWritableFile& operator=(const PosixWritableFile&) = delete;

  Result<> writeAll(std::string_view bytes) override {
    WriteSome writeSome{handle_};
    errno = 0;
    if (!writeAllWith(writeSome, bytes.data(), bytes.size())) return writeFailure();
    return Done{};
  }
  Result<> writeLines(std::string_view text) override {
#ifdef __EMSCRIPTEN__
    // The page's file system is its own memory, where no other reader can
    // see a line before the next: the lines go in one call, as writeAll's,
    // since each call crosses into JavaScript (some 60,000 calls for a dump
    // of 255 records, line by line).
    return writeAll(text);
#else
    WriteSome writeSome{handle_};
    errno = 0;
    if (!writeLinesWith(writeSome, text)) return writeFailure();
    return Done{};
#endif
  }
  Result<> close() override {
    if (handle_ < 0) return Done{};
    const int closed = ::close(handle_);
    handle_ = -1;
    if (closed != 0) return lastFailure("written", "");
    return Done{};
  }

 private:
  int handle_;
  // One write call.
  struct WriteSome {
    int handle;
    ssize_t operator()(const char* data, std::size_t size) const {
      return ::write(handle, data, size);
    }
  };
  // errno is cleared before the writes, and a write that takes nothing
  // leaves it so: that is a full disk, which would never let a loop end.
  static FileError writeFailure() { return failure("written", "", errno != 0 ? errno : ENOSPC); }
};

class PosixFileSystem : public FileSystem {
 public:
  Directory& workingDirectory() override { return working_; }

  Result<std::unique_ptr<Directory>> openDirectory(const std::string& path) override {
    if (hasNul(path)) return failure("opened", path, EINVAL);
    const int handle = ::open(path.c_str(), kDirectoryOpenFlags);
    if (handle < 0) return lastFailure("opened", path);
    return std::unique_ptr<Directory>(std::make_unique<PosixDirectory>(handle));
  }

  Result<FileIdentity> identity(const Directory& directory) override {
    struct stat status;
    const int handle = handleOf(directory);
    // fstat() takes only a real descriptor, so the working directory is looked up by its name ".".
    const int looked = handle == AT_FDCWD ? ::stat(".", &status) : ::fstat(handle, &status);
    if (looked != 0) return lastFailure("opened", ".");
    return identityOfStat(status);
  }

  Result<std::vector<DirectoryEntry>> listDirectory(const std::string& path) override {
    if (hasNul(path)) return failure("listed", path, EINVAL);
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr) return lastFailure("listed", path);
    std::vector<DirectoryEntry> entries;
    errno = 0;
    // readdir() returns null both at the end and on an error, and only errno tells them apart. It
    // is therefore zeroed before each call, also after the fstatat() below, which may leave a
    // failure of its own there.
    while (const dirent* entry = ::readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        bool isDirectory = entry->d_type == DT_DIR;
        // The entry's type does not say what a link leads to, and some file systems give no type
        // at all. fstatat() without flags follows links, so a link to a folder counts as a folder
        // and a dangling one does not.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
          struct stat status;
          isDirectory = ::fstatat(::dirfd(directory), entry->d_name, &status, 0) == 0 &&
                        S_ISDIR(status.st_mode);
        }
        entries.push_back({name, isDirectory});
      }
      errno = 0;
    }
    // Kept before closedir(), which may change errno.
    const int error = errno;
    ::closedir(directory);
    if (error != 0) return failure("listed", path, error);
    return entries;
  }

  Result<std::size_t> nameLimit(const Directory& directory) override {
    const int handle = handleOf(directory);
    errno = 0;
    const long limit =
        handle == AT_FDCWD ? ::pathconf(".", _PC_NAME_MAX) : ::fpathconf(handle, _PC_NAME_MAX);
    // pathconf() returns -1 both on an error and when there is no fixed limit; in the latter case
    // errno stays 0 and EINVAL stands in for it.
    if (limit <= 0) return failure("opened", ".", errno != 0 ? errno : EINVAL);
    return static_cast<std::size_t>(limit);
  }

  // Resolves links and ".." in the folder only; the last part stays as written, so a link keeps
  // its own name. From /w, where out is a plain folder, both "f" and "out/../f" give "/w/f". When
  // the folder cannot be resolved, it is used as given.
  std::string comparableName(const std::string& path) override {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path name(path);
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ignored), ignored);
    if (resolved.empty()) resolved = folder;
    return (resolved / name.filename()).lexically_normal().string();
  }

  Result<std::unique_ptr<ReadableFile>> openForReading(const Directory& directory,
                                                       const std::string& name) override {
    if (hasNul(name)) return failure("opened", name, EINVAL);
    // Without waiting, so that a FIFO is refused below instead of holding
    // the run; a regular file reads the same either way.
    const int handle =
        ::openat(handleOf(directory), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle < 0) {
      // Kept because the fstatat() below may overwrite it. That look is for a folder that may not
      // be read, which fails to open with a mere access error; a readable one opens and is refused
      // further down.
      const int error = errno;
      struct stat status;
      if (::fstatat(handleOf(directory), name.c_str(), &status, 0) == 0 &&
          S_ISDIR(status.st_mode)) {
        return failure("opened", name, error, FileErrorKind::kIsDirectory);
      }
      return failure("opened", name, error);
    }
    // From here on the object owns the descriptor, so the refusals below close it as they return.
    auto file = std::make_unique<PosixReadableFile>(handle, name);
    struct stat status;
    if (::fstat(handle, &status) != 0) return lastFailure("opened", name);
    if (S_ISREG(status.st_mode)) return std::unique_ptr<ReadableFile>(std::move(file));
    return FileError{
        S_ISDIR(status.st_mode) ? FileErrorKind::kIsDirectory : FileErrorKind::kNotRegularFile,
        "opened", name, ""};
  }

  Result<FileIdentity> identify(const Directory& directory, const std::string& name) override {
    if (hasNul(name)) return failure("opened", name, EINVAL);
    struct stat status;
    if (::fstatat(handleOf(directory), name.c_str(), &status, 0) != 0) {
      return lastFailure("opened", name);
    }
    return identityOfStat(status);
  }

  // A rename asks for write access to the folder, not to the file it replaces, so the file's own
  // protection has to be looked at here. A name that does not exist yet may be taken.
  Result<> checkReplaceable(const Directory& directory, const std::string& name) override {
    if (hasNul(name)) return failure("replaced", name, EINVAL, FileErrorKind::kNotWritable);
    const int handle = handleOf(directory);
    if (::faccessat(handle, name.c_str(), W_OK, 0) != 0) {
      if (errno == ENOENT) return Done{};
      return failure("replaced", name, errno, FileErrorKind::kNotWritable);
    }
    if (!overridesPermissions()) return Done{};
    struct stat status;
    // The access check lets root through whatever the bits are, so the owner's write bit is read
    // directly: 0444 & 0200 is 0 and is refused as kMarkedReadOnly, 0644 passes.
    if (::fstatat(handle, name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & S_IWUSR) == 0) {
      return FileError{FileErrorKind::kMarkedReadOnly, "replaced", name, ""};
    }
    return Done{};
  }

  Result<std::unique_ptr<WritableFile>> createExclusive(const Directory& directory,
                                                        const std::string& name,
                                                        FileMode mode) override {
    if (hasNul(name)) return failure("created", name, EINVAL);
    // O_EXCL makes the check and the creation one step: a name that exists, even as a dangling
    // link, fails with EEXIST, which failure() turns into kExists. The process's umask still takes
    // bits from `mode`: 0666 under 022 becomes 0644.
    const int handle =
        ::openat(handleOf(directory), name.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (handle < 0) return lastFailure("created", name);
    return std::unique_ptr<WritableFile>(std::make_unique<PosixWritableFile>(handle));
  }

  Result<> renameReplacing(const Directory& directory, const std::string& from,
                           const std::string& to) override {
    if (hasNul(from) || hasNul(to)) return failure("put in place", to, EINVAL);
    const int handle = handleOf(directory);
    // Both names are relative to the same open folder, so the rename stays inside it even if the
    // folder's path has changed meanwhile. An existing `to` is replaced in one step, with no
    // moment when the name is absent.
    if (::renameat(handle, from.c_str(), handle, to.c_str()) != 0) {
      return lastFailure("put in place", to);
    }
    return Done{};
  }

  Result<> removeFile(const Directory& directory, const std::string& name) override {
    if (hasNul(name)) return failure("removed", name, EINVAL);
    // Without AT_REMOVEDIR a folder is refused, and a link is removed itself, not what it leads
    // to. A missing name is a failure of kind kNotFound.
    if (::unlinkat(handleOf(directory), name.c_str(), 0) != 0) return lastFailure("removed", name);
    return Done{};
  }

 private:
  PosixDirectory working_{AT_FDCWD};
};

}  // namespace

// Built on the first call and shared by all callers, who do not own it.
FileSystem& systemFileSystem() {
  static PosixFileSystem files;
  return files;
}

bool isPathSeparator(char c) { return c == '/'; }

void prepareStandardStreams() {
  // With the signals ignored, the write itself fails, with EPIPE for a closed pipe and EFBIG at
  // the size limit, and the reason is left in errno for lastSystemErrorText().
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool standardOutputAndErrorShareTerminal() {
  // st_rdev is the number of the terminal device itself, so two names of one terminal match and
  // two different terminals do not. It means this only for devices, hence the isatty() tests
  // first.
  struct stat output {};
  struct stat error {};
  return isatty(STDOUT_FILENO) == 1 && isatty(STDERR_FILENO) == 1 &&
         fstat(STDOUT_FILENO, &output) == 0 && fstat(STDERR_FILENO, &error) == 0 &&
         output.st_rdev == error.st_rdev;
}

std::string lastSystemErrorText() { return errorText(errno != 0 ? errno : EIO); }

// A name here is the bytes the system holds, whatever they are.
std::string utf8FromAnsiText(std::string_view text) { return std::string(text); }
// The native form of a path is plain bytes on POSIX, so neither direction converts anything and a
// name that is not UTF-8 comes back unchanged.
std::filesystem::path pathFromUtf8(const std::string& name) { return std::filesystem::path(name); }
std::string utf8FromPath(const std::filesystem::path& path) { return path.native(); }

// Calls that succeed need not reset errno, so without this an old value could be read as the
// reason for a later failure.
void forgetSystemError() { errno = 0; }

std::string recordedSystemErrorText() { return errno != 0 ? errorText(errno) : std::string(); }

}  // namespace trellin

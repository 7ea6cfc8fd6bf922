// The Windows side of the platform boundary: the file system through the C
// runtime, Win32 and ntdll calls, and the standard streams. A directory is
// held open as a handle, and files are created, renamed and removed
// relative to it with NtCreateFile and NtSetInformationFile, which take a
// root directory where the Win32 calls take only paths. Reading, looking up
// and the access check join the name to the directory's path. Names arrive
// in UTF-8 and reach the system through the wide (UTF-16) calls only.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <streambuf>
#include <system_error>

#include "base/file_system.h"
#include "base/platform.h"
#include "base/unicode.h"

namespace trellin {

namespace {

std::string errorText(int error) { return std::generic_category().message(error); }

FileError failure(const char* operation, const std::string& name, int error,
                  FileErrorKind kind = FileErrorKind::kOther) {
  if (kind == FileErrorKind::kOther) {
    if (error == EEXIST) kind = FileErrorKind::kExists;
    if (error == ENOENT) kind = FileErrorKind::kNotFound;
    if (error == ENAMETOOLONG) kind = FileErrorKind::kNameTooLong;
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
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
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

// A path in the form the wide Win32 calls take; nullopt for one that no
// Windows file can have (it is not UTF-8). Past the classic limit of
// MAX_PATH characters for the whole path, the full path behind "\\?\" is
// handed over, which the system takes as it stands.
std::optional<std::wstring> widePath(const std::string& path) {
  const std::optional<std::u16string> utf16 = utf16FromUtf8(path);
  if (!utf16) return std::nullopt;
  std::wstring wide(utf16->begin(), utf16->end());
  if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed < MAX_PATH) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Writes UTF-8 text to a console as the characters it stands for: the
// console's own code page could show only a few of them. A character cut
// between two writes waits for its rest.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<std::size_t>(count));
    const std::size_t ready = completeUtf8Length(pending_);
    const std::u16string wide = utf16ForDisplay(std::string_view(pending_).substr(0, ready));
    pending_.erase(0, ready);
    return writeAll(wide) ? count : 0;
  }

 private:
  bool writeAll(std::u16string_view wide) {
    while (!wide.empty()) {
      DWORD written = 0;
      const auto size = static_cast<DWORD>(std::min<std::size_t>(wide.size(), 16 * 1024));
      if (!WriteConsoleW(console_, wide.data(), size, &written, nullptr) || written == 0) {
        return false;
      }
      wide.remove_prefix(written);
    }
    return true;
  }

  HANDLE console_;
  std::string pending_;
};

// Puts `stream` on the console when `which` is one; redirected, it keeps
// writing bytes. The buffer is never destroyed: the streams are flushed
// after every static object of this file is gone.
void showOnConsole(std::ostream& stream, DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return;
  stream.rdbuf(new ConsoleBuffer(handle));
}

Result<FileIdentity> identityOfHandle(HANDLE handle, const std::string& name) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return lastWindowsFailure("opened", name);
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// The identity of whatever stands at `path`, directories included.
Result<FileIdentity> identifyPath(const std::string& path, const std::string& name) {
  // Backup semantics open directories too; no access is asked for.
  const std::optional<std::wstring> wide = widePath(path);
  if (!wide) return failure("opened", name, ENOENT);
  const HANDLE handle =
      CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastWindowsFailure("opened", name);
  Result<FileIdentity> identity = identityOfHandle(handle, name);
  CloseHandle(handle);
  return identity;
}

// GetFileAttributes, unlike the C runtime's stat, takes a folder with its
// separator at the end ("out/").
bool isDirectoryPath(const std::string& path) {
  const std::optional<std::wstring> wide = widePath(path);
  if (!wide) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// ntdll's calls, looked up once through GetProcAddress, so that the
// programs import nothing from ntdll. Every Windows (and Wine 8) has them.
struct NtCalls {
  using CreateFileCall = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                          PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
                                          ULONG, PVOID, ULONG);
  using SetInformationCall = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG,
                                              FILE_INFORMATION_CLASS);
  using ErrorOfStatusCall = ULONG(NTAPI*)(NTSTATUS);
  CreateFileCall createFile = nullptr;
  SetInformationCall setInformationFile = nullptr;
  ErrorOfStatusCall errorOfStatus = nullptr;
};

// Through a pointer to a function without arguments, which GCC accepts as
// a cast between function types.
template <typename Call>
Call lookUp(HMODULE module, const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const NtCalls& ntCalls() {
  static const NtCalls calls = [] {
    NtCalls found;
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) return found;
    found.createFile = lookUp<NtCalls::CreateFileCall>(ntdll, "NtCreateFile");
    found.setInformationFile = lookUp<NtCalls::SetInformationCall>(ntdll, "NtSetInformationFile");
    found.errorOfStatus = lookUp<NtCalls::ErrorOfStatusCall>(ntdll, "RtlNtStatusToDosError");
    return found;
  }();
  return calls;
}

// The Win32 error of an NTSTATUS, 0 for a success.
DWORD errorOfStatus(NTSTATUS status) {
  if (status >= 0) return 0;
  return ntCalls().errorOfStatus != nullptr ? ntCalls().errorOfStatus(status) : ERROR_GEN_FAILURE;
}

// A name as the NT calls take it: UTF-16, with '\\' for '/', which only
// Win32 accepts; nullopt for a name that is not UTF-8.
std::optional<std::wstring> ntName(const std::string& name) {
  const std::optional<std::u16string> utf16 = utf16FromUtf8(name);
  if (!utf16) return std::nullopt;
  std::wstring wide(utf16->begin(), utf16->end());
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

// `path` with '/' as '\\' and upper-cased as NTFS compares names (in
// UTF-16, so not only ASCII letters), given back in UTF-8.
std::string caseFolded(const std::string& path) {
  if (path.size() > 1u << 20) return path;  // no name of a file is this long
  const std::optional<std::u16string> utf16 = utf16FromUtf8(path);
  if (!utf16) return path;  // no Windows file has such a name
  std::wstring wide(utf16->begin(), utf16->end());
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
}

// Opens or creates `name` relative to the directory `root` with
// NtCreateFile; the Win32 error, 0 when `opened` holds the new handle.
DWORD openRelative(HANDLE root, const std::string& name, ACCESS_MASK access, ULONG attributes,
                   ULONG share, ULONG disposition, ULONG options, HANDLE& opened) {
  const NtCalls& calls = ntCalls();
  if (calls.createFile == nullptr) return ERROR_CALL_NOT_IMPLEMENTED;
  std::optional<std::wstring> converted = ntName(name);
  if (!converted) return ERROR_FILE_NOT_FOUND;
  std::wstring& wide = *converted;
  if (wide.size() > 32767) return ERROR_FILENAME_EXCED_RANGE;
  UNICODE_STRING objectName;
  objectName.Buffer = wide.data();
  objectName.Length = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
  objectName.MaximumLength = objectName.Length;
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &objectName, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK io;
  const NTSTATUS status =
      calls.createFile(&opened, access | SYNCHRONIZE, &object, &io, nullptr, attributes, share,
                       disposition, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  return errorOfStatus(status);
}

// What a file of ours is opened with to be renamed or removed: no link or
// other reparse point is followed, and no directory is taken.
constexpr ULONG kOwnFileOptions = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Held only to work in it and to identify it: no right to list it is
// asked for, so a folder that may be written but not read is used as any.
HANDLE openDirectoryHandle(const std::string& path) {
  const std::optional<std::wstring> wide = widePath(path);
  if (!wide) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(wide->c_str(), FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

class WindowsDirectory : public Directory {
 public:
  // `prefix`: "" for the working directory, else the path with a separator.
  // `handle`: the open directory; INVALID_HANDLE_VALUE for the working
  // directory, which is opened for each call that needs a handle.
  WindowsDirectory(std::string prefix, HANDLE handle)
      : prefix_(std::move(prefix)), handle_(handle) {}
  ~WindowsDirectory() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WindowsDirectory(const WindowsDirectory&) = delete;
  WindowsDirectory& operator=(const WindowsDirectory&) = delete;

  std::string pathOf(const std::string& name) const { return prefix_ + name; }
  std::string path() const { return prefix_.empty() ? std::string(".") : prefix_; }
  HANDLE handle() const { return handle_; }

 private:
  std::string prefix_;
  HANDLE handle_;
};

// The handle of a directory for one call: its own, or the working
// directory opened for the call.
class HeldDirectory {
 public:
  explicit HeldDirectory(const WindowsDirectory& directory)
      : handle_(directory.handle()), owned_(handle_ == INVALID_HANDLE_VALUE) {
    if (owned_) handle_ = openDirectoryHandle(".");
  }
  ~HeldDirectory() {
    if (owned_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;
  // INVALID_HANDLE_VALUE when the working directory could not be opened.
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
  bool owned_;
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
  // A new file takes its folder's access rules here: there are no bits to give.
  Result<FileMode> mode() const override {
    return FileError{FileErrorKind::kOther, "opened", name_, "no permission bits"};
  }

 private:
  int handle_;
  std::string name_;
};

class WindowsWritableFile : public WritableFile {
 public:
  explicit WindowsWritableFile(int handle) : handle_(handle) {}
  ~WindowsWritableFile() override { static_cast<void>(close()); }
  WindowsWritableFile(const WindowsWritableFile&) = delete;
  WindowsWritableFile& operator=(const WindowsWritableFile&) = delete;

  Result<> writeAll(std::string_view bytes) override {
    WriteSome writeSome{handle_};
    errno = 0;
    if (!writeAllWith(writeSome, bytes.data(), bytes.size())) return writeFailure();
    return Done{};
  }
  Result<> writeLines(std::string_view text) override {
    WriteSome writeSome{handle_};
    errno = 0;
    if (!writeLinesWith(writeSome, text)) return writeFailure();
    return Done{};
  }
  Result<> close() override {
    if (handle_ < 0) return Done{};
    const int closed = _close(handle_);
    handle_ = -1;
    if (closed != 0) return lastFailure("written", "");
    return Done{};
  }

 private:
  int handle_;
  // One write call. _write takes an unsigned count; lines are far shorter
  // than a chunk.
  struct WriteSome {
    int handle;
    int operator()(const char* data, std::size_t size) const {
      return _write(handle, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
    }
  };
  // errno is cleared before the writes, and a write that takes nothing
  // leaves it so: that is a full disk, which would never let a loop end.
  static FileError writeFailure() { return failure("written", "", errno != 0 ? errno : ENOSPC); }
};

class WindowsFileSystem : public FileSystem {
 public:
  Directory& workingDirectory() override { return working_; }

  Result<std::unique_ptr<Directory>> openDirectory(const std::string& path) override {
    if (hasNul(path) || path.empty()) return failure("opened", path, EINVAL);
    if (!isDirectoryPath(path)) return failure("opened", path, ENOENT);
    const HANDLE handle = openDirectoryHandle(path);
    if (handle == INVALID_HANDLE_VALUE) return lastWindowsFailure("opened", path);
    std::string prefix = path;
    if (!isPathSeparator(prefix.back())) prefix += '\\';
    return std::unique_ptr<Directory>(std::make_unique<WindowsDirectory>(prefix, handle));
  }

  Result<FileIdentity> identity(const Directory& directory) override {
    const WindowsDirectory& held = windows(directory);
    if (held.handle() == INVALID_HANDLE_VALUE) return identifyPath(held.path(), held.path());
    return identityOfHandle(held.handle(), held.path());
  }

  Result<std::size_t> nameLimit(const Directory&) override { return std::size_t{255}; }

  Result<std::vector<DirectoryEntry>> listDirectory(const std::string& path) override {
    std::vector<DirectoryEntry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(pathFromUtf8(path), error), end;
         !error && entry != end; entry.increment(error)) {
      const std::string name = utf8FromPath(entry->path().filename());
      std::error_code typeError;
      entries.push_back({name, entry->is_directory(typeError)});
    }
    if (error) return FileError{FileErrorKind::kOther, "listed", path, error.message()};
    return entries;
  }

  std::string comparableName(const std::string& path) override {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path name = pathFromUtf8(path);
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ignored), ignored);
    if (resolved.empty()) resolved = folder;
    return caseFolded(utf8FromPath((resolved / name.filename()).lexically_normal()));
  }

  Result<std::unique_ptr<ReadableFile>> openForReading(const Directory& directory,
                                                       const std::string& name) override {
    if (hasNul(name)) return failure("opened", name, EINVAL);
    const std::string path = windows(directory).pathOf(name);
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide) return failure("opened", name, ENOENT);
    const int handle = _wopen(wide->c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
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
    const std::optional<std::wstring> wide = widePath(windows(directory).pathOf(name));
    if (!wide) return Done{};  // nothing can stand there
    if (_waccess(wide->c_str(), 2) != 0) {
      if (errno == ENOENT) return Done{};
      return failure("replaced", name, errno, FileErrorKind::kNotWritable);
    }
    return Done{};
  }

  Result<std::unique_ptr<WritableFile>> createExclusive(const Directory& directory,
                                                        const std::string& name,
                                                        FileMode mode) override {
    if (hasNul(name)) return failure("created", name, EINVAL);
    // FILE_CREATE fails on any name that exists, a link included.
    const ULONG attributes = (mode & 0200) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    const HeldDirectory held(windows(directory));
    if (held.handle() == INVALID_HANDLE_VALUE) return lastWindowsFailure("created", name);
    HANDLE created = INVALID_HANDLE_VALUE;
    const DWORD error =
        openRelative(held.handle(), name, FILE_GENERIC_WRITE, attributes,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_CREATE, kOwnFileOptions, created);
    if (error != 0) return failure("created", name, errnoFor(error));
    const int handle = _open_osfhandle(reinterpret_cast<intptr_t>(created), _O_WRONLY | _O_BINARY);
    if (handle < 0) {
      CloseHandle(created);
      return lastFailure("created", name);
    }
    return std::unique_ptr<WritableFile>(std::make_unique<WindowsWritableFile>(handle));
  }

  // Another run replacing the same name at the same moment holds it for an
  // instant, so a refusal is tried again a few times before it counts; a
  // file some program keeps open stays refused.
  Result<> renameReplacing(const Directory& directory, const std::string& from,
                           const std::string& to) override {
    if (hasNul(from) || hasNul(to)) return failure("put in place", to, EINVAL);
    const HeldDirectory held(windows(directory));
    if (held.handle() == INVALID_HANDLE_VALUE) return lastWindowsFailure("put in place", to);
    HANDLE source = INVALID_HANDLE_VALUE;
    DWORD error =
        openRelative(held.handle(), from, DELETE, 0, kShareAll, FILE_OPEN, kOwnFileOptions, source);
    if (error != 0) return failure("put in place", to, errnoFor(error));
    const std::optional<std::wstring> targetName = ntName(to);
    if (!targetName) {
      CloseHandle(source);
      return failure("put in place", to, ENOENT);
    }
    const std::wstring& target = *targetName;
    const std::size_t size =
        offsetof(FILE_RENAME_INFORMATION, FileName) + target.size() * sizeof(wchar_t);
    // Whole words, so the structure is aligned.
    auto words = std::make_unique<std::uint64_t[]>(size / sizeof(std::uint64_t) + 1);
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(words.get());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = held.handle();
    rename->FileNameLength = static_cast<ULONG>(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.data(), target.size() * sizeof(wchar_t));
    for (int attempt = 0;; ++attempt) {
      IO_STATUS_BLOCK io;
      error = errorOfStatus(ntCalls().setInformationFile(
          source, &io, rename, static_cast<ULONG>(size), FileRenameInformation));
      const bool busy = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
      if (error == 0 || !busy || attempt == 20) break;
      Sleep(5);
    }
    CloseHandle(source);
    if (error != 0) return failure("put in place", to, errnoFor(error));
    return Done{};
  }

  Result<> removeFile(const Directory& directory, const std::string& name) override {
    if (hasNul(name)) return failure("removed", name, EINVAL);
    const HeldDirectory held(windows(directory));
    if (held.handle() == INVALID_HANDLE_VALUE) return lastWindowsFailure("removed", name);
    HANDLE file = INVALID_HANDLE_VALUE;
    const DWORD error = openRelative(held.handle(), name, DELETE, 0, kShareAll, FILE_OPEN,
                                     kOwnFileOptions | FILE_DELETE_ON_CLOSE, file);
    if (error != 0) return failure("removed", name, errnoFor(error));
    CloseHandle(file);
    return Done{};
  }

 private:
  WindowsDirectory working_{"", INVALID_HANDLE_VALUE};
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
  showOnConsole(std::cout, STD_OUTPUT_HANDLE);
  showOnConsole(std::cerr, STD_ERROR_HANDLE);
}

bool standardOutputAndErrorShareTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 &&
         GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::string lastSystemErrorText() { return errorText(errno != 0 ? errno : EIO); }

std::vector<std::string> argumentsFromWide(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::wstring_view wide(argv[i]);
    arguments.push_back(utf8FromUtf16(std::u16string(wide.begin(), wide.end())));
  }
  return arguments;
}

std::string utf8FromAnsiText(std::string_view text) {
  if (text.empty()) return {};
  const auto size = static_cast<int>(std::min<std::size_t>(text.size(), 1 << 30));
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::string(text);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
}

std::filesystem::path pathFromUtf8(const std::string& name) {
  // The native form is UTF-16; a name no Windows file can have keeps its
  // shape with marks in place of the bad bytes.
  const std::optional<std::u16string> utf16 = utf16FromUtf8(name);
  const std::u16string wide = utf16 ? *utf16 : utf16ForDisplay(name);
  return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  return utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
}

void forgetSystemError() { errno = 0; }

std::string recordedSystemErrorText() { return errno != 0 ? errorText(errno) : std::string(); }

}  // namespace trellin

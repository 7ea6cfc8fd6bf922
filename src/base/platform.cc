#include "base/platform.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/unicode.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <iostream>
#include <streambuf>
#else
#include <unistd.h>
#endif

namespace trellin {

namespace {

#ifdef _WIN32
// The errno value closest to a Windows error, for the few calls that report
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

// A name in the form the wide calls take; nullopt with errno set for one
// that no Windows file can have (it is not UTF-8). Past the classic limit of
// MAX_PATH characters for the whole path, the full path behind "\\?\" is
// handed over, which the system takes as it stands.
std::optional<std::wstring> wideName(const std::string& name) {
  const std::optional<std::u16string> utf16 = utf16FromUtf8(name);
  if (!utf16) {
    errno = ENOENT;
    return std::nullopt;
  }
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

std::optional<FileIdentity> identityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    errno = errnoFor(GetLastError());
    return std::nullopt;
  }
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}
#else
FileIdentity identityOfStat(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}
#endif

// Whether this process writes past permission bits (root, or a process with
// the capability to); only then is the owner's write bit worth a look.
bool overridesPermissions() {
#ifdef _WIN32
  return false;
#else
  static const bool superuser = ::geteuid() == 0;
  return superuser;
#endif
}

bool isDirectory(const std::string& name) {
#ifdef _WIN32
  const std::optional<std::wstring> wide = wideName(name);
  if (!wide) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
  struct stat status;
  return ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

}  // namespace

void prepareStandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  showOnConsole(std::cout, STD_OUTPUT_HANDLE);
  showOnConsole(std::cerr, STD_ERROR_HANDLE);
#else
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

#ifdef _WIN32
std::vector<std::string> argumentsFromWide(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::wstring_view wide(argv[i]);
    arguments.push_back(utf8FromUtf16(std::u16string(wide.begin(), wide.end())));
  }
  return arguments;
}
#endif

std::string utf8FromAnsiText(std::string_view text) {
#ifdef _WIN32
  if (text.empty()) return {};
  const auto size = static_cast<int>(std::min<std::size_t>(text.size(), 1 << 30));
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::string(text);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
#else
  return std::string(text);
#endif
}

std::filesystem::path pathFromUtf8(const std::string& name) {
#ifdef _WIN32
  // The native form is UTF-16; a name no Windows file can have keeps its
  // shape with marks in place of the bad bytes.
  const std::optional<std::u16string> utf16 = utf16FromUtf8(name);
  const std::u16string wide = utf16 ? *utf16 : utf16ForDisplay(name);
  return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
  return std::filesystem::path(name);
#endif
}

std::string utf8FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  return utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
#else
  return path.native();
#endif
}

bool standardOutputAndErrorShareTerminal() {
#ifdef _WIN32
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 &&
         GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
  struct stat output {};
  struct stat error {};
  return isatty(STDOUT_FILENO) == 1 && isatty(STDERR_FILENO) == 1 &&
         fstat(STDOUT_FILENO, &output) == 0 && fstat(STDERR_FILENO, &error) == 0 &&
         output.st_rdev == error.st_rdev;
#endif
}

std::string systemErrorText(int error) { return std::generic_category().message(error); }

std::optional<FileIdentity> identifyFile(const std::string& path) {
#ifdef _WIN32
  // Backup semantics open directories too; no access is asked for.
  const std::optional<std::wstring> wide = wideName(path);
  if (!wide) return std::nullopt;
  const HANDLE handle =
      CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errnoFor(GetLastError());
    return std::nullopt;
  }
  const std::optional<FileIdentity> identity = identityOfHandle(handle);
  CloseHandle(handle);
  return identity;
#else
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return identityOfStat(status);
#endif
}

std::string comparableFileName(const std::string& path) {
#ifdef _WIN32
  if (path.size() > 1u << 20) return path;  // no name of a file is this long
  const std::optional<std::u16string> utf16 = utf16FromUtf8(path);
  if (!utf16) return path;  // no Windows file has such a name
  std::wstring wide(utf16->begin(), utf16->end());
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
#else
  return path;
#endif
}

std::optional<std::size_t> nameLimitIn(const std::string& folder) {
#ifdef _WIN32
  (void)folder;
  return 255;
#else
  errno = 0;
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) return std::nullopt;
  return static_cast<std::size_t>(limit);
#endif
}

WriteAccess writeAccessTo(const std::string& path) {
#ifdef _WIN32
  const std::optional<std::wstring> wide = wideName(path);
  if (!wide) return WriteAccess::kAbsent;
  const int allowed = _waccess(wide->c_str(), 2);
#else
  const int allowed = ::access(path.c_str(), W_OK);
#endif
  if (allowed != 0) return errno == ENOENT ? WriteAccess::kAbsent : WriteAccess::kNotWritable;
  if (!overridesPermissions()) return WriteAccess::kWritable;
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      (status.st_mode & S_IWUSR) == 0) {
    return WriteAccess::kMarkedReadOnly;
  }
  return WriteAccess::kWritable;
}

bool renameReplacing(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // C's rename refuses an existing target on Windows. Another run replacing
  // the same name at the same moment holds it for an instant, so a refusal
  // is tried again a few times before it counts; a file some program keeps
  // open stays refused.
  const std::optional<std::wstring> wideFrom = wideName(from);
  const std::optional<std::wstring> wideTo = wideName(to);
  if (!wideFrom || !wideTo) return false;
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(wideFrom->c_str(), wideTo->c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    const bool busy = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!busy || attempt == 20) {
      errno = errnoFor(error);
      return false;
    }
    Sleep(5);
  }
#else
  return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool removeFile(const std::string& path) {
#ifdef _WIN32
  const std::optional<std::wstring> wide = wideName(path);
  return wide && _wunlink(wide->c_str()) == 0;
#else
  return ::unlink(path.c_str()) == 0;
#endif
}

bool RawFile::createExclusive(const std::string& name, [[maybe_unused]] std::uint32_t mode) {
#ifdef _WIN32
  // _O_EXCL fails on any name that exists; Windows follows no link here.
  const std::optional<std::wstring> wide = wideName(name);
  if (!wide) return false;
  handle_ = _wopen(wide->c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
#else
  handle_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   static_cast<mode_t>(mode & 0777));
#endif
  return handle_ >= 0;
}

bool RawFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
#ifdef _WIN32
    // _write takes an unsigned count; lines are far shorter than a chunk.
    const auto size = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const long written = _write(handle_, bytes.data(), size);
#else
    const long written = ::write(handle_, bytes.data(), bytes.size());
#endif
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;  // 0 would never end the loop
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool RawFile::writeLine(const char* from, const char* to) {
  const auto size = static_cast<std::size_t>(to - from);
  // The usual case in one call; a short write goes the long way.
#ifdef _WIN32
  const long written = _write(handle_, from, static_cast<unsigned>(size));
#else
  const long written = ::write(handle_, from, size);
#endif
  if (written == static_cast<long>(size)) return true;
  return written >= 0 &&
         write(std::string_view(from + written, size - static_cast<std::size_t>(written)));
}

bool RawFile::writeLines(std::string_view text) {
  const char* next = text.data();
  const char* const end = next + text.size();
  while (next != end) {
    const void* newline = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
    const char* stop = newline != nullptr ? static_cast<const char*>(newline) + 1 : end;
    if (!writeLine(next, stop)) return false;
    next = stop;
  }
  return true;
}

bool RawFile::close() {
  if (handle_ < 0) return true;
#ifdef _WIN32
  const bool closed = _close(handle_) == 0;
#else
  const bool closed = ::close(handle_) == 0;
#endif
  handle_ = -1;
  return closed;
}

InputFile::OpenStatus InputFile::open(const std::string& name) {
  close();
#ifdef _WIN32
  const std::optional<std::wstring> wide = wideName(name);
  if (!wide) return OpenStatus::kCannotOpen;
  handle_ = _wopen(wide->c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
  // Without waiting, so that a FIFO is refused below instead of holding the
  // run; a regular file reads the same either way.
  handle_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
#endif
  if (handle_ < 0) {
    // Windows refuses to open a directory at all; say what it is.
    const int error = errno;
    if (isDirectory(name)) return OpenStatus::kIsDirectory;
    errno = error;
    return OpenStatus::kCannotOpen;
  }
  struct stat status;
  const bool known = ::fstat(handle_, &status) == 0;
  if (known && S_ISREG(status.st_mode)) return OpenStatus::kOpened;
  close();
  return known && S_ISDIR(status.st_mode) ? OpenStatus::kIsDirectory : OpenStatus::kNotRegularFile;
}

std::int64_t InputFile::read(char* to, std::int64_t size) {
  if (handle_ < 0) return -1;
  // No single read needs more than a block; the cap keeps the count in range.
  const auto wanted = static_cast<unsigned>(std::min<std::int64_t>(size, 1 << 30));
#ifdef _WIN32
  return _read(handle_, to, wanted);
#else
  return ::read(handle_, to, wanted);
#endif
}

bool InputFile::readAtMost(std::size_t maxBytes, std::string& out) {
  char block[64 * 1024];
  while (maxBytes > 0) {
    const std::int64_t got =
        read(block, static_cast<std::int64_t>(std::min(maxBytes, sizeof block)));
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(block, static_cast<std::size_t>(got));
    maxBytes -= static_cast<std::size_t>(got);
  }
  return true;
}

std::int64_t InputFile::seek(std::int64_t offset, int whence) {
  if (handle_ < 0) return -1;
#ifdef _WIN32
  return _lseeki64(handle_, offset, whence);
#else
  return ::lseek(handle_, static_cast<off_t>(offset), whence);
#endif
}

std::optional<FileIdentity> InputFile::identity() const {
  if (handle_ < 0) return std::nullopt;
#ifdef _WIN32
  return identityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(handle_)));
#else
  struct stat status;
  if (::fstat(handle_, &status) != 0) return std::nullopt;
  return identityOfStat(status);
#endif
}

std::optional<std::uint32_t> InputFile::permissions() const {
#ifdef _WIN32
  return std::nullopt;
#else
  struct stat status;
  if (handle_ < 0 || ::fstat(handle_, &status) != 0) return std::nullopt;
  return static_cast<std::uint32_t>(status.st_mode & 0777);
#endif
}

void InputFile::close() {
  if (handle_ < 0) return;
#ifdef _WIN32
  _close(handle_);
#else
  ::close(handle_);
#endif
  handle_ = -1;
}

}  // namespace trellin

// The few things that differ between the systems the programs run on. Every
// call here is one system call (or a fixed few) on a narrow name, and every
// failure leaves errno set, so callers can say why.
#ifndef TRELLIN_BASE_PLATFORM_H_
#define TRELLIN_BASE_PLATFORM_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trellin {

// Puts standard output and standard error in binary mode, so that no system
// adds or drops a byte of the CR LF line ends, and makes a closed pipe or a
// file-size limit a failed write instead of a fatal signal. On a Windows
// console, std::cout and std::cerr then show their UTF-8 as Unicode
// characters; redirected, they still write the UTF-8 bytes unchanged.
void prepareStandardStreams();

// Names are UTF-8 everywhere inside the programs. On Windows every call here
// takes them to the system's wide (UTF-16) calls, with the "\\?\" form for
// a path longer than the system's classic limit; a name that is not valid
// UTF-8 cannot exist there and fails with ENOENT. On POSIX names are the
// bytes the system holds, whatever they are.

// The program's arguments as UTF-8, from the wide ones Windows gives.
#ifdef _WIN32
std::vector<std::string> argumentsFromWide(int argc, wchar_t** argv);
#endif

// Text that another program wrote and that is not valid UTF-8, as UTF-8:
// on Windows taken as the system's ANSI code page (what older editors
// write); unchanged on POSIX, where a name is the bytes that stand.
std::string utf8FromAnsiText(std::string_view text);

// A UTF-8 name as a std::filesystem path, and back. On Windows a path made
// from a plain std::string would read it in the ANSI code page.
std::filesystem::path pathFromUtf8(const std::string& name);
std::string utf8FromPath(const std::filesystem::path& path);

// Whether standard output and standard error are one terminal (the same
// terminal device on POSIX; both console handles on Windows), so that what
// one leaves unended, the other continues on the same line.
bool standardOutputAndErrorShareTerminal();

// The system's text for an errno value ("Permission denied").
std::string systemErrorText(int error);

// What makes a file itself, whatever names it has: device and file number on
// POSIX, volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`, following links; nullopt (errno set)
// when it cannot be looked up.
std::optional<FileIdentity> identifyFile(const std::string& path);

// `path` in the form the file system compares names in: as it stands on
// POSIX; on Windows with '/' as '\\' and upper-cased as NTFS does (in UTF-16,
// so not only ASCII letters), given back in UTF-8. Only for comparing.
std::string comparableFileName(const std::string& path);

// The longest name, in bytes, that a file in `folder` ("" for the working
// directory) may have, as the system says for that folder; nullopt when it
// names no limit. On Windows 255, the limit of a name's UTF-16 units, which
// no name of as many bytes exceeds.
std::optional<std::size_t> nameLimitIn(const std::string& folder);

// Whether an existing file at `path` may be replaced by this process. Absent:
// kAbsent, after one call. A file the system would not let this user write:
// kNotWritable, errno set. A file whose owner marked it read-only, which even
// a user the system lets write anything (root) leaves alone: kMarkedReadOnly.
enum class WriteAccess { kAbsent, kWritable, kNotWritable, kMarkedReadOnly };
WriteAccess writeAccessTo(const std::string& path);

// Moves `from` onto `to`, replacing a file there in one step: `to` names the
// old file or the new one, never neither. False with errno set on failure.
bool renameReplacing(const std::string& from, const std::string& to);

// Removes the file `path`; false with errno set on failure.
bool removeFile(const std::string& path);

// A file written straight through the system, one call per write() and no
// buffer in between.
class RawFile {
 public:
  RawFile() = default;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  ~RawFile() { close(); }

  // Creates `name` for writing raw bytes, only if nothing stands there (no
  // file, link, FIFO or directory: a link is never followed), with the
  // permission bits `mode` less the umask (ignored on Windows, where a new
  // file takes its folder's access rules). False with errno set otherwise
  // (EEXIST when the name was taken).
  bool createExclusive(const std::string& name, std::uint32_t mode);
  // Writes all of `bytes`: one call, unless the system takes fewer.
  bool write(std::string_view bytes);
  // Writes `text` one line at a time, each line (up to and with its '\n',
  // or the unended rest) handed to the system before the next is begun.
  bool writeLines(std::string_view text);

  // Closes the file, if open; false when that failed.
  bool close();

 private:
  // Writes [from, to), in one call unless the system takes less.
  bool writeLine(const char* from, const char* to);

  int handle_ = -1;
};

// A file opened for reading raw bytes, with its identity taken from the open
// handle (so it is the file read, whatever happens to its name afterwards).
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(); }

  enum class OpenStatus { kOpened, kCannotOpen, kIsDirectory, kNotRegularFile };
  // Opens `name` for reading. Only a regular file is kept open: a FIFO would
  // hold the run until a writer came (it is opened without waiting, then
  // refused), and no device or socket has an end to count from. errno is set
  // when the status is kCannotOpen.
  OpenStatus open(const std::string& name);

  // Reads up to `size` bytes into `to`: how many, 0 at the end, -1 with errno
  // set on failure.
  std::int64_t read(char* to, std::int64_t size);
  // Appends the file's bytes from here to `out`, `maxBytes` at most, a
  // block per call. False with errno set when a read failed; what was read
  // before it stays in `out`.
  bool readAtMost(std::size_t maxBytes, std::string& out);
  // Moves to `offset` from the start (whence 0) or from the end (whence 2);
  // the new offset, or -1.
  std::int64_t seek(std::int64_t offset, int whence);
  std::optional<FileIdentity> identity() const;
  // The open file's permission bits (0644), taken from the handle; nullopt
  // on Windows, where files have no such bits, or when they cannot be had.
  std::optional<std::uint32_t> permissions() const;
  void close();

 private:
  int handle_ = -1;
};

}  // namespace trellin

#endif  // TRELLIN_BASE_PLATFORM_H_

/*
 * Carries out stream setup, the write check and raw file output twice, over the Windows C runtime
 * or over POSIX calls, chosen at compile time. A RawFile goes through create(), write() and
 * close(), which share handle_; a negative value means nothing is open. Both halves must keep the
 * same results.
 */
#include "run/platform.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace trellin {

void prepareStandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#else
  // Process-wide, so RawFile::write is covered too: it gets EPIPE here and, for the size limit
  // below, EFBIG.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

#ifdef _WIN32
bool mayWrite(const std::string& name) { return _access(name.c_str(), 2) == 0; }

bool RawFile::create(const std::string& name) {
  // Without _O_BINARY, _write would turn each LF into CR LF.
  handle_ = _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  return handle_ >= 0;
}

bool RawFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // _write takes an unsigned count; lines are far shorter than a chunk.
    const auto size = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const int written = _write(handle_, bytes.data(), size);
    if (written <= 0) return false;  // 0 would never end the loop
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool RawFile::close() {
  if (handle_ < 0) return true;
  const bool closed = _close(handle_) == 0;
  // Reset even after a failure, so the destructor's close() does not use the old handle again.
  handle_ = -1;
  return closed;
}
#else
bool mayWrite(const std::string& name) { return ::access(name.c_str(), W_OK) == 0; }

bool RawFile::create(const std::string& name) {
  // The umask narrows 0666 for a new file; an existing one keeps its permissions.
  handle_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  return handle_ >= 0;
}

bool RawFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(handle_, bytes.data(), bytes.size());
    if (written <= 0) return false;  // 0 would never end the loop
    // If 4 of 10 bytes were taken, the next pass offers the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool RawFile::close() {
  if (handle_ < 0) return true;
  const bool closed = ::close(handle_) == 0;
  handle_ = -1;
  return closed;
}
#endif

}  // namespace trellin

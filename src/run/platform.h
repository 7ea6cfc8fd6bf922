// The few things that differ between the systems the converter runs on.
#ifndef TRELLIN_RUN_PLATFORM_H_
#define TRELLIN_RUN_PLATFORM_H_

#include <string>
#include <string_view>

namespace trellin {

// Puts standard output and standard error in binary mode, so that no system
// adds or drops a byte of the CR LF line ends, and makes a closed pipe or a
// file-size limit a failed write instead of a fatal signal.
void prepareStandardStreams();

// Whether this process may open the existing file `name` for writing, as
// the system decides it (ownership, permission bits, attributes).
bool mayWrite(const std::string& name);

// A file written straight through the system, one call per write() and no
// buffer in between: the exercise files' one write per line with nothing
// else around it. Every failure leaves errno set.
class RawFile {
 public:
  RawFile() = default;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  ~RawFile() { close(); }

  // Creates `name` for writing raw bytes, or empties it when it exists.
  bool create(const std::string& name);
  // Writes all of `bytes`: one call, unless the system takes fewer.
  bool write(std::string_view bytes);
  // Closes the file, if open; false when that failed.
  bool close();

 private:
  int handle_ = -1;
};

}  // namespace trellin

#endif  // TRELLIN_RUN_PLATFORM_H_

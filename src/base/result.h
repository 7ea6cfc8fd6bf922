// The one result of everything below the run and the export that can fail:
// the value, or what went wrong. An error names the operation that failed,
// the name it was given and the system's reason as text; it is made once,
// in the platform file that made the call, and turned into words only by
// describeFailure (problem_reporter.h).
#ifndef TRELLIN_BASE_RESULT_H_
#define TRELLIN_BASE_RESULT_H_

#include <string>
#include <utility>
#include <variant>

namespace trellin {

// What a caller may need to tell apart; everything else is kOther.
enum class FileErrorKind {
  kOther,
  kExists,          // the name was taken (an exclusive create)
  kNotFound,        // nothing stands at the name
  kIsDirectory,     // a directory stands where a file was wanted
  kNotRegularFile,  // a FIFO, device or socket stands there
  kNotWritable,     // an existing file this user may not replace
  kMarkedReadOnly,  // an existing file its owner marked read-only
  kChanged,         // the name came to mean another file between two looks
  kNameTooLong,     // the system found a name longer than its folder allows
};

struct FileError {
  FileErrorKind kind = FileErrorKind::kOther;
  // What could not be done, in the words of "cannot be ...": "opened",
  // "read", "created", "written", "put in place", "removed".
  std::string operation;
  std::string name;    // as the caller gave it
  std::string reason;  // the system's words ("Permission denied"); "" when no call failed
};

// The value of a call that returns nothing when it succeeds.
struct Done {};

template <typename T = Done>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}          // NOLINT: a value is a success
  Result(FileError error) : state_(std::move(error)) {}  // NOLINT: an error is a failure

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Only when !ok().
  const FileError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, FileError> state_;
};

}  // namespace trellin

#endif  // TRELLIN_BASE_RESULT_H_

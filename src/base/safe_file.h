// Puts a file in place so that its name never holds a partial file: the
// name holds either what it held before or all of the new text. Shared by
// both programs, so that they write alike and can run side by side.
#ifndef TRELLIN_BASE_SAFE_FILE_H_
#define TRELLIN_BASE_SAFE_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// How the writer makes its files.
struct WriterSettings {
  // The permission bits a new file is created with, less the umask.
  std::uint32_t createMode = 0666;
};

// The create mode for a file made from a source with `sourcePermissions`: no
// more readable than the source, and always readable and writable by its
// owner, so that the next run can replace it: 0600 plus the source's group
// and others read and write bits. Without a source (nullopt), 0666.
std::uint32_t createModeFrom(std::optional<std::uint32_t> sourcePermissions);

class SafeFileWriter {
 public:
  // Draws the random part of this writer's temporary names, once.
  explicit SafeFileWriter(WriterSettings settings = {});

  // The settings of the writes from now on.
  void use(const WriterSettings& settings) { settings_ = settings; }

  // Writes `content` to a temporary file of its own beside `path`, created
  // exclusively under a name no other run can predict or share, then
  // renames it onto `path`, replacing an earlier file wholly (a link there
  // is replaced, not written through). A file at `path` that this user may
  // not write, or that its owner marked read-only, is left alone. Nothing
  // that already stands at any name is opened for writing. Returns
  // std::nullopt on success, otherwise why, in a few words with the
  // system's reason, having removed its temporary file: the old file at
  // `path`, if any, is unchanged.
  std::optional<std::string> write(const std::string& path, std::string_view content,
                                   WriteUnit unit);

  // The temporary name the next write would try first (tests).
  std::string nextTemporaryName(const std::string& path) const;

 private:
  void drawRandomPart();
  // The name limit of the folder `path` is in, asked once per folder in a row.
  std::size_t nameLimitFor(const std::string& path);

  WriterSettings settings_;
  std::string randomPart_;  // 16 hexadecimal digits
  std::uint64_t counter_ = 0;
  std::size_t nameLimit_ = kUsualNameLimit;
  std::string nameLimitFolder_;
  bool nameLimitKnown_ = false;
  // Where the system names no limit, and for the retry after a refusal.
  static constexpr std::size_t kUsualNameLimit = 255;
};

}  // namespace trellin

#endif  // TRELLIN_BASE_SAFE_FILE_H_

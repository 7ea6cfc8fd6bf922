#include "run/config_reader.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "base/file_system.h"

namespace trellin {
namespace {

// How many characters a skip may discard while looking for an "=", the "="
// included.
constexpr int kMaxSkipLength = 15;

constexpr std::uint64_t kMaxMagnitude = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxNegativeMagnitude =
    std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 1;
constexpr std::int32_t kMaxValue = std::numeric_limits<std::int32_t>::max();

constexpr int kNotADigit = -1;

bool isNumberSpace(char c) {
  // Carriage returns are gone before any number is read.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Value of `c` as a digit of any base up to 16, or kNotADigit.
int digitValue(char c) {
  if (isDecimalDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return kNotADigit;
}

// Walks the carriage-return-free text of a configuration file, one value
// after another.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // Discards characters up to and including an "=", but never more than
  // kMaxSkipLength of them, so a missing or late "=" eats into what follows
  // instead of failing.
  void skipToEquals() {
    for (int skipped = 0; skipped < kMaxSkipLength && !atEnd(); ++skipped) {
      if (take() == '=') return;
    }
  }

  // The rest of the line, at most kMaxDumpFileNameLength characters, as is.
  // Fails only at the end of the text.
  std::optional<std::string> readName() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = pos_;
    // The line feed stays unread: the next skip counts it among its
    // characters, and so does whatever a too-long name leaves on the line.
    while (!atEnd() && peek() != '\n' && pos_ - start < kMaxDumpFileNameLength) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  // A signed number in decimal, octal (leading "0") or hexadecimal ("0x").
  // The first character that is not a digit of its base stays unread.
  std::optional<std::int32_t> readNumber() {
    while (!atEnd() && isNumberSpace(peek())) ++pos_;

    bool negative = false;
    if (peek() == '+' || peek() == '-') negative = take() == '-';
    // A digit must follow at once, after a sign or without one; the end of the
    // text peeks as NUL and fails here too.
    if (!isDecimalDigit(peek())) return std::nullopt;

    const std::optional<std::uint64_t> magnitude = readMagnitude(takeBase());
    if (!magnitude) return std::nullopt;
    return applySign(*magnitude, negative);
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }

  // The character `ahead` places past the cursor, or NUL past the end, which
  // no caller accepts as a digit.
  char peekAt(std::size_t ahead) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  char peek() const { return peekAt(0); }
  char take() { return text_[pos_++]; }

  // Called on a decimal digit. Consumes a "0x" prefix only when a hex digit
  // follows it; otherwise "0x" reads as an octal 0 with the "x" left over.
  unsigned takeBase() {
    if (peek() != '0') return 10;
    const char marker = peekAt(1);
    if ((marker == 'x' || marker == 'X') && digitValue(peekAt(2)) != kNotADigit) {
      pos_ += 2;
      return 16;
    }
    // The leading "0" is the first octal digit.
    return 8;
  }

  // Accumulates at least one digit of `base`. Stops at the first magnitude
  // beyond 32 bits, so any number of digits cannot overflow the 64-bit sum.
  std::optional<std::uint64_t> readMagnitude(unsigned base) {
    std::uint64_t magnitude = 0;
    while (!atEnd()) {
      const int digit = digitValue(peek());
      if (digit == kNotADigit || static_cast<unsigned>(digit) >= base) break;
      magnitude = magnitude * base + static_cast<unsigned>(digit);
      if (magnitude > kMaxMagnitude) return std::nullopt;
      ++pos_;
    }
    return magnitude;
  }

  static std::optional<std::int32_t> applySign(std::uint64_t magnitude, bool negative) {
    if (negative) {
      if (magnitude > kMaxNegativeMagnitude) return std::nullopt;
      return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    }
    // Values that fit 32 bits unsigned but not signed are clamped rather than
    // wrapped, so a huge setting never turns negative.
    if (magnitude > static_cast<std::uint64_t>(kMaxValue)) return kMaxValue;
    return static_cast<std::int32_t>(magnitude);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string withoutCarriageReturns(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    if (c != '\r') result += c;
  }
  return result;
}

}  // namespace

void parseConfiguration(std::string_view text, ConverterConfig& config) {
  // Dropped everywhere, not only before line feeds, so CR LF and LF files
  // read alike and a lone CR joins its lines.
  const std::string clean = withoutCarriageReturns(text);
  Cursor cursor(clean);

  // Each field is stored only when read; the first failure ends the reading.
  cursor.skipToEquals();
  std::optional<std::string> name = cursor.readName();
  if (!name) return;
  config.dumpFileName = std::move(*name);

  cursor.skipToEquals();
  const std::optional<std::int32_t> startYear = cursor.readNumber();
  if (!startYear) return;
  config.startYear = *startYear;

  cursor.skipToEquals();
  const std::optional<std::int32_t> restingHeartRate = cursor.readNumber();
  if (!restingHeartRate) return;
  config.restingHeartRate = *restingHeartRate;
}

bool readConfiguration(ConverterConfig& config, ProblemReporter& problems) {
  return readConfiguration(config, problems, systemFileSystem());
}

bool readConfiguration(ConverterConfig& config, ProblemReporter& problems, FileSystem& files) {
  const std::string name = quoteName(kConfigFileName);
  Result<std::unique_ptr<ReadableFile>> file =
      files.openForReading(files.workingDirectory(), kConfigFileName);
  if (!file) {
    const FileError& error = file.error();
    const bool isFile =
        error.kind != FileErrorKind::kIsDirectory && error.kind != FileErrorKind::kNotRegularFile;
    const std::string why = isFile ? describeFailure(error) : "is not a regular file";
    problems.report("config file " + name + " " + why +
                    ", so no dump file is named; nothing converted");
    return false;
  }

  // Raw bytes, so CR bytes and byte 26 reach the parser untouched. Reading
  // on past the limit tells a longer file from one of exactly the limit.
  // A read that fails part-way leaves what came before it, as the end would.
  std::string text;
  static_cast<void>(readAtMost(**file, kMaxConfigBytes + 1, text));
  if (text.size() > kMaxConfigBytes) {
    text.resize(kMaxConfigBytes);
    problems.report("config file " + name + " is longer than " + std::to_string(kMaxConfigBytes) +
                    " bytes; only those were read");
  }
  if (text.starts_with("\xff\xfe") || text.starts_with("\xfe\xff")) {
    problems.report("config file " + name +
                    " is saved as UTF-16 (\"Unicode\"); save it as plain text (ANSI or UTF-8)");
  }
  parseConfiguration(text, config);
  return true;
}

}  // namespace trellin

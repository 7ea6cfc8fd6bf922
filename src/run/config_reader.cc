#include "run/config_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "base/file_system.h"
#include "base/platform.h"
#include "base/text_forms.h"
#include "base/unicode.h"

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
  // `reading` gets where it stood and what was written there.
  std::optional<std::int32_t> readNumber(NumberReading& reading) {
    reading.valueLine = lineAt(pos_);
    while (!atEnd() && isNumberSpace(peek())) ++pos_;
    const std::size_t start = pos_;
    const std::optional<std::int32_t> value = readSignedNumber();
    reading.attempted = true;
    reading.line = lineAt(start);
    reading.written = value ? writtenNumber(start) : restOfLine(start);
    reading.value = value;
    return value;
  }

 private:
  std::optional<std::int32_t> readSignedNumber() {
    bool negative = false;
    if (peek() == '+' || peek() == '-') negative = take() == '-';
    // A digit must follow at once, after a sign or without one; the end of the
    // text peeks as NUL and fails here too.
    if (!isDecimalDigit(peek())) return std::nullopt;

    const std::optional<std::uint64_t> magnitude = readMagnitude(takeBase());
    if (!magnitude) return std::nullopt;
    return applySign(*magnitude, negative);
  }

  bool atEnd() const { return pos_ >= text_.size(); }

  int lineAt(std::size_t position) const {
    const std::string_view before = text_.substr(0, position);
    return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  }

  // From `start` to past both what was read and every decimal digit
  // written after the sign, so "08" shows whole though only "0" was read.
  std::string writtenNumber(std::size_t start) const {
    std::size_t end = start;
    if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
    while (end < text_.size() && isDecimalDigit(text_[end])) ++end;
    return std::string(text_.substr(start, std::max(end, pos_) - start));
  }

  // What stood where a number could not be read, to its line's end; at most
  // a few characters, since it only has to be recognised.
  std::string restOfLine(std::size_t start) const {
    constexpr std::size_t kShownCharacters = 20;
    std::size_t end = start;
    while (end < text_.size() && text_[end] != '\n' && end - start < kShownCharacters) ++end;
    return std::string(text_.substr(start, end - start));
  }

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

constexpr std::int32_t kMaxStartYear = 99;
constexpr std::int32_t kMaxRestingHeartRate = 250;

std::string lineLabel(int line) { return "line " + std::to_string(line) + ": "; }

// The written digits as a decimal number would print: no "+", no leading
// zeros.
std::string asDecimal(std::string_view written) {
  std::string sign;
  if (!written.empty() && (written[0] == '+' || written[0] == '-')) {
    if (written[0] == '-') sign = "-";
    written.remove_prefix(1);
  }
  while (written.size() > 1 && written[0] == '0') written.remove_prefix(1);
  return written == "0" ? std::string(written) : sign + std::string(written);
}

// Why a number read otherwise than its digits say, or could not be read;
// nullopt when it reads as written.
std::optional<ConfigWarning> numberWarning(const NumberReading& reading, std::string_view field,
                                           std::string_view whatStays) {
  if (!reading.attempted) return std::nullopt;
  const std::string label = lineLabel(reading.line) + std::string(field);
  const auto warning = [&](std::string text) {
    return ConfigWarning{reading.line, std::move(text)};
  };
  if (!reading.value) {
    if (reading.written.empty()) {
      return warning(label + " is missing, so " + std::string(whatStays));
    }
    // The number is read across line ends, so an empty value takes the
    // next line's text: the value is what is missing, not the label's fault.
    if (reading.line != reading.valueLine) {
      return ConfigWarning{reading.valueLine, lineLabel(reading.valueLine) + std::string(field) +
                                                  " has no value, so " + std::string(whatStays)};
    }
    // A "=" still ahead means the skip ended inside a long label.
    const bool labelTooLong = reading.written.find('=') != std::string::npos;
    return warning(label + " cannot be read from " + quoteName(reading.written) + ", so " +
                   std::string(whatStays) +
                   (labelTooLong ? " (its label is too long: keep it to 13 characters)" : ""));
  }
  const std::string value = std::to_string(*reading.value);
  if (asDecimal(reading.written) == value) return std::nullopt;
  const std::string_view digits =
      std::string_view(reading.written)
          .substr(reading.written[0] == '+' || reading.written[0] == '-' ? 1 : 0);
  std::string why;
  if (digits.size() > 1 && (digits[1] == 'x' || digits[1] == 'X')) {
    why = ": a leading 0x makes a number hexadecimal";
  } else if (digits.size() > 1 && digits[0] == '0') {
    why = ": a leading 0 makes a number octal; write " + asDecimal(reading.written);
  } else {
    why = ", the largest number that can be read";
  }
  return warning(label + " " + quoteName(reading.written) + " reads as " + value + why);
}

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
  ConfigReadings unused;
  parseConfiguration(text, config, unused);
}

void parseConfiguration(std::string_view text, ConverterConfig& config, ConfigReadings& readings) {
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
  const std::optional<std::int32_t> startYear = cursor.readNumber(readings.startYear);
  if (!startYear) return;
  config.startYear = *startYear;

  cursor.skipToEquals();
  const std::optional<std::int32_t> restingHeartRate = cursor.readNumber(readings.restingHeartRate);
  if (!restingHeartRate) return;
  config.restingHeartRate = *restingHeartRate;
}

std::optional<std::string> dumpNamedBySettings(std::string_view text) {
  // The reader itself skips up to 16 characters to a value whether or not
  // an "=" ends them, so that nearly any text reads as one: a settings file
  // has its three values after labels.
  std::string_view rest = text;
  for (int line = 0; line < 3; ++line) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (rest.substr(0, std::min<std::size_t>(end, kMaxSkipLength)).find('=') ==
        std::string_view::npos) {
      return std::nullopt;
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  ConverterConfig config;
  ConfigReadings readings;
  parseConfiguration(text, config, readings);
  if (config.dumpFileName.empty() || !readings.startYear.value ||
      !readings.restingHeartRate.value) {
    return std::nullopt;
  }
  return config.dumpFileName;
}

std::vector<ConfigWarning> configurationWarnings(const ConfigReadings& readings) {
  std::vector<ConfigWarning> warnings;
  if (const std::optional<ConfigWarning> warning =
          numberWarning(readings.startYear, "StartYear", "it and RestHR stay 0")) {
    warnings.push_back(*warning);
  } else if (readings.startYear.value &&
             (*readings.startYear.value < 0 || *readings.startYear.value > kMaxStartYear)) {
    warnings.push_back(
        {readings.startYear.line,
         lineLabel(readings.startYear.line) + "StartYear reads as " +
             std::to_string(*readings.startYear.value) + "; write " +
             (*readings.startYear.value > kMaxStartYear
                  ? "its last two digits (" + std::to_string(*readings.startYear.value % 100) + ")"
                  : "the last two digits of the first exercise's year")});
  }
  if (const std::optional<ConfigWarning> warning =
          numberWarning(readings.restingHeartRate, "RestHR", "it stays 0")) {
    warnings.push_back(*warning);
  } else if (readings.restingHeartRate.value &&
             (*readings.restingHeartRate.value < 0 ||
              *readings.restingHeartRate.value > kMaxRestingHeartRate)) {
    warnings.push_back({readings.restingHeartRate.line,
                        lineLabel(readings.restingHeartRate.line) + "RestHR reads as " +
                            std::to_string(*readings.restingHeartRate.value) +
                            ", which is no resting heart rate"});
  }
  return warnings;
}

Problem configProblem(ProblemKind kind, int line, std::string_view afterName) {
  return fileProblem(ProblemSubject::kConfigFile, kind, kConfigFileName, line,
                     "config file " + quoteName(kConfigFileName) + std::string(afterName));
}

bool readConfiguration(ConverterConfig& config, ProblemReporter& problems) {
  return readConfiguration(config, problems, systemFileSystem());
}

bool readConfiguration(ConverterConfig& config, ProblemReporter& problems, FileSystem& files) {
  Result<std::unique_ptr<ReadableFile>> file =
      files.openForReading(files.workingDirectory(), kConfigFileName);
  if (!file) {
    const FileError& error = file.error();
    const bool isFile =
        error.kind != FileErrorKind::kIsDirectory && error.kind != FileErrorKind::kNotRegularFile;
    const std::string why = isFile ? describeFailure(error) : "is not a regular file";
    problems.report(configProblem(ProblemKind::kConfigUnreadable, 0,
                                  " " + why + ", so no dump file is named; nothing converted"));
    return false;
  }

  // Raw bytes, so CR bytes and byte 26 reach the parser untouched. Reading
  // on past the limit tells a longer file from one of exactly the limit.
  // A read that fails part-way leaves what came before it, as the end would.
  std::string text;
  static_cast<void>(readAtMost(**file, kMaxConfigBytes + 1, text));
  if (text.size() > kMaxConfigBytes) {
    text.resize(kMaxConfigBytes);
    problems.report(configProblem(
        ProblemKind::kConfigTooLong, 0,
        " is longer than " + std::to_string(kMaxConfigBytes) + " bytes; only those were read"));
  }
  const bool utf16 = text.starts_with("\xff\xfe") || text.starts_with("\xfe\xff");
  if (utf16) {
    problems.report(
        configProblem(ProblemKind::kConfigUtf16, 0,
                      " is saved as UTF-16 (\"Unicode\"); save it as plain text (ANSI or UTF-8)"));
  }
  ConfigReadings readings;
  parseConfiguration(text, config, readings);
  // Current editors save UTF-8; older ones saved the system's code page.
  if (!isValidUtf8(config.dumpFileName)) {
    config.dumpFileName = utf8FromAnsiText(config.dumpFileName);
  }
  // In UTF-16 no value reads as written, and the line above says why.
  if (utf16) return true;
  for (const ConfigWarning& warning : configurationWarnings(readings)) {
    problems.report(configProblem(ProblemKind::kConfigValue, warning.line, ", " + warning.text));
  }
  return true;
}

namespace {

bool endsWithHrmOfAnyCase(std::string_view name) {
  if (name.size() < 4) return false;
  std::string end(name.substr(name.size() - 4));
  for (char& c : end) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return end == ".hrm";
}

}  // namespace

std::string dumpNameForConfiguration(const std::string& userName) {
  const bool fits = !userName.empty() && userName.size() <= kMaxDumpFileNameLength &&
                    userName.find_first_of("\r\n/") == std::string::npos &&
                    userName != kConfigFileName && userName != "." && userName != ".." &&
                    !endsWithHrmOfAnyCase(userName);
  return fits ? userName : kStandInDumpName;
}

std::string configurationText(const ConverterConfig& config) {
  std::string text = "DumpFile=" + config.dumpFileName + "\r\nStartYear=";
  appendDecimal(text, config.startYear);
  text += "\r\nRestHR=";
  appendDecimal(text, config.restingHeartRate);
  text += "\r\n";
  return text;
}

bool speaksOfConfigFile(std::span<const Problem> problems) {
  return std::any_of(problems.begin(), problems.end(), [](const Problem& problem) {
    return problem.text.find(kConfigFileName) != std::string::npos;
  });
}

}  // namespace trellin

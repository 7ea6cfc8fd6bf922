#include "exercise/exercise_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/problem_reporter.h"
#include "base/text_forms.h"
#include "base/unicode.h"
#include "exercise/utc_time.h"

namespace trellin {

namespace {

constexpr std::array<std::string_view, 9> kSections = {
    "[Params]",    "[Coach]",       "[Note]",       "[IntTimes]", "[IntNotes]",
    "[ExtraData]", "[Summary-123]", "[Summary-TH]", "[HRData]"};
constexpr std::size_t kParams = 0;
constexpr std::size_t kIntTimes = 3;
constexpr std::size_t kHrData = 8;

// More digits than this are no count of this format, and bounding them keeps
// every sum of times far inside 64 bits.
constexpr std::size_t kMaxDigits = 9;

// The first problem found ends the reading: thrown by the checks below and
// caught in readExercise only, so no exception leaves the reader.
struct Failure {
  int line;
  std::string message;
};

// A piece of the file for a problem line: quoted, and cut short, so that a
// damaged file cannot flood the terminal; never inside a character, which
// would show its first bytes escaped.
std::string shown(std::string_view text) {
  constexpr std::size_t kShown = 24;
  if (text.size() <= kShown) return quoteName(text);
  return quoteName(text.substr(0, completeUtf8Length(text.substr(0, kShown)))) + "...";
}

std::optional<std::int64_t> parseCount(std::string_view text) {
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// H:MM:SS as seconds; the parts carry over as plain numbers.
std::optional<std::int64_t> parseClock(std::string_view text) {
  const std::vector<std::string_view> parts = split(text, ':');
  if (parts.size() != 3) return std::nullopt;
  const auto hours = parseCount(parts[0]);
  const auto minutes = parseCount(parts[1]);
  const auto seconds = parseCount(parts[2]);
  if (!hours || !minutes || !seconds) return std::nullopt;
  return (*hours * 60 + *minutes) * 60 + *seconds;
}

// H:MM:SS.T as tenths of a second: the digits after the point count tenths
// (".10" is ten tenths), they are no decimal fraction.
std::optional<std::int64_t> parseSplit(std::string_view text) {
  const std::size_t point = text.rfind('.');
  if (point == std::string_view::npos) return std::nullopt;
  const auto clock = parseClock(text.substr(0, point));
  const auto tenths = parseCount(text.substr(point + 1));
  if (!clock || !tenths) return std::nullopt;
  return *clock * 10 + *tenths;
}

// The lines of the file without their line ends. Every line must end, and
// only text bytes may occur: tabs, printable characters and bytes from 128
// up (a note in another character set is not looked at).
std::vector<std::string_view> splitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const int line = static_cast<int>(lines.size()) + 1;
    if (c == '\n') {
      std::size_t end = i;
      if (end > start && bytes[end - 1] == '\r') --end;
      lines.push_back(bytes.substr(start, end - start));
      start = i + 1;
    } else if (c == '\r') {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
        throw Failure{line, "carriage return inside a line: not an exercise file"};
      }
    } else if ((c < ' ' && c != '\t') || c == 127) {
      std::string code = "0x";
      appendHexByte(code, c);
      throw Failure{line, "byte " + code + " is not text: not an exercise file"};
    }
  }
  if (start < bytes.size()) {
    throw Failure{static_cast<int>(lines.size()) + 1, "line has no line end: the file is cut"};
  }
  return lines;
}

// What an editor may add to a file that is none of the layout: a UTF-8
// byte-order mark before the first line and Ctrl-Z bytes after the last.
// Taken away, with one warning each.
std::string_view withoutEditorMarks(std::string_view bytes, std::vector<ReadNote>& warnings) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) {
    bytes.remove_prefix(kByteOrderMark.size());
    warnings.push_back({1, "begins with a UTF-8 byte-order mark; read without it"});
  }
  if (bytes.ends_with('\x1a')) {
    while (bytes.ends_with('\x1a')) bytes.remove_suffix(1);
    warnings.push_back({0, "ends with a Ctrl-Z byte (0x1a); read without it"});
  }
  return bytes;
}

// Spaces and tabs at the ends of lines, and blank lines at the end of the
// file, which an editor may leave: taken away, with one warning per kind.
void trimEditorBlanks(std::vector<std::string_view>& lines, std::vector<ReadNote>& warnings) {
  const auto lengthWithoutBlanks = [](std::string_view line) {
    const std::size_t last = line.find_last_not_of(" \t");
    return last == std::string_view::npos ? 0 : last + 1;
  };
  std::size_t kept = lines.size();
  while (kept > 0 && lengthWithoutBlanks(lines[kept - 1]) == 0) --kept;
  if (kept < lines.size()) {
    warnings.push_back(
        {static_cast<int>(kept) + 1, "blank lines at the end of the file; read without them"});
    lines.resize(kept);
  }
  int firstTrimmed = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t length = lengthWithoutBlanks(lines[i]);
    if (length == lines[i].size()) continue;
    lines[i] = lines[i].substr(0, length);
    if (firstTrimmed == 0) firstTrimmed = static_cast<int>(i) + 1;
  }
  if (firstTrimmed != 0) {
    warnings.push_back({firstTrimmed, "spaces or tabs at the end of a line; read without them"});
  }
}

// Where each section's lines are: [first, end) line indexes, the header
// excluded.
struct Section {
  std::size_t header = 0;
  std::size_t first = 0;
  std::size_t end = 0;
};

std::array<Section, kSections.size()> findSections(const std::vector<std::string_view>& lines) {
  if (lines.empty() || lines[0] != kSections[kParams]) {
    throw Failure{1, "does not begin with [Params]: not an exercise file"};
  }
  std::array<Section, kSections.size()> sections{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i][0] != '[') continue;
    const int line = static_cast<int>(i) + 1;
    if (next == kSections.size()) {
      throw Failure{line, "section " + shown(lines[i]) + " after [HRData]"};
    }
    if (lines[i] != kSections[next]) {
      throw Failure{line, "section " + shown(lines[i]) + " where " + std::string(kSections[next]) +
                              " belongs"};
    }
    if (next > 0) sections[next - 1].end = i;
    sections[next] = {i, i + 1, lines.size()};
    ++next;
  }
  if (next < kSections.size()) {
    throw Failure{static_cast<int>(lines.size()) + 1,
                  "the file ends before " + std::string(kSections[next]) + ": it is cut"};
  }
  return sections;
}

struct ParamLine {
  int line = 0;  // 0: not in the file
  std::string_view value;
};

// The [Params] values this reader uses; the others are passed over.
struct Params {
  ParamLine version, date, startTime, interval;
  // Only a chart shows it, so a file without it, or with a damaged one, is
  // still read: nullopt when there are two.
  std::optional<ParamLine> restHeartRate = ParamLine{};
};

Params findParams(const std::vector<std::string_view>& lines, const Section& section) {
  Params params;
  const std::pair<std::string_view, ParamLine*> wanted[] = {{"Version", &params.version},
                                                            {"Date", &params.date},
                                                            {"StartTime", &params.startTime},
                                                            {"Interval", &params.interval}};
  for (std::size_t i = section.first; i < section.end; ++i) {
    const int line = static_cast<int>(i) + 1;
    if (lines[i].empty()) continue;
    const std::size_t equals = lines[i].find('=');
    if (equals == std::string_view::npos) {
      throw Failure{line, shown(lines[i]) + " is not a NAME=VALUE line"};
    }
    const std::string_view key = lines[i].substr(0, equals);
    const ParamLine found{line, lines[i].substr(equals + 1)};
    if (key == "RestHR" && params.restHeartRate) {
      params.restHeartRate = params.restHeartRate->line == 0 ? std::optional(found) : std::nullopt;
    }
    for (const auto& [name, param] : wanted) {
      if (key != name) continue;
      if (param->line != 0) throw Failure{line, "a second " + std::string(name) + " line"};
      *param = found;
    }
  }
  const int headerLine = static_cast<int>(section.header) + 1;
  for (const auto& [name, param] : wanted) {
    if (param->line == 0)
      throw Failure{headerLine, "[Params] has no " + std::string(name) + " line"};
  }
  return params;
}

// Local seconds of Date= and StartTime=.
std::int64_t readStart(const Params& params) {
  const std::string_view date = params.date.value;
  const auto digits = date.size() == 8 ? parseCount(date) : std::nullopt;
  if (!digits) throw Failure{params.date.line, "Date=" + shown(date) + " is not YYYYMMDD"};
  const CivilDate civil{*digits / 10000, static_cast<int>(*digits / 100 % 100),
                        static_cast<int>(*digits % 100)};
  if (civil.year < 1 || civil.day < 1 || civil.day > daysInMonth(civil.year, civil.month)) {
    throw Failure{params.date.line, "impossible date " + std::string(date)};
  }
  const auto clock = parseClock(params.startTime.value);
  if (!clock) {
    throw Failure{params.startTime.line,
                  "StartTime=" + shown(params.startTime.value) + " is not H:MM:SS"};
  }
  return daysFromCivil(civil) * 86400 + *clock;
}

struct Split {
  std::int64_t tenths = 0;
  int averageHeartRate = 0;
};

std::vector<Split> readSplits(const std::vector<std::string_view>& lines, const Section& section) {
  std::size_t end = section.end;
  while (end > section.first && lines[end - 1].empty()) --end;
  std::vector<Split> splits;
  for (std::size_t i = section.first; i < end; i += 3) {
    const int line = static_cast<int>(i) + 1;
    if (end - i < 3) throw Failure{line, "lap entry of fewer than three lines"};
    for (std::size_t k = i; k < i + 3; ++k) {
      if (lines[k].empty()) throw Failure{static_cast<int>(k) + 1, "empty line in a lap entry"};
    }
    const std::vector<std::string_view> fields = split(lines[i], '\t');
    const auto tenths = fields.size() == 5 ? parseSplit(fields[0]) : std::nullopt;
    if (!tenths) throw Failure{line, "lap entry " + shown(lines[i]) + " is not a split line"};
    for (std::size_t f = 1; f < fields.size(); ++f) {
      if (!parseCount(fields[f])) {
        throw Failure{line, "lap entry " + shown(lines[i]) + " is not a split line"};
      }
    }
    const std::int64_t average = *parseCount(fields[3]);
    splits.push_back({*tenths, average >= 1 && average <= 255 ? static_cast<int>(average) : 0});
  }
  return splits;
}

// Laps from the splits, in time order, and a warning when the file's order
// is neither rising nor falling.
std::vector<Lap> lapsFrom(std::vector<Split> splits, int headerLine,
                          std::vector<ReadNote>& warnings) {
  const auto byTime = [](const Split& a, const Split& b) { return a.tenths < b.tenths; };
  const auto byTimeDown = [](const Split& a, const Split& b) { return a.tenths > b.tenths; };
  if (!std::is_sorted(splits.begin(), splits.end(), byTime)) {
    if (std::is_sorted(splits.begin(), splits.end(), byTimeDown)) {
      std::reverse(splits.begin(), splits.end());
    } else {
      warnings.push_back(
          {headerLine, "lap splits neither rise nor fall; laps taken in file order"});
    }
  }
  std::vector<Lap> laps;
  std::int64_t start = 0;
  for (const Split& split : splits) {
    const std::int64_t end = std::max(start, split.tenths);
    laps.push_back({start, end, split.averageHeartRate});
    start = end;
  }
  return laps;
}

std::vector<int> readSamples(const std::vector<std::string_view>& lines, const Section& section) {
  std::vector<int> samples;
  samples.reserve(section.end - section.first);
  for (std::size_t i = section.first; i < section.end; ++i) {
    const auto value = parseCount(lines[i]);
    if (!value || *value > 255) {
      throw Failure{static_cast<int>(i) + 1,
                    "heart rate " + shown(lines[i]) + " is not a number from 0 to 255"};
    }
    samples.push_back(static_cast<int>(*value));
  }
  return samples;
}

Exercise readValidated(std::string_view bytes, std::vector<ReadNote>& warnings) {
  std::vector<std::string_view> lines = splitLines(withoutEditorMarks(bytes, warnings));
  trimEditorBlanks(lines, warnings);
  const auto sections = findSections(lines);
  const Params params = findParams(lines, sections[kParams]);
  if (params.version.value != "105") {
    throw Failure{params.version.line,
                  "Version=" + shown(params.version.value) + ": only Version=105 is read"};
  }
  Exercise exercise;
  exercise.localStart = readStart(params);
  const auto interval = parseCount(params.interval.value);
  if (!interval) {
    throw Failure{params.interval.line,
                  "Interval=" + shown(params.interval.value) + " is not a number of seconds"};
  }
  exercise.interval = *interval;
  if (params.restHeartRate && params.restHeartRate->line != 0) {
    const auto rest = parseCount(params.restHeartRate->value);
    if (rest && *rest <= 255) exercise.restHeartRate = static_cast<int>(*rest);
  }
  exercise.laps = lapsFrom(readSplits(lines, sections[kIntTimes]),
                           static_cast<int>(sections[kIntTimes].header) + 1, warnings);
  exercise.samples = readSamples(lines, sections[kHrData]);
  return exercise;
}

}  // namespace

ReadResult readExercise(std::string_view bytes) {
  ReadResult result;
  if (bytes.size() > kMaxExerciseFileSize) {
    result.problem = {0, "larger than 1 MiB: not an exercise file"};
    return result;
  }
  if (bytes.empty()) {
    result.problem = {0, "empty: not an exercise file"};
    return result;
  }
  // One place turns the first problem into the result; every check above
  // simply stops there.
  try {
    result.exercise = readValidated(bytes, result.warnings);
  } catch (const Failure& failure) {
    result.problem = {failure.line, failure.message};
    result.warnings.clear();
  }
  return result;
}

}  // namespace trellin

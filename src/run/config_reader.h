// Reads config.ini: three lines of label, "=" and value, in the order dump
// file name, start year, resting heart rate. Labels are never examined; the
// values are told apart by their order alone.
#ifndef TRELLIN_RUN_CONFIG_READER_H_
#define TRELLIN_RUN_CONFIG_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/problem_reporter.h"
#include "run/converter_config.h"

namespace trellin {

inline constexpr const char* kConfigFileName = "config.ini";

// Three short values never need more: however much white space stands
// before a number, the rest is not read, so a huge file cannot exhaust
// memory.
inline constexpr std::size_t kMaxConfigBytes = 1024 * 1024;

// Fills `config` from the text of a configuration file, as far as the text
// can be read. Every carriage return is dropped first, so CR LF and LF read
// alike. Each value is found by skipping at most 15 characters up to and
// including an "="; the name is the rest of its line, at most 48 characters
// and untrimmed; a number is read with optional sign in decimal, octal
// (leading "0") or hexadecimal ("0x"). The first value that cannot be read
// leaves that field and every later one as they were. Positive numbers from
// 2^31 to 2^32-1 are clamped to 2147483647. A byte 26 is an ordinary
// character. Never fails.
void parseConfiguration(std::string_view text, ConverterConfig& config);

// The dump file name `text` gives when it reads as a whole configuration
// file: each of its first three lines with an "=" where a value is looked
// for, a name that is not empty and both numbers read; nullopt otherwise.
// For telling that a file chosen as the dump is such a file.
std::optional<std::string> dumpNamedBySettings(std::string_view text);

// How one number of config.ini was read, for telling the user about values
// that are surely mistakes.
struct NumberReading {
  bool attempted = false;  // false: an earlier value failed, so it was not tried
  int line = 0;            // where the number (or what stood in its place) starts
  int valueLine = 0;       // where its value was due: after the label's "=" (or the skip)
  // The sign and digits as written, including decimal digits past the ones
  // read (the "8" of "08") and a hexadecimal prefix; when nothing could be
  // read, the rest of the line there.
  std::string written;
  std::optional<std::int32_t> value;  // nullopt: could not be read
};

struct ConfigReadings {
  NumberReading startYear;
  NumberReading restingHeartRate;
};

// As above, and says in `readings` how each number was read.
void parseConfiguration(std::string_view text, ConverterConfig& config, ConfigReadings& readings);

struct ConfigWarning {
  int line = 0;      // the line it concerns
  std::string text;  // its words, from the line's label on
};

// A warning ("line 2: StartYear reads as 2005; ...") for each value that is
// surely a mistake: digits that mean another number than they do in
// decimal (a leading 0 makes them octal, "0x" hexadecimal, a huge number is
// clamped), a value that could not be read, a start year outside 0 to 99,
// a resting heart rate outside 0 to 250. Reading is not changed by them.
std::vector<ConfigWarning> configurationWarnings(const ConfigReadings& readings);

// Opens config.ini in the working directory and parses its first
// kMaxConfigBytes into `config`. Returns whether the file was opened; only a
// regular file is (not a directory, FIFO or device). When it was not,
// `config` is left unchanged and `problems` gets the reason. A longer file
// gets a line saying what was not read, and a file that starts with a
// UTF-16 byte-order mark one saying to save it as plain text (and no
// other), and each of configurationWarnings a line; the file is still read
// as above. A dump file name that is not valid UTF-8 is then taken through
// utf8FromAnsiText (the ANSI code page on Windows, as it stands elsewhere);
// the length limit counts the bytes of the file.
bool readConfiguration(ConverterConfig& config, ProblemReporter& problems);
// Also the words above: a problem about config.ini (subject kConfigFile,
// `line` 0 when about the whole file), its text "config file "config.ini""
// and `afterName`.
Problem configProblem(ProblemKind kind, int line, std::string_view afterName);
// The same through `files` (tests).
bool readConfiguration(ConverterConfig& config, ProblemReporter& problems, FileSystem& files);

// For a front end where a form stands for config.ini (the page).
//
// The dump's name for config.ini when the user's file is named `userName`:
// that name, or kStandInDumpName where it cannot stand: empty, over
// kMaxDumpFileNameLength bytes, with a line break or a '/' in it, or a
// name the converter reads or writes itself (config.ini, ".", "..", a name
// ending in .hrm of any case).
inline constexpr const char* kStandInDumpName = "dump.bin";
std::string dumpNameForConfiguration(const std::string& userName);
// The text of a config.ini that gives `config` (a dump name that can stand
// there; a start year of 0..99 and a resting heart rate of 0..250), CR LF,
// each number in decimal without a leading zero, so that
// readConfiguration reads the same values back without a warning.
std::string configurationText(const ConverterConfig& config);
// Whether the words of any of `problems` name config.ini: the front end
// then says what the file is there.
bool speaksOfConfigFile(std::span<const Problem> problems);

}  // namespace trellin

#endif  // TRELLIN_RUN_CONFIG_READER_H_

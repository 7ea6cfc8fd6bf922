#include "export/export_options.h"

#include <getopt.h>

#include <string_view>
#include <vector>

#include "base/problem_reporter.h"
#include "export/utc_time.h"

namespace trellin {

const char kUsageText[] =
    "usage: trellin-export [--format tcx|csv] [--output-dir DIR]\n"
    "                      [--sport running|biking|other]\n"
    "                      [--utc-offset +HH:MM | --time-zone NAME] [--verbose] FILE...\n"
    "       trellin-export -h|--help | -V|--version\n";

const char kHelpText[] =
    "usage: trellin-export [OPTIONS] FILE...\n"
    "Writes each exercise file (.hrm) as a TCX or CSV file, beside it or in DIR;\n"
    "a directory as FILE stands for every .hrm file in it.\n"
    "\n"
    "  --format tcx|csv      what to write (default tcx)\n"
    "  --output-dir DIR      write the outputs into DIR, which must exist\n"
    "  --sport running|biking|other\n"
    "                        the TCX Activity's sport (default other)\n"
    "  --utc-offset +HH:MM   the offset from UTC of the monitor's clock (also\n"
    "                        -HH:MM, +HHMM, +HH, Z), -12:00 to +14:00; default:\n"
    "                        this computer's time-zone rules for each\n"
    "                        exercise's date, summer time included\n"
    "  --time-zone NAME      the zone of the monitor's clock, such as\n"
    "                        Europe/Berlin, under its rules for each date\n"
    "  --verbose             one line on standard output per file written\n"
    "  -h, --help            show this help\n"
    "  -V, --version         show the version\n"
    "\n"
    "Long options may be shortened to any beginning no other option has.\n"
    "Exit status: 0 when every file was exported, 1 when any was not (or standard\n"
    "output could not be written), 2 for a usage error.\n";

namespace {

enum OptionCode {
  kFormat = 1,
  kOutputDir,
  kSport,
  kUtcOffset,
  kTimeZone,
  kVerbose,
  kHelp,
  kVersion
};

const option kLongOptions[] = {
    {"format", required_argument, nullptr, kFormat},
    {"output-dir", required_argument, nullptr, kOutputDir},
    {"sport", required_argument, nullptr, kSport},
    {"utc-offset", required_argument, nullptr, kUtcOffset},
    {"time-zone", required_argument, nullptr, kTimeZone},
    {"verbose", no_argument, nullptr, kVerbose},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// The option as the user wrote it, for a usage line.
std::string optionText(int argc, char** argv) {
  const int at = optind - 1;
  if (at <= 0 || at >= argc) return "?";
  const std::string word = argv[at];
  return word.substr(0, word.find('='));
}

bool applyUtcOffset(const std::string& value, Command& command) {
  const UtcOffsetReading reading = readUtcOffset(value);
  command.options.utcOffset = reading.seconds;
  const std::string start = "--utc-offset " + quoteName(value) + ": ";
  switch (reading.problem) {
    case UtcOffsetReading::Problem::kNone:
      return true;
    case UtcOffsetReading::Problem::kBadForm:
      command.error = start + "not +HH:MM, +HHMM, +HH (or with -) or Z";
      return false;
    case UtcOffsetReading::Problem::kMinutesOver59:
      command.error = start + "its minutes are over 59";
      return false;
    case UtcOffsetReading::Problem::kOutOfRange:
      command.error = start + "out of range; offsets go from -12:00 to +14:00";
      return false;
  }
  return false;
}

// The long options that `word` ("--ver", "--ver=x") abbreviates, by name.
std::vector<std::string> optionsAbbreviatedBy(const std::string& word) {
  std::vector<std::string> names;
  if (!word.starts_with("--")) return names;
  const std::string prefix = word.substr(2, word.find('=') - 2);
  for (const option* o = kLongOptions; o->name != nullptr; ++o) {
    if (std::string_view(o->name).starts_with(prefix)) names.push_back(std::string("--") + o->name);
  }
  return names;
}

// The usage line for an option getopt_long did not take: an ambiguous
// abbreviation names what it could mean.
std::string unknownOptionError(const std::string& text) {
  const std::vector<std::string> candidates = optionsAbbreviatedBy(text);
  if (candidates.size() < 2) return "unknown option " + quoteName(text);
  std::string error = "option " + quoteName(text) + " is ambiguous: it may be ";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) error += i + 1 == candidates.size() ? " or " : ", ";
    error += candidates[i];
  }
  return error;
}

// Applies one option with its value; false with `error` set for a bad value.
bool apply(int code, const std::string& value, Command& command) {
  ExportOptions& options = command.options;
  switch (code) {
    case kFormat:
      if (value == "tcx" || value == "csv") {
        options.format = value == "tcx" ? ExportFormat::kTcx : ExportFormat::kCsv;
        return true;
      }
      command.error = "--format " + quoteName(value) + ": not tcx or csv";
      return false;
    case kOutputDir:
      options.outputDirectory = value;
      if (!value.empty()) return true;
      command.error = "--output-dir needs a directory name";
      return false;
    case kSport:
      if (value == "running" || value == "biking" || value == "other") {
        options.sport = value == "running"  ? Sport::kRunning
                        : value == "biking" ? Sport::kBiking
                                            : Sport::kOther;
        return true;
      }
      command.error = "--sport " + quoteName(value) + ": not running, biking or other";
      return false;
    case kUtcOffset:
      return applyUtcOffset(value, command);
    case kTimeZone:
      options.timeZone = value;
      if (!value.empty()) return true;
      command.error = "--time-zone needs a zone name";
      return false;
    case kVerbose:
      options.verbose = true;
      return true;
  }
  return false;
}

}  // namespace

Command parseCommandLine(int argc, char** argv) {
  Command command;
  bool help = false;
  bool version = false;
  // 0 starts getopt afresh (glibc and MinGW-w64 alike); its own messages
  // are off, so that every usage line has this program's form.
  optind = 0;
  opterr = 0;
  for (int code; (code = getopt_long(argc, argv, ":hV", kLongOptions, nullptr)) != -1;) {
    if (code == '?') {
      const std::string text =
          optopt != 0 ? std::string{'-', static_cast<char>(optopt)} : optionText(argc, argv);
      command.error = unknownOptionError(text);
    } else if (code == ':') {
      command.error = optionText(argc, argv) + " needs a value";
    } else if (code == kHelp || code == 'h') {
      help = true;
    } else if (code == kVersion || code == 'V') {
      version = true;
    } else if (apply(code, optarg ? optarg : "", command)) {
      continue;
    }
    if (!command.error.empty()) break;
  }
  if (command.error.empty()) {
    for (int i = optind; i < argc; ++i) command.options.files.push_back(argv[i]);
    if (help) {
      command.kind = CommandKind::kHelp;
      return command;
    }
    if (version) {
      command.kind = CommandKind::kVersion;
      return command;
    }
    if (command.options.files.empty()) command.error = "no FILE given";
    if (command.options.utcOffset && command.options.timeZone) {
      command.error = "--utc-offset and --time-zone cannot be given together";
    }
  }
  if (!command.error.empty()) command.kind = CommandKind::kUsageError;
  return command;
}

}  // namespace trellin

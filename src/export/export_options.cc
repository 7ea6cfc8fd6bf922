/*
 * Turns a command line into a Command, and builds the usage and help texts from the same tables of
 * formats and sports that the values are checked against. parseCommandLine and parseOptions both
 * lead to parseArguments, which asks getopt_long for one option at a time and finds its entry in
 * kOptions by the code returned. The entry's apply function records a setting, a help or version
 * flag, or an error in a CommandReading, and an error ends the loop. Files, help, version and
 * rules across several options are settled after the loop. getopt_long keeps its state in globals,
 * so two parses must not run at the same time.
 */
#include "export/export_options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/problem_reporter.h"
#include "exercise/utc_time.h"

namespace trellin {

namespace {

// The usage and the help are written twice at compile time: once into a
// TextLength, to learn their size, then into TextChars of that size.
struct TextLength {
  std::size_t size = 0;
  constexpr void append(std::string_view text) { size += text.size(); }
};

// Holds the finished text inside the object itself, so that a constexpr variable of this type can
// carry it without allocating.
template <std::size_t capacity>
struct TextChars {
  std::array<char, capacity> chars{};
  std::size_t size = 0;
  constexpr void append(std::string_view text) {
    // There is no check against capacity: the text is written during constant evaluation, where a
    // write past the array stops the build.
    for (const char c : text) chars[size++] = c;
  }
  // The view points into this object, so it is valid only as long as the object lives.
  constexpr std::string_view view() const { return {chars.data(), size}; }
};

constexpr std::string_view kSpaces = "                                        ";

// "tcx|csv|fit|svg": the values of an option, from its table.
template <typename Text, typename Entry, std::size_t n>
constexpr void appendValues(Text& text, const Entry (&entries)[n]) {
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) text.append("|");
    text.append(entries[i].name);
  }
}

constexpr std::string_view defaultFormatName() {
  for (const FormatEntry& entry : kExportFormats) {
    if (entry.format == kDefaultFormat) return entry.name;
  }
  // Reached only if the table had no entry for the default format; the help would then show an
  // empty default.
  return {};
}

// "en (default), de, fr, ... or nl": the listed languages of the catalogs.
template <typename Text>
constexpr void appendLanguageCodes(Text& text) {
  // The first code is marked as the default, so the catalogs' list has to begin with the default
  // language.
  const std::size_t n = std::size(words::kListedLanguageCodes);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) text.append(i + 1 == n ? " or " : ", ");
    text.append(words::kListedLanguageCodes[i]);
    if (i == 0) text.append(" (default)");
  }
}

constexpr std::string_view defaultSportName() {
  for (const SportName& entry : kSports) {
    if (entry.sport == kDefaultSport) return entry.name;
  }
  return {};
}

// Leaves out --language, in step with the false in that option's entry of kOptions. The formats
// and sports come from their tables, so a new entry there changes this text without an edit here.
template <typename Text>
constexpr void writeUsage(Text& text) {
  text.append("usage: trellin-export [--format ");
  appendValues(text, kExportFormats);
  text.append("] [--output-dir DIR]\n");
  text.append("                      [--sport ");
  appendValues(text, kSports);
  text.append("]\n");
  text.append(
      "                      [--utc-offset +HH:MM | --time-zone NAME] [--verbose] FILE...\n"
      "       trellin-export -h|--help | -V|--version\n");
}

// The help's column of descriptions.
constexpr std::string_view kHelpIndent = kSpaces.substr(0, 24);

// One line a format under --format: its name, then what it is for.
template <typename Text>
constexpr void appendFormatLines(Text& text) {
  // The longest name sets where the purposes start: with names of three letters the padding is 3 -
  // 3 + 2 = 2 spaces, and a name one letter longer would push the others to 3.
  std::size_t widest = 0;
  for (const FormatEntry& entry : kExportFormats) widest = std::max(widest, entry.name.size());
  for (const FormatEntry& entry : kExportFormats) {
    text.append(kHelpIndent);
    text.append("  ");
    text.append(entry.name);
    // substr stops at the end of kSpaces, so padding wider than that string would come out short
    // and break the alignment.
    text.append(kSpaces.substr(0, widest - entry.name.size() + 2));
    text.append(entry.purpose);
    text.append("\n");
  }
}

template <typename Text>
constexpr void writeHelp(Text& text) {
  text.append(
      "usage: trellin-export [OPTIONS] FILE...\n"
      "Writes each exercise file (.hrm) in one of the formats below, beside it or\n"
      "in DIR; a directory as FILE stands for every .hrm file in it.\n"
      "\n"
      "  --format ");
  appendValues(text, kExportFormats);
  text.append("\n");
  text.append(kHelpIndent);
  text.append("what to write (default ");
  text.append(defaultFormatName());
  text.append("):\n");
  appendFormatLines(text);
  text.append(
      "  --output-dir DIR      write the outputs into DIR, which must exist\n"
      "  --sport ");
  appendValues(text, kSports);
  text.append("\n");
  text.append(kHelpIndent);
  text.append("the sport of the TCX Activity and the FIT\n");
  text.append(kHelpIndent);
  text.append("session (default ");
  text.append(defaultSportName());
  text.append(")\n");
  text.append(
      "  --utc-offset +HH:MM   the offset from UTC of the monitor's clock (also\n"
      "                        -HH:MM, +HHMM, +HH, Z), -12:00 to +14:00; default:\n"
      "                        this computer's time-zone rules for each\n"
      "                        exercise's date, summer time included\n"
      "  --time-zone NAME      the zone of the monitor's clock, such as\n"
      "                        Europe/Berlin, under its rules for each date\n"
      "  --language LANG       the language of the words of a chart (svg):\n");
  text.append(kHelpIndent);
  appendLanguageCodes(text);
  text.append(
      "\n"
      "  --verbose             one line on standard output per file written\n"
      "  -h, --help            show this help\n"
      "  -V, --version         show the version\n"
      "\n"
      "Long options may be shortened to any beginning no other option has.\n"
      "Exit status: 0 when every file was exported, 1 when any was not (or standard\n"
      "output could not be written), 2 for a usage error.\n");
}

// Measured by the same function that fills the array below, so the capacity follows each change of
// the text. The length has to be a constant because it is a template argument.
constexpr std::size_t kUsageLength = [] {
  TextLength length;
  writeUsage(length);
  return length.size;
}();
constexpr TextChars<kUsageLength> kUsageChars = [] {
  TextChars<kUsageLength> text;
  writeUsage(text);
  return text;
}();

constexpr std::size_t kHelpLength = [] {
  TextLength length;
  writeHelp(length);
  return length.size;
}();
constexpr TextChars<kHelpLength> kHelpChars = [] {
  TextChars<kHelpLength> text;
  writeHelp(text);
  return text;
}();

}  // namespace

// The header's extern declarations give these two constants external linkage; a const at namespace
// scope would otherwise be private to this source. The arrays they view have static storage, so
// the views stay valid for the whole run.
const std::string_view kUsageText = kUsageChars.view();
const std::string_view kHelpText = kHelpChars.view();

std::string_view formatName(ExportFormat format) {
  for (const FormatEntry& entry : kExportFormats) {
    if (entry.format == format) return entry.name;
  }
  return {};
}

// Both ends are included: from -12:00 to +14:00 is 26 hours, which makes 26 * 4 + 1 = 105 choices.
std::vector<std::string> utcOffsetChoices() {
  constexpr std::int64_t kQuarterHour = 15 * 60;
  std::vector<std::string> offsets;
  for (std::int64_t seconds = kWestmostOffset; seconds <= kEastmostOffset;
       seconds += kQuarterHour) {
    std::string text;
    appendUtcOffset(text, seconds);
    offsets.push_back(std::move(text));
  }
  return offsets;
}

// The switch has a case for both uses; the return after it covers a value that is none of the
// enumerators.
std::string_view formatUseName(FormatUse use) {
  switch (use) {
    case FormatUse::kTrainingSoftware:
      return "training software";
    case FormatUse::kExtra:
      return "extra";
  }
  return "";
}

// Lives outside the unnamed namespace because the header declares it for the signature of
// CommandLineOption::apply. Help and version are flags here rather than a kind of the command, so
// that reading goes on after them and a later error can still win.
struct CommandReading {
  Command command;
  bool help = false;
  bool version = false;
};

namespace {

// "a, b or c", for a usage line that lists what a value may be.
template <typename Entry, std::size_t n>
std::string oneOf(const Entry (&entries)[n]) {
  // The last separator is " or ": running, biking and other become "running, biking or other".
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) text += i + 1 == n ? " or " : ", ";
    text += entries[i].name;
  }
  return text;
}

// The comparison is exact and case-sensitive. On a value outside the table the format keeps what
// it had, and the error lists the names that would have matched.
bool applyFormat(const std::string& value, CommandReading& reading) {
  for (const FormatEntry& entry : kExportFormats) {
    if (value == entry.name) {
      reading.command.options.format = entry.format;
      return true;
    }
  }
  reading.command.error = "--format " + quoteName(value) + ": not " + oneOf(kExportFormats);
  return false;
}

// An empty value, as from --output-dir=, is refused because an empty outputDirectory already means
// that each output goes beside its input.
bool applyOutputDir(const std::string& value, CommandReading& reading) {
  reading.command.options.outputDirectory = value;
  if (!value.empty()) return true;
  reading.command.error = "--output-dir needs a directory name";
  return false;
}

bool applySport(const std::string& value, CommandReading& reading) {
  for (const SportName& entry : kSports) {
    if (value == entry.name) {
      reading.command.options.sport = entry.sport;
      return true;
    }
  }
  reading.command.error = "--sport " + quoteName(value) + ": not " + oneOf(kSports);
  return false;
}

// Stores the offset before looking at the problem, which does no harm because a problem turns the
// whole command into a usage error. "+01:00" is stored as 3600.
bool applyUtcOffset(const std::string& value, CommandReading& reading) {
  const UtcOffsetReading offset = readUtcOffset(value);
  reading.command.options.utcOffset = offset.seconds;
  const std::string start = "--utc-offset " + quoteName(value) + ": ";
  switch (offset.problem) {
    case UtcOffsetReading::Problem::kNone:
      return true;
    case UtcOffsetReading::Problem::kBadForm:
      reading.command.error = start + "not +HH:MM, +HHMM, +HH (or with -) or Z";
      return false;
    case UtcOffsetReading::Problem::kMinutesOver59:
      reading.command.error = start + "its minutes are over 59";
      return false;
    case UtcOffsetReading::Problem::kOutOfRange:
      reading.command.error = start + "out of range; offsets go from -12:00 to +14:00";
      return false;
  }
  return false;
}

// Checks only that a name was given; whether the zone exists is not decided here.
bool applyTimeZone(const std::string& value, CommandReading& reading) {
  reading.command.options.timeZone = value;
  if (!value.empty()) return true;
  reading.command.error = "--time-zone needs a zone name";
  return false;
}

bool applyLanguage(const std::string& value, CommandReading& reading) {
  const words::Language* language = words::languageNamed(value);
  // A language that is known but not listed is refused with the same message as an unknown one.
  if (language != nullptr && language->listed()) {
    reading.command.options.language = *language;
    return true;
  }
  reading.command.error =
      "--language " + quoteName(value) + ": not " + words::listedLanguageCodes();
  return false;
}

bool applyVerbose(const std::string&, CommandReading& reading) {
  reading.command.options.verbose = true;
  return true;
}

// Only raises the flag. With "--help --bogus" the loop still reaches the unknown option, and the
// result is a usage error, not the help.
bool applyHelp(const std::string&, CommandReading& reading) {
  reading.help = true;
  return true;
}

bool applyVersion(const std::string&, CommandReading& reading) {
  reading.version = true;
  return true;
}

// The position of an entry is also the source of its getopt_long code when it has no short name,
// so codeOf and optionOfCode must work on this same table.
constexpr CommandLineOption kOptions[] = {
    {"format", 0, "FORMAT", applyFormat},
    {"output-dir", 0, "DIR", applyOutputDir},
    {"sport", 0, "SPORT", applySport},
    {"utc-offset", 0, "+HH:MM", applyUtcOffset},
    {"time-zone", 0, "NAME", applyTimeZone},
    {"language", 0, "LANG", applyLanguage, false},
    {"verbose", 0, "", applyVerbose},
    {"help", 'h', "", applyHelp},
    {"version", 'V', "", applyVersion},
};

// What getopt_long returns for kOptions[i] given by its long name: its
// short name, or a code past every character for one without.
constexpr int kFirstLongOnlyCode = 256;
// "format" at index 0 gives 256 and "sport" at index 2 gives 258, while "help" gives 'h'. Since -h
// and --help share one code, both find the same entry.
int codeOf(std::size_t i) {
  return kOptions[i].shortName != 0 ? kOptions[i].shortName
                                    : kFirstLongOnlyCode + static_cast<int>(i);
}

// Undoes codeOf by searching; nullptr means that no entry has the code.
const CommandLineOption* optionOfCode(int code) {
  for (std::size_t i = 0; i < std::size(kOptions); ++i) {
    if (codeOf(i) == code) return &kOptions[i];
  }
  return nullptr;
}

// getopt_long's view of kOptions: the long options, ended by a zero entry,
// and the short ones after a ':', which makes a missing value its own code.
struct GetoptTables {
  std::vector<option> longOptions;
  std::string shortOptions = ":";
};

// Built on the first call and kept for the run. The long options borrow the name pointers of
// kOptions, which are string literals, so they stay valid.
const GetoptTables& getoptTables() {
  static const GetoptTables tables = [] {
    GetoptTables made;
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
      const CommandLineOption& entry = kOptions[i];
      const int hasValue = entry.argument.empty() ? no_argument : required_argument;
      made.longOptions.push_back({entry.longName, hasValue, nullptr, codeOf(i)});
      if (entry.shortName != 0) {
        made.shortOptions += entry.shortName;
        // A ':' after a letter tells getopt that the short option takes a value. Neither short
        // option in kOptions does, so the string ends up as ":hV".
        if (hasValue == required_argument) made.shortOptions += ':';
      }
    }
    // getopt_long is given no count and stops at this entry, so it must stay last.
    made.longOptions.push_back({nullptr, 0, nullptr, 0});
    return made;
  }();
  return tables;
}

// The option as the user wrote it, for a usage line.
std::string optionText(int argc, char** argv) {
  // optind has already moved past the word just read, so that word is one before it. The bounds
  // keep the program's name and anything past argc out of the message.
  const int at = optind - 1;
  if (at <= 0 || at >= argc) return "?";
  const std::string word = argv[at];
  // Cuts off a value joined to the option, so "--format=gpx" is named as "--format"; without a '='
  // the whole word is kept.
  return word.substr(0, word.find('='));
}

// The long options that `word` ("--ver", "--ver=x") abbreviates, by name.
std::vector<std::string> optionsAbbreviatedBy(const std::string& word) {
  std::vector<std::string> names;
  if (!word.starts_with("--")) return names;
  // Drops the two dashes and anything from '=' on. With no '=' the count is npos - 2, still far
  // longer than any word, so substr takes the rest: "--ver" gives "ver", which begins both verbose
  // and version.
  const std::string prefix = word.substr(2, word.find('=') - 2);
  for (const CommandLineOption& entry : kOptions) {
    if (std::string_view(entry.longName).starts_with(prefix)) {
      names.push_back(std::string("--") + entry.longName);
    }
  }
  return names;
}

// The usage line for an option getopt_long did not take: an ambiguous
// abbreviation names what it could mean.
std::string unknownOptionError(const std::string& text) {
  // A short option such as "-x" yields no candidates and so is reported as unknown.
  const std::vector<std::string> candidates = optionsAbbreviatedBy(text);
  if (candidates.size() < 2) return "unknown option " + quoteName(text);
  std::string error = "option " + quoteName(text) + " is ambiguous: it may be ";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) error += i + 1 == candidates.size() ? " or " : ", ";
    error += candidates[i];
  }
  return error;
}

}  // namespace

std::span<const CommandLineOption> commandLineOptions() { return kOptions; }

std::optional<ExportFormat> formatNamed(std::string_view name) {
  for (const FormatEntry& entry : kExportFormats) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

namespace {

// Declared ahead of its body so that the two public functions can call it; both unnamed namespace
// blocks are the same namespace.
Command parseArguments(int argc, char** argv, bool filesNeeded);

}  // namespace

Command parseCommandLine(int argc, char** argv) { return parseArguments(argc, argv, true); }

// Builds the argv that getopt_long expects, with a program name in front because scanning starts
// at index 1. The words are copied since getopt_long takes pointers to non-const characters.
Command parseOptions(const std::vector<std::string>& words) {
  std::vector<std::string> arguments{"trellin-export"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of arguments, so that vector must not grow or change from
  // here until the parse is done. The Command holds its own copies of the files and values.
  for (std::string& word : arguments) argv.push_back(word.data());
  // Closes the array as in main, where argv[argc] is null; it is not counted in argc.
  argv.push_back(nullptr);
  return parseArguments(static_cast<int>(arguments.size()), argv.data(), false);
}

namespace {

// Reads the options up to the first error, then the files, then the rules that need the whole
// line. A repeated option simply overwrites its earlier value, but a bad value ends the reading
// even if a good one follows.
Command parseArguments(int argc, char** argv, bool filesNeeded) {
  const GetoptTables& tables = getoptTables();
  CommandReading reading;
  Command& command = reading.command;
  // 0 starts getopt afresh (glibc and MinGW-w64 alike); its own messages
  // are off, so that every usage line has this program's form.
  optind = 0;
  opterr = 0;
  for (int code; (code = getopt_long(argc, argv, tables.shortOptions.c_str(),
                                     tables.longOptions.data(), nullptr)) != -1;) {
    if (code == '?') {
      // For an unknown short option optopt holds its letter, which matters in a cluster such as
      // -hx, where the word alone would not tell which letter is wrong. For an unknown or
      // ambiguous long option it is 0, and the word is taken from argv.
      const std::string text =
          optopt != 0 ? std::string{'-', static_cast<char>(optopt)} : optionText(argc, argv);
      command.error = unknownOptionError(text);
    } else if (code == ':') {
      // Reported as its own case thanks to the leading ':' of the short options: "--format" as the
      // last word gives "--format needs a value".
      command.error = optionText(argc, argv) + " needs a value";
    } else if (const CommandLineOption* entry = optionOfCode(code);
               entry != nullptr && entry->apply(optarg ? optarg : "", reading)) {
      continue;
    }
    if (!command.error.empty()) break;
  }
  if (command.error.empty()) {
    // getopt_long has moved the words that are not options behind the options by now, so the files
    // run from optind to the end, in the order given, even if they stood first.
    for (int i = optind; i < argc; ++i) command.options.files.push_back(argv[i]);
    // Comes before the checks below, so --help and --version need no FILE and also pass with both
    // zone options present. When both flags are set, help wins.
    if (reading.help) {
      command.kind = CommandKind::kHelp;
      return command;
    }
    if (reading.version) {
      command.kind = CommandKind::kVersion;
      return command;
    }
    if (filesNeeded && command.options.files.empty()) command.error = "no FILE given";
    // Without files to read, any leftover word is a mistake; the first one is named.
    if (!filesNeeded && !command.options.files.empty()) {
      command.error = "not an option: " + quoteName(command.options.files.front());
    }
    // Checked last, so its message replaces one about files when both apply.
    if (command.options.utcOffset && command.options.timeZone) {
      command.error = "--utc-offset and --time-zone cannot be given together";
    }
  }
  // The kind follows from the error text, so a check that fails must set a non-empty error;
  // otherwise the command stays an export.
  if (!command.error.empty()) command.kind = CommandKind::kUsageError;
  return command;
}

}  // namespace

}  // namespace trellin

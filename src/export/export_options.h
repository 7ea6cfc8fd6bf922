// The command line of trellin-export, read with getopt_long as Unix tools
// read theirs: options before, between or after the files, "--" ending them.
#ifndef TRELLIN_EXPORT_EXPORT_OPTIONS_H_
#define TRELLIN_EXPORT_EXPORT_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/sport.h"
#include "words/words.h"

namespace trellin {

enum class ExportFormat { kTcx, kCsv, kFit, kSvg };

// What a format's files are for: to import into training software, or an
// extra beside them (a spreadsheet's rows, a chart to look at).
enum class FormatUse { kTrainingSoftware, kExtra };

// One format of the export: the command line, the run, the help and the
// page read it from here, and the documentation test holds every other
// list of the formats to it.
struct FormatEntry {
  std::string_view name;  // the --format value, also its outputs' suffix (".tcx")
  ExportFormat format;
  std::string_view label;      // the page's name for it, and the documents'
  std::string_view mediaType;  // of its files, for a download
  FormatUse use;
  bool recommended;          // the file for training software to choose first
  std::string_view purpose;  // what the help says it is for
  // Its files name the program's version, which the expected files of the
  // tests hold without (trellin_export_comparable, tests/export).
  bool carriesVersion;
};

// Every format, in the order the usage lists them. A new format is one
// entry here and its case in the switch of the run's rendering (the build
// demands it), then what the documentation and format tests name.
inline constexpr FormatEntry kExportFormats[] = {
    {"tcx", ExportFormat::kTcx, "TCX", "application/xml", FormatUse::kTrainingSoftware, false,
     "Training Center XML, for training software", true},
    {"csv", ExportFormat::kCsv, "CSV", "text/csv", FormatUse::kExtra, false,
     "rows for spreadsheets and data tools", false},
    {"fit", ExportFormat::kFit, "FIT", "application/octet-stream", FormatUse::kTrainingSoftware,
     true, "a FIT activity file, for training software", true},
    {"svg", ExportFormat::kSvg, "SVG", "image/svg+xml", FormatUse::kExtra, false,
     "a chart to look at", false},
};

inline constexpr ExportFormat kDefaultFormat = ExportFormat::kTcx;
inline constexpr Sport kDefaultSport = Sport::kOther;

// The --format value, and output suffix without its dot, of `format`.
std::string_view formatName(ExportFormat format);

// Every offset a list to choose from offers for --utc-offset, as
// appendUtcOffset writes it: each quarter hour from kWestmostOffset to
// kEastmostOffset, since every quarter hour is an offset some zone has
// used (finer ones can be typed).
std::vector<std::string> utcOffsetChoices();

// A front end's name of a format's use: "training software", "extra".
std::string_view formatUseName(FormatUse use);

struct ExportOptions {
  ExportFormat format = kDefaultFormat;
  std::string outputDirectory;  // empty: each output beside its input
  Sport sport = kDefaultSport;
  // Seconds east of UTC of the monitor's clock; nullopt: the rules of the
  // zone `timeZone` names, or of the computer's own zone, for each start.
  std::optional<std::int64_t> utcOffset;
  std::optional<std::string> timeZone;  // --time-zone: a zone name or POSIX TZ rule
  bool verbose = false;
  // --language: the words of the charts (a listed language); no other
  // output has words of a language.
  words::Language language = words::english();
  std::vector<std::string> files;
};

enum class CommandKind { kExport, kHelp, kVersion, kUsageError };

struct Command {
  CommandKind kind = CommandKind::kExport;
  ExportOptions options;
  std::string error;  // for kUsageError: what was wrong, one line
};

struct CommandReading;  // a command line as far as it has been read

// One option of the command line: what parseCommandLine and getopt_long
// know of it. A new option is one entry of commandLineOptions() plus its
// lines in the usage, the help, the manual page and README.
struct CommandLineOption {
  const char* longName;       // "output-dir", given as --output-dir
  char shortName;             // 'h' for -h; 0 for none
  std::string_view argument;  // what its value is called ("DIR"); empty: it takes none
  // Sets what the option gives from `value` (empty when it takes none);
  // false with the reading's error set for a bad value.
  bool (*apply)(const std::string& value, CommandReading& reading);
  // Named by the short usage after a usage error. An option added since
  // scripts and logs hold that usage is in the help alone, so the usage
  // keeps its bytes.
  bool inUsage = true;
};

// Every option, in the order the help lists them.
std::span<const CommandLineOption> commandLineOptions();

// Reads argv[1..argc). --help and --version win over everything else that
// is right; an unknown option, a missing or bad value, or no FILE is a
// usage error, and so are --utc-offset and --time-zone together. A
// repeated option takes its last value. Uses getopt_long's
// global state (starting it afresh) and may reorder argv's pointers.
Command parseCommandLine(int argc, char** argv);

// The options alone (["--sport", "running", "--time-zone", "UTC"]), read
// as parseCommandLine reads them but with no FILE needed: a front end of
// its own (the page) gives the export's options in the command line's
// words, and so means what they mean there. A FILE among them is a usage
// error.
Command parseOptions(const std::vector<std::string>& words);

// The format whose --format value is `name`; nullopt for none.
std::optional<ExportFormat> formatNamed(std::string_view name);

// The short usage for standard error after a usage error, and the whole
// help for --help; LF line ends. Both are put together at compile time,
// naming every format of kExportFormats and every sport of kSports.
extern const std::string_view kUsageText;
extern const std::string_view kHelpText;

}  // namespace trellin

#endif  // TRELLIN_EXPORT_EXPORT_OPTIONS_H_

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

#include "formats/tcx_writer.h"

namespace trellin {

enum class ExportFormat { kTcx, kCsv, kFit, kSvg };

// The values of --format, in the order the usage lists them; each is also
// the suffix of its outputs (".tcx"). A new format is one entry here.
struct FormatName {
  std::string_view name;
  ExportFormat format;
};
inline constexpr FormatName kExportFormats[] = {
    {"tcx", ExportFormat::kTcx},
    {"csv", ExportFormat::kCsv},
    {"fit", ExportFormat::kFit},
    {"svg", ExportFormat::kSvg},
};

// The --format value, and output suffix without its dot, of `format`.
std::string_view formatName(ExportFormat format);

struct ExportOptions {
  ExportFormat format = ExportFormat::kTcx;
  std::string outputDirectory;  // empty: each output beside its input
  Sport sport = Sport::kOther;
  // Seconds east of UTC of the monitor's clock; nullopt: the rules of the
  // zone `timeZone` names, or of the computer's own zone, for each start.
  std::optional<std::int64_t> utcOffset;
  std::optional<std::string> timeZone;  // --time-zone: a zone name or POSIX TZ rule
  bool verbose = false;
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
};

// Every option, in the order the help lists them.
std::span<const CommandLineOption> commandLineOptions();

// Reads argv[1..argc). --help and --version win over everything else that
// is right; an unknown option, a missing or bad value, or no FILE is a
// usage error, and so are --utc-offset and --time-zone together. A
// repeated option takes its last value. Uses getopt_long's
// global state (starting it afresh) and may reorder argv's pointers.
Command parseCommandLine(int argc, char** argv);

// The short usage for standard error after a usage error, and the whole
// help for --help; LF line ends.
extern const char kUsageText[];
extern const char kHelpText[];

}  // namespace trellin

#endif  // TRELLIN_EXPORT_EXPORT_OPTIONS_H_

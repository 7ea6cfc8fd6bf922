// Exercise files read once and kept, for a front end that lists them all
// and makes their files when asked (the page): each file is read into its
// Exercise once and checked once for every format (checkExport), and all
// else of it, its row's figures, the history, its files in each format,
// comes from that one value, through trellin-export's own checks and
// renderers, so that its files are the program's byte for byte.
#ifndef TRELLIN_EXPORT_EXPORT_ENGINE_H_
#define TRELLIN_EXPORT_EXPORT_ENGINE_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"
#include "exercise/exercise.h"
#include "export/export_options.h"
#include "zones/zone_rules.h"

namespace trellin {

// A file as a front end offers it: its name and its bytes.
struct ExportFile {
  std::string name;
  std::string bytes;
};

class ExportEngine {
 public:
  // One exercise file as the engine keeps it.
  struct Entry {
    std::string name;                  // as given, and as its problems name it
    std::string bytes;                 // the file itself
    std::optional<Exercise> exercise;  // nullopt: it cannot be read
    // Those it can be written in, in kExportFormats' order.
    std::vector<ExportFormat> formats;
    // Of its reading and of its checks for every format, each once, in the
    // order trellin-export says them.
    std::vector<Problem> problems;
  };

  // Exports as trellin-export does with `options` (its sport; the format,
  // files, output folder and --verbose are not used) in `zone`, the files
  // naming `version` as their program's; "today" is `now` (seconds from
  // 1970-01-01T00:00:00Z), for every check.
  ExportEngine(ExportOptions options, ZoneRules zone, std::string version, std::int64_t now);

  // Reads and checks `bytes` as the exercise file `name` and keeps it; a
  // name given again is kept once, as first given.
  void add(std::string name, std::string bytes);

  // The language of the charts file() draws from now on (English until
  // told); no other format changes with it.
  void useLanguage(words::Language language) { options_.language = language; }

  const Entry* find(std::string_view name) const;
  // Every file kept, in time order (startsBefore), those that cannot be
  // read last, by name.
  std::vector<const Entry*> inTimeOrder() const;
  // The exercises read, in time order: the history's.
  std::vector<Exercise> exercises() const;

  // The file trellin-export writes of the file `name` in `format`, named
  // as it names it (beside the input); nullopt for a name not kept or a
  // format it cannot be written in.
  std::optional<ExportFile> file(std::string_view name, ExportFormat format) const;

 private:
  ExportOptions options_;
  ZoneRules zone_;
  std::string version_;
  std::int64_t now_;
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, std::less<>> byName_;
};

}  // namespace trellin

#endif  // TRELLIN_EXPORT_EXPORT_ENGINE_H_

// The interface through which the run hands each decoded exercise record to
// the exercise file output.
#ifndef TRELLIN_RUN_RECORD_SINK_H_
#define TRELLIN_RUN_RECORD_SINK_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/file_system.h"
#include "base/problem_reporter.h"
#include "dump/exercise_record.h"
#include "run/converter_config.h"

namespace trellin {

// What reaches the writer beyond config.ini's three values. A new setting
// is a field here, filled in one place (runConversion, once the dump is
// open) and read once by the sink (hrm_writer.cc, at its first record).
struct WriterSettings {
  // Where the exercise files go, relative to the working directory.
  std::string folder = ".";
  // The permissions asked for each new exercise file (less the umask):
  // those of the dump (newFileModeFrom in safe_file.h).
  FileMode newFileMode = kNewFileMode;
};

class RecordSink {
 public:
  virtual ~RecordSink() = default;

  // Called once per exercise record, after its last byte was decoded and
  // before the run prints its progress mark. May change `record` in place;
  // the next decode rewrites whatever it changes. Reports no failure to the
  // caller: when it returns, all work for the record is done. Returns the
  // name of the exercise file made for the record (written or not), which
  // the run's lines about the record then name; nullopt when it names none.
  virtual std::optional<std::string> consume(ExerciseRecord& record) = 0;

  // Called once, after the dump was opened and before the first record:
  // where and how the files made from it are to be written.
  virtual void useWriterSettings(const WriterSettings& settings) = 0;
};

// Called once per run, with the configuration as read and the run's reporter,
// which the sink uses for the files it cannot write.
using SinkCreator =
    std::function<std::unique_ptr<RecordSink>(const ConverterConfig&, ProblemReporter&)>;

}  // namespace trellin

#endif  // TRELLIN_RUN_RECORD_SINK_H_

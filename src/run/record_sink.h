// The interface through which the run hands each decoded exercise record to
// the exercise file output.
#ifndef TRELLIN_RUN_RECORD_SINK_H_
#define TRELLIN_RUN_RECORD_SINK_H_

#include <functional>
#include <memory>

#include "base/problem_reporter.h"
#include "base/safe_file.h"
#include "dump/exercise_record.h"
#include "run/converter_config.h"

namespace trellin {

class RecordSink {
 public:
  virtual ~RecordSink() = default;

  // Called once per exercise record, after its last byte was decoded and
  // before the run prints its progress mark. May change `record` in place;
  // the next decode rewrites whatever it changes. Reports no failure to the
  // caller: when it returns, all work for the record is done.
  virtual void consume(ExerciseRecord& record) = 0;

  // Called once, after the dump was opened and before the first record:
  // how the files made from it are to be written (their mode follows the
  // dump's).
  virtual void useWriterSettings(const WriterSettings& settings) = 0;
};

// Called once per run, with the configuration as read and the run's reporter,
// which the sink uses for the files it cannot write.
using SinkCreator =
    std::function<std::unique_ptr<RecordSink>(const ConverterConfig&, ProblemReporter&)>;

}  // namespace trellin

#endif  // TRELLIN_RUN_RECORD_SINK_H_

// The run's record sink: writes one exercise file per record into the
// working directory.
#ifndef TRELLIN_OUTPUT_HRM_WRITER_H_
#define TRELLIN_OUTPUT_HRM_WRITER_H_

#include <cstdint>
#include <string>

#include "base/safe_file.h"
#include "output/exercise_dating.h"
#include "run/record_sink.h"

namespace trellin {

class HrmWriter : public RecordSink {
 public:
  // Dating starts from config.startYear; every file gets
  // config.restingHeartRate. `problems` must outlive the writer.
  HrmWriter(const ConverterConfig& config, ProblemReporter& problems);

  // Dates and names the record, reverses its samples and applies its hour
  // flag in place, and writes its exercise file. A file that cannot be
  // written costs only its own record: it gets one line on the reporter,
  // its name keeps any older content, and the dating has counted it all
  // the same. A file whose name is the dump being read is not written, so
  // that the dump is never replaced.
  void consume(ExerciseRecord& record) override;
  void useWriterSettings(const WriterSettings& settings) override { files_.use(settings); }

 private:
  bool isTheDump(const std::string& fileName) const;

  std::string dumpFileName_;
  // The dump's name in lower case when its whole path, made absolute once,
  // puts it in the output folder; "" when no exercise file can be the dump.
  std::string dumpNameHere_;
  std::int32_t restingHeartRate_;
  ExerciseDating dating_;
  ProblemReporter& problems_;
  SafeFileWriter files_;
  std::string content_;  // reused for every file
};

}  // namespace trellin

#endif  // TRELLIN_OUTPUT_HRM_WRITER_H_

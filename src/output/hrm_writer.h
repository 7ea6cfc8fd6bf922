// The run's record sink: writes one exercise file per record into the
// output folder (the working directory unless the settings say otherwise).
#ifndef TRELLIN_OUTPUT_HRM_WRITER_H_
#define TRELLIN_OUTPUT_HRM_WRITER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/file_system.h"
#include "base/safe_file.h"
#include "output/exercise_dating.h"
#include "run/record_sink.h"

namespace trellin {

class HrmWriter : public RecordSink {
 public:
  // Dating starts from config.startYear; every file gets
  // config.restingHeartRate. `problems` and `files` must outlive the
  // writer. Makes no call to the system: the output folder is opened, the
  // dump looked for in it and the temporary names drawn at the first
  // consume, so a run that converts nothing makes none of those calls.
  HrmWriter(const ConverterConfig& config, ProblemReporter& problems,
            FileSystem& files = systemFileSystem());

  // Dates and names the record, reverses its samples and applies its hour
  // flag in place, and writes its exercise file. A file that cannot be
  // written costs only its own record: it gets one line on the reporter,
  // its name keeps any older content, and the dating has counted it all
  // the same. A file whose name is the dump being read is not written, so
  // that the dump is never replaced. An output folder that cannot be opened
  // costs every record its file, each with its line. Returns the file's
  // name in every case.
  std::optional<std::string> consume(ExerciseRecord& record) override;
  // Keeps `settings` (the defaults until then) for the first consume,
  // which reads them; later calls change nothing.
  void useWriterSettings(const WriterSettings& settings) override;

 private:
  void openOutputFolder();
  bool isTheDump(const std::string& fileName) const;
  // Writes content_ as `fileName`; why it could not be written, as the
  // file's line says it after the name, or nullopt when it was.
  std::optional<std::string> write(const std::string& fileName);

  std::string dumpFileName_;
  std::int32_t restingHeartRate_;
  WriterSettings settings_;
  ExerciseDating dating_;
  ProblemReporter& problems_;
  FileSystem& files_;
  SafeFileWriter writer_;
  bool folderLooked_ = false;  // openOutputFolder has run
  Result<std::unique_ptr<Directory>> folder_ = FileError{};
  // The dump's name in lower case when the dump's folder is the output
  // folder; "" when no exercise file can be the dump.
  std::string dumpNameHere_;
  std::string content_;  // reused for every file
};

}  // namespace trellin

#endif  // TRELLIN_OUTPUT_HRM_WRITER_H_

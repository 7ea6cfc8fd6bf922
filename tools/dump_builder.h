// Builds exercise records and whole dumps from named fields, and the
// config.ini that names them, for the tests, the sample generator, the fuzz
// seeds and the benchmarks.
#ifndef TRELLIN_TOOLS_DUMP_BUILDER_H_
#define TRELLIN_TOOLS_DUMP_BUILDER_H_

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dump/dump_format.h"

namespace trellin {

struct LapValues {
  int lapFieldA = 0;
  int lapFieldB = 0;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int tenths = 0;
};

// One 666-byte record, all zeros until fields are set. A value outside
// 0..255 or a place outside the record throws std::out_of_range.
class RecordBuilder {
 public:
  // Sets the byte at a record offset (see dump_format.h).
  RecordBuilder& set(int offset, int value);
  RecordBuilder& date(int month, int day);
  RecordBuilder& startTime(int hour, int minute, int second);
  // samples[index], the byte at offset 54 + index.
  RecordBuilder& sample(int index, int value);
  // Sets lapCount to laps.size() and places the entries where a record of
  // that many laps keeps them; byte 11 of the last entry is upper2's byte.
  RecordBuilder& laps(const std::vector<LapValues>& laps);
  // Byte `byte` of lap entry `entry` in a record of `lapCount` laps.
  RecordBuilder& lapByte(int lapCount, int entry, int byte, int value);

  const std::array<std::uint8_t, kRecordSize>& bytes() const { return bytes_; }

 private:
  std::array<std::uint8_t, kRecordSize> bytes_{};
};

// The records back to back, then `countByte` and three trailing bytes.
std::string makeDump(const std::vector<RecordBuilder>& records, int countByte);
inline std::string makeDump(const std::vector<RecordBuilder>& records) {
  return makeDump(records, static_cast<int>(records.size()));
}

// A plausible exercise, different for each index: a few exercises a week,
// now and then two on one day, with `lapCount` laps and `sampleCount`
// samples. Its laps are stored the other way from a monitor's (entry 0 is
// the earliest; see dump_format.h), as the dumps and figures of the tests,
// fuzz seeds, benchmarks and page tests were made; for laps in a real
// order use plausibleRecord or the bundled sample.
RecordBuilder sampleRecord(int index, int lapCount, int sampleCount);

// An exercise as a real one looks, for tests whose subject is not an empty
// record (RecordBuilder() is dated 0/0, which is no date): 8 March at
// 9:05:00, interval code 1 (60 s, as the bundled sample's first
// exercise), 10 samples and two laps stored as a monitor stores them
// (dump_format.h), the later ending with the last sample.
RecordBuilder plausibleRecord();

// The text of a config.ini naming `dumpName`, with CR LF line ends, as the
// bundled sample's reads; the one place that knows its lines.
std::string configText(std::string_view dumpName, int startYear = 1, int restingHeartRate = 50);

// Writes `bytes` as the whole of the file at `path`, as they stand (no line
// end translation). On failure says so on standard error, naming `program`
// and the file, and returns false.
bool writeGeneratedFile(const std::filesystem::path& path, std::string_view bytes,
                        std::string_view program);

}  // namespace trellin

#endif  // TRELLIN_TOOLS_DUMP_BUILDER_H_

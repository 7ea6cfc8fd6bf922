// Arbitrary bytes as a dump, read in memory the way a run reads a file:
// every record the count covers is decoded through the reader and rendered
// as its exercise file. Whatever the bytes, each record takes exactly 666
// bytes, the counts stay within the tables, nothing beyond the counted
// records is read until the run reads on through at most 255 whole records
// after them, every file has the line structure and characters of an
// exercise file, and the file kind and the rescue hold to their contracts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "dump/dump_rescue.h"
#include "dump/file_kind.h"
#include "dump/impossible_values.h"
#include "dump/record_decoder.h"
#include "fuzz_check.h"
#include "output/exercise_dating.h"
#include "output/hrm_render.h"

namespace trellin {
namespace {

constexpr std::int32_t kStartYear = 5;
constexpr std::int32_t kRestingHeartRate = 52;

bool sameTimes(const std::array<TimeValue, 3>& a, const std::array<TimeValue, 3>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](const TimeValue& x, const TimeValue& y) {
    return x.hours == y.hours && x.minutes == y.minutes && x.seconds == y.seconds;
  });
}

bool sameLap(const LapEntry& a, const LapEntry& b) { return a.bytes == b.bytes; }

bool sameRecord(const ExerciseRecord& a, const ExerciseRecord& b) {
  return a.hourFlag == b.hourFlag && a.intervalCode == b.intervalCode &&
         a.sampleCount == b.sampleCount && a.coachBase == b.coachBase && a.maxHr == b.maxHr &&
         a.coachValue == b.coachValue && a.upper1 == b.upper1 && a.lower1 == b.lower1 &&
         a.upper2 == b.upper2 && a.lower2 == b.lower2 && a.upper3 == b.upper3 &&
         a.lower3 == b.lower3 && a.lapCount == b.lapCount && a.month == b.month && a.day == b.day &&
         a.startHour == b.startHour && a.startMinute == b.startMinute &&
         a.startSecond == b.startSecond && sameTimes(a.extraTimesA, b.extraTimesA) &&
         sameTimes(a.extraTimesB, b.extraTimesB) && sameTimes(a.extraTimesC, b.extraTimesC) &&
         a.samples == b.samples &&
         std::equal(a.laps.begin(), a.laps.end(), b.laps.begin(), sameLap);
}

// The counts are held within the tables, and a count beyond them is noted
// with the byte as read.
void checkCounts(RecordBytes bytes, const ExerciseRecord& record, const DecodeNotes& notes) {
  const int lapByte = bytes[offset::kLapCount];
  const int sampleByte = bytes[offset::kSampleCount];
  TRELLIN_FUZZ_CHECK(record.lapCount >= 0 && record.lapCount <= kLapRows);
  TRELLIN_FUZZ_CHECK(record.sampleCount >= 0 && record.sampleCount <= kSampleSlots);
  TRELLIN_FUZZ_CHECK(record.lapCount == std::min(lapByte, kLapRows));
  TRELLIN_FUZZ_CHECK(record.sampleCount == std::min(sampleByte, kSampleSlots));
  TRELLIN_FUZZ_CHECK(notes.lapCountByte.has_value() == (lapByte > kLapRows));
  TRELLIN_FUZZ_CHECK(!notes.lapCountByte || *notes.lapCountByte == lapByte);
  TRELLIN_FUZZ_CHECK(notes.sampleCountByte.has_value() == (sampleByte > kSampleSlots));
  TRELLIN_FUZZ_CHECK(!notes.sampleCountByte || *notes.sampleCountByte == sampleByte);
}

// CR LF after every line and nowhere else, printable ASCII and tabs in
// between, exerciseFileLineCount(lapCount, sampleCount) lines.
void checkExerciseFile(const std::string& text, const ExerciseRecord& record) {
  TRELLIN_FUZZ_CHECK(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
  long lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      TRELLIN_FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
      ++lines;
      ++i;
      continue;
    }
    TRELLIN_FUZZ_CHECK(c == '\t' || (c >= ' ' && c <= '~'));
  }
  TRELLIN_FUZZ_CHECK(lines == exerciseFileLineCount(record.lapCount, record.sampleCount));
}

// Digits and ".hrm" only (the start year is not negative), so the name
// stays in the working directory; never given twice in a run.
void checkFileName(const std::string& name, std::set<std::string>& namesGiven) {
  TRELLIN_FUZZ_CHECK(name.size() >= 12 && name.compare(name.size() - 4, 4, ".hrm") == 0);
  TRELLIN_FUZZ_CHECK(
      std::all_of(name.begin(), name.end() - 4, [](char c) { return c >= '0' && c <= '9'; }));
  TRELLIN_FUZZ_CHECK(namesGiven.insert(name).second);
}

}  // namespace
}  // namespace trellin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trellin;
  const std::string dump(reinterpret_cast<const char*>(data), size);
  auto recordStream = std::make_unique<std::istringstream>(dump, std::ios::in | std::ios::binary);
  std::istringstream& recordHandle = *recordStream;  // owned by the reader from here on
  DumpReader reader;
  reader.openStreams(std::move(recordStream),
                     std::make_unique<std::istringstream>(dump, std::ios::in | std::ios::binary));

  const int count = reader.recordCount();
  TRELLIN_FUZZ_CHECK(count == (size >= kCountOffsetFromEnd ? data[size - kCountOffsetFromEnd] : 0));
  TRELLIN_FUZZ_CHECK(reader.fileSize() == static_cast<std::int64_t>(size));

  ExerciseRecord record;    // the run's one record, filled through the reader
  ExerciseRecord expected;  // the same records decoded from their place in the input
  ExerciseDating dating(kStartYear);
  std::set<std::string> namesGiven;
  std::string text;
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
    const ExerciseRecord before = record;
    const DecodeResult decoded = decodeRecord(reader, record);
    // Record k is whole exactly when the input holds its 666 bytes.
    const std::size_t start = k * kRecordSize;
    TRELLIN_FUZZ_CHECK(decoded.complete == (start + kRecordSize <= size));
    if (!decoded.complete) {
      TRELLIN_FUZZ_CHECK(sameRecord(record, before));
      break;
    }
    const RecordBytes bytes(data + start, kRecordSize);
    decodeRecordBytes(bytes, expected);
    TRELLIN_FUZZ_CHECK(sameRecord(record, expected));
    checkCounts(bytes, record, decoded.notes);
    for (std::size_t row = static_cast<std::size_t>(record.lapCount); row < before.laps.size();
         ++row) {
      TRELLIN_FUZZ_CHECK(sameLap(record.laps[row], before.laps[row]));
    }

    // What the writer does with the record, short of the file itself.
    checkFileName(renderNextExerciseFile(record, dating, kRestingHeartRate, text), namesGiven);
    prepareForWriting(expected);
    checkExerciseFile(text, record);
  }

  // Reading on: the whole records after the counted ones, at most 255,
  // and not one byte beyond them.
  const std::int64_t whole = wholeRecordsIn(static_cast<std::int64_t>(size));
  const RecordsJudged after = judgeRecordsAfterCount(reader, count);
  const std::int64_t expectedAfter =
      std::clamp<std::int64_t>(whole - count, 0, kMostRecordsCounted);
  TRELLIN_FUZZ_CHECK(after.judged == expectedAfter);
  TRELLIN_FUZZ_CHECK(after.possible >= 0 && after.possible <= after.judged);
  TRELLIN_FUZZ_CHECK(after.lastPossibleCountable >= 0 &&
                     after.lastPossibleCountable <= kMostRecordsCounted);
  recordHandle.clear();
  const std::streamoff taken = recordHandle.tellg();
  const std::streamoff covered = static_cast<std::streamoff>(count + after.judged) * kRecordSize;
  TRELLIN_FUZZ_CHECK(taken == std::min(covered, static_cast<std::streamoff>(size)));

  // The first bytes are the input's, whatever was read before; any of them
  // is of one kind or none.
  const std::string_view first = reader.firstBytes();
  TRELLIN_FUZZ_CHECK(first.size() <= DumpReader::kFirstBytes && first.size() <= size);
  TRELLIN_FUZZ_CHECK(first == std::string_view(dump).substr(0, first.size()));
  TRELLIN_FUZZ_CHECK(size == 0 || !first.empty());
  const FileKind kind = recogniseFileKind(first);
  TRELLIN_FUZZ_CHECK(fileKindName(kind).empty() == (kind == FileKind::kUnknown));

  // The rescue changes the count byte alone, to a record that is whole and
  // possible, and never past 255.
  const RescuedDump rescued = rescueDump(dump);
  TRELLIN_FUZZ_CHECK(rescued.bytes.size() == size);
  TRELLIN_FUZZ_CHECK(rescued.records >= 0 && rescued.records <= kMostRecordsCounted &&
                     rescued.records <= whole);
  for (std::size_t i = 0; i < size; ++i) {
    if (rescued.records > 0 && i == size - kCountOffsetFromEnd) {
      TRELLIN_FUZZ_CHECK(static_cast<unsigned char>(rescued.bytes[i]) == rescued.records);
    } else {
      TRELLIN_FUZZ_CHECK(rescued.bytes[i] == dump[i]);
    }
  }
  if (rescued.records > 0) {
    const std::size_t last = static_cast<std::size_t>(rescued.records - 1) * kRecordSize;
    decodeRecordBytes(RecordBytes(data + last, kRecordSize), expected);
    TRELLIN_FUZZ_CHECK(!holdsImpossibleValues(expected));
  }
  return 0;
}

/*
 * Works out from a dump's size how many whole records it can hold, then decodes them and tests
 * each for impossible values. One path reads on through a DumpReader and only tallies. The other
 * works on bytes in memory and rewrites the count byte in its own copy.
 */
#include "dump/dump_rescue.h"

#include <algorithm>
#include <cstddef>

#include "dump/dump_format.h"
#include "dump/exercise_record.h"
#include "dump/impossible_values.h"
#include "dump/record_decoder.h"

namespace trellin {

std::int64_t wholeRecordsIn(std::int64_t fileSize) {
  if (fileSize < kCountOffsetFromEnd) return 0;
  // The bytes up to and including the count byte.
  const std::int64_t upToCount = fileSize - kCountOffsetFromEnd + 1;
  return upToCount / kRecordSize;
}

RecordsJudged judgeRecordsAfterCount(DumpReader& reader, int count) {
  RecordsJudged judged;
  // A size of -1 (unknown) gives no whole records, so `after` is not positive and nothing is read.
  const std::int64_t after =
      std::min<std::int64_t>(wholeRecordsIn(reader.fileSize()) - count, kMostRecordsCounted);
  if (after <= 0 || reader.exhausted()) return judged;
  reader.readOn(after * kRecordSize);
  ExerciseRecord record;
  for (int k = 1; k <= after; ++k) {
    if (!decodeRecord(reader, record).complete) break;
    ++judged.judged;
    if (holdsImpossibleValues(record)) continue;
    ++judged.possible;
    if (count + k <= kMostRecordsCounted) judged.lastPossibleCountable = count + k;
  }
  return judged;
}

RescuedDump rescueDump(std::string_view dump) {
  RescuedDump rescued{std::string(dump), 0};
  const std::int64_t whole = std::min<std::int64_t>(
      wholeRecordsIn(static_cast<std::int64_t>(dump.size())), kMostRecordsCounted);
  ExerciseRecord record;
  for (int k = 1; k <= whole; ++k) {
    const auto* start = reinterpret_cast<const std::uint8_t*>(dump.data()) +
                        std::size_t{static_cast<unsigned>(k - 1)} * kRecordSize;
    decodeRecordBytes(RecordBytes(start, kRecordSize), record);
    // An impossible record does not end the scan: with only 2 and 4 possible, the result is 4.
    if (!holdsImpossibleValues(record)) rescued.records = k;
  }
  if (rescued.records > 0) {
    // A nonzero count implies at least 669 bytes, so the subtraction cannot wrap.
    rescued.bytes[dump.size() - kCountOffsetFromEnd] = static_cast<char>(rescued.records);
  }
  return rescued;
}

}  // namespace trellin

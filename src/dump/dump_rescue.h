// The records a dump holds beyond its count byte: judging them, for a run
// that only tells the person, and the rescue that converts them, for a dump
// cut short while it was copied. A cut moves the end of the file, so the
// count byte, four bytes before the end, is then read from the middle of
// an exercise and may be any value.
#ifndef TRELLIN_DUMP_DUMP_RESCUE_H_
#define TRELLIN_DUMP_DUMP_RESCUE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "dump/dump_reader.h"

namespace trellin {

// The most records a count byte can cover, and so the most records after
// the counted ones that are judged: the work stays bounded on any file.
inline constexpr int kMostRecordsCounted = 255;

// How many whole records a file of `fileSize` bytes holds from its start: a
// record is whole when its 666 bytes lie before the count byte or end on it
// (its last byte, offset 665, is never read), so that setting the count
// byte never changes a byte any whole record is read for. 0 under 4 bytes.
std::int64_t wholeRecordsIn(std::int64_t fileSize);

struct RecordsJudged {
  int judged = 0;    // whole records read and judged
  int possible = 0;  // of those, how many hold no impossible value
  // The number in the dump (from 1) of the last possible record judged that
  // is within the first kMostRecordsCounted; 0 when none.
  int lastPossibleCountable = 0;
};

// Reads on with `reader`, which has given the bytes of the `count` counted
// records and no more (and knows the file's size), through the whole
// records after them, at most kMostRecordsCounted, and judges each by
// holdsImpossibleValues. Nothing when the reader is exhausted.
RecordsJudged judgeRecordsAfterCount(DumpReader& reader, int count);

struct RescuedDump {
  std::string bytes;
  int records = 0;  // what its count byte now says; 0: nothing to rescue
};

// `dump` with its count byte set to the number of whole records from its
// start up to the last that holds possible values (holdsImpossibleValues
// false), at most kMostRecordsCounted. Converted as any dump, it gives those
// records' exercise files. When no whole record looks possible, or the dump
// is under 4 bytes, `records` is 0 and the bytes are `dump` unchanged.
RescuedDump rescueDump(std::string_view dump);

}  // namespace trellin

#endif  // TRELLIN_DUMP_DUMP_RESCUE_H_

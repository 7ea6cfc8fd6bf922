// Turns the 666 bytes of one exercise record into the fields of an
// ExerciseRecord.
#ifndef TRELLIN_DUMP_RECORD_DECODER_H_
#define TRELLIN_DUMP_RECORD_DECODER_H_

#include <cstdint>
#include <optional>
#include <span>

#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "dump/exercise_record.h"

namespace trellin {

using RecordBytes = std::span<const std::uint8_t, kRecordSize>;

// What decoding had to bound in a record: the count byte as read, when it
// was above what the tables hold.
struct DecodeNotes {
  std::optional<int> lapCountByte;     // above kLapRows; decoded as kLapRows laps
  std::optional<int> sampleCountByte;  // above kSampleSlots; held as kSampleSlots
};

// Stores the record's fields into `record`: every scalar, time value and
// sample, and lap entries 0..lapCount-1 (bytes 0..10, and byte 11 for all but
// the last entry, whose byte 11 is the room's last byte, upper2). Entries
// from lapCount up keep what they held. Never writes beyond the 44 lap rows
// or the 60 samples.
DecodeNotes decodeRecordBytes(RecordBytes bytes, ExerciseRecord& record);

struct DecodeResult {
  bool complete = false;  // all 666 bytes came from the dump
  DecodeNotes notes;
};

// Takes exactly the next 666 bytes from `reader` and decodes them. When the
// reader runs dry inside the record, `record` is left unchanged and the
// result is not complete: a record is never made of invented bytes.
DecodeResult decodeRecord(DumpReader& reader, ExerciseRecord& record);

}  // namespace trellin

#endif  // TRELLIN_DUMP_RECORD_DECODER_H_

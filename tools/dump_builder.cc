/*
 * Assembles exercise records byte by byte and joins them into dump images, with the matching
 * config text and a routine that puts either on disk. Every setter ends in set, which alone
 * touches the byte array and does the final range check, and returns the builder so that calls
 * chain. The two ready-made records are built through those same setters. Setters write only the
 * bytes they name, so a later call overwrites an earlier one and untouched bytes stay zero.
 */
#include "dump_builder.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace trellin {

// Every field is one byte: a value or place outside the record is a
// mistake in the caller, which would otherwise build another record than it
// names.
RecordBuilder& RecordBuilder::set(int offset, int value) {
  if (value < 0 || value > 255) throw std::out_of_range("a record byte holds 0..255");
  // A negative offset turns into a huge unsigned index, so at() throws for it as well as for one
  // past the end.
  bytes_.at(static_cast<std::size_t>(offset)) = static_cast<std::uint8_t>(value);
  return *this;
}

RecordBuilder& RecordBuilder::date(int month, int day) {
  return set(offset::kMonth, month).set(offset::kDay, day);
}

RecordBuilder& RecordBuilder::startTime(int hour, int minute, int second) {
  return set(offset::kStartHour, hour)
      .set(offset::kStartMinute, minute)
      .set(offset::kStartSecond, second);
}

RecordBuilder& RecordBuilder::sample(int index, int value) {
  // Checked here because set would accept index 60: that byte is still inside the record but
  // belongs to another field.
  if (index < 0 || index >= kSampleSlots) throw std::out_of_range("sample slots are 0..59");
  return set(offset::kSamples + index, value);
}

RecordBuilder& RecordBuilder::lapByte(int lapCount, int entry, int byte, int value) {
  // An entry's place depends on lapCount as well as on its number, and a wrong combination could
  // still land inside the record, where set would not notice.
  if (lapCount < 1 || lapCount > kLapRows || entry < 0 || entry >= lapCount || byte < 0 ||
      byte >= kLapEntrySize) {
    throw std::out_of_range("no such lap byte");
  }
  return set(lapEntryOffset(lapCount, entry) + byte, value);
}

RecordBuilder& RecordBuilder::laps(const std::vector<LapValues>& laps) {
  if (laps.size() > static_cast<std::size_t>(kLapRows)) throw std::out_of_range("at most 44 laps");
  const int count = static_cast<int>(laps.size());
  set(offset::kLapCount, count);
  // Writes six bytes of each entry and leaves the rest of it as it was. An empty list sets only
  // the count.
  for (int j = 0; j < count; ++j) {
    const LapValues& lap = laps[static_cast<std::size_t>(j)];
    lapByte(count, j, lapbyte::kLapFieldA, lap.lapFieldA);
    lapByte(count, j, lapbyte::kLapFieldB, lap.lapFieldB);
    lapByte(count, j, lapbyte::kHours, lap.hours);
    lapByte(count, j, lapbyte::kMinutes, lap.minutes);
    lapByte(count, j, lapbyte::kSeconds, lap.seconds);
    lapByte(count, j, lapbyte::kTenths, lap.tenths);
  }
  return *this;
}

std::string makeDump(const std::vector<RecordBuilder>& records, int countByte) {
  std::string dump;
  for (const RecordBuilder& record : records) {
    dump.append(record.bytes().begin(), record.bytes().end());
  }
  // Not compared with records.size(), so a caller can build a dump whose count disagrees. Only the
  // low eight bits survive: 256 is stored as 0.
  dump.push_back(static_cast<char>(countByte));
  // The explicit length is needed, as a plain C string would end at its first zero and append
  // nothing.
  dump.append("\0\0\0", 3);
  return dump;
}

RecordBuilder sampleRecord(int index, int lapCount, int sampleCount) {
  RecordBuilder record;
  // Every other day, and every fourth exercise on the day of the one before.
  const int dayNumber = 2 * (index - index / 4);
  // Days stay within 1..28, valid in any month, and months run 3..12 before returning to 3.
  // Indexes 3 and 4 both give dayNumber 6, the 7th of March; index 18 gives 28, the 1st of April.
  record.date(3 + dayNumber / 28 % 10, 1 + dayNumber % 28);
  record.set(offset::kHourFlag, index % 3 == 0 ? 128 : 0);
  record.startTime(6 + index % 5, (index * 7) % 60, (index * 13) % 60);
  record.set(offset::kIntervalCode, index % 5);
  record.set(offset::kSampleCount, sampleCount);
  record.set(offset::kCoachBase, 20 + index % 30);
  record.set(offset::kMaxHr, 185 - index % 10);
  record.set(offset::kCoachValue, 60 + index % 20);
  record.set(offset::kUpper1, 150).set(offset::kLower1, 130);
  record.set(offset::kUpper2, 165).set(offset::kLower2, 150);
  record.set(offset::kUpper3, 180).set(offset::kLower3, 165);
  for (const int group : {offset::kExtraTimesA, offset::kExtraTimesB, offset::kExtraTimesC}) {
    for (int k = 0; k < 3; ++k) {
      const int time = group + 3 * k;
      record.set(time, (index + k) % 3);
      record.set(time + 1, (index * 7 + group + k * 11) % 60);
      record.set(time + 2, (index * 13 + k * 17) % 60);
    }
  }
  // Fills all the slots whatever sampleCount says, with rates of 110..179.
  for (int i = 0; i < kSampleSlots; ++i) {
    record.sample(i, 110 + (index * 17 + i * 29) % 70);
  }
  std::vector<LapValues> laps;
  for (int j = 0; j < lapCount; ++j) {
    // For index 1 the second lap ends at 2 * 3037 = 6074 tenths, stored as 0 h, 10 min, 7 s and 4
    // tenths. Splits ignore sampleCount, so they need not match the recorded length.
    const int tenths = (j + 1) * (3000 + index * 37);  // cumulative split
    laps.push_back({140 + (index + j) % 40, 150 + (index * 3 + j) % 35, tenths / 36000,
                    tenths / 600 % 60, tenths / 10 % 60, tenths % 10});
  }
  record.laps(laps);
  return record;
}

RecordBuilder plausibleRecord() {
  RecordBuilder record;
  record.date(3, 8).startTime(9, 5, 0).set(offset::kIntervalCode, 1);
  record.set(offset::kMaxHr, 188).set(offset::kLower1, 130).set(offset::kUpper1, 150);
  constexpr int kRates[] = {118, 131, 142, 148, 151, 156, 160, 158, 149, 137};
  record.set(offset::kSampleCount, static_cast<int>(std::size(kRates)));
  for (int k = 0; k < static_cast<int>(std::size(kRates)); ++k) {
    record.sample(kSampleSlots - 1 - k, kRates[k]);  // the first reading in the last slot
  }
  // As a monitor stores them (dump_format.h): entry 0 is the last lap, whose
  // split 10:00.0 is the length; entry 1 the first, split at 4:30.0.
  record.laps({{160, 154, 0, 10, 0, 0}, {148, 130, 0, 4, 30, 0}});
  return record;
}

std::string configText(std::string_view dumpName, int startYear, int restingHeartRate) {
  return "DumpFile=" + std::string(dumpName) + "\r\nStartYear=" + std::to_string(startYear) +
         "\r\nRestHR=" + std::to_string(restingHeartRate) + "\r\n";
}

bool writeGeneratedFile(const std::filesystem::path& path, std::string_view bytes,
                        std::string_view program) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the test below; a failed open shows
  // there too.
  out.close();
  if (!out) std::cerr << program << ": cannot write " << path.string() << "\n";
  return static_cast<bool>(out);
}

}  // namespace trellin

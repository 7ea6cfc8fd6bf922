/*
 * Turns an exercise into the bytes of a FIT activity file. fitTimesProblem tells beforehand
 * whether the start, end and length fit the format's 32-bit fields; renderFit relies on that
 * answer and narrows its numbers without testing them again. It passes each message as a list of
 * Field values to one Records object, which derives both the definition and the data bytes from
 * that list, so the two agree. Heart rates are gathered while the samples are written, and the lap
 * and session messages after them draw on those totals. The order of the add calls is the order in
 * the file.
 */
#include "formats/fit_writer.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "formats/fit_file.h"
#include "formats/fit_format.h"
#include "formats/program_version.h"
#include "exercise/utc_time.h"

namespace trellin {

namespace {

using fit::BaseType;

// One field of a message: its number and base type, which make the
// message's definition, and its value.
struct Field {
  std::uint8_t number = 0;
  BaseType type = BaseType::kEnum;
  // Held in 32 bits whatever the type; only the low sizeOf(field) bytes are written, so the value
  // must already fit its type.
  std::uint32_t value = 0;
  std::string_view text = {};  // for kString, written with a NUL after it
};

Field enumField(std::uint8_t number, std::uint32_t value) {
  return {number, BaseType::kEnum, value};
}
Field uint8Field(std::uint8_t number, std::uint32_t value) {
  return {number, BaseType::kUint8, value};
}
Field uint16Field(std::uint8_t number, std::uint32_t value) {
  return {number, BaseType::kUint16, value};
}
Field uint32Field(std::uint8_t number, std::uint32_t value) {
  return {number, BaseType::kUint32, value};
}
Field stringField(std::uint8_t number, std::string_view text) {
  return {number, BaseType::kString, 0, text};
}
Field timestampField(std::uint32_t time) { return uint32Field(fit::field::kTimestamp, time); }

// The bytes a value takes in the data message, which the definition states in a single byte.
// "Ambrix Coach" has 12 characters and takes 13 with its NUL; a text may have at most 254.
std::size_t sizeOf(const Field& field) {
  switch (field.type) {
    case BaseType::kEnum:
    case BaseType::kUint8:
      return 1;
    case BaseType::kUint16:
      return 2;
    case BaseType::kUint32:
      return 4;
    case BaseType::kString:
      break;
  }
  return field.text.size() + 1;
}

// Low byte first: 0x1234 in 2 bytes gives 0x34, 0x12. `bytes` must not exceed 4, as shifting a
// 32-bit value by 32 or more is undefined.
void appendLittleEndian(std::string& out, std::uint32_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The local message type of each message kind; each keeps its own, so
// that a definition is written once for all messages of its kind.
enum LocalType : std::uint8_t {
  // These numbers go into the low bits of the message header and index Records::definitions_, so
  // none may exceed fit::kLocalTypeMask.
  kFileIdType,
  kFileCreatorType,
  kDeviceInfoType,
  kEventType,
  kRecordType,
  kLapType,
  kSessionType,
  kActivityType,
};

// The records of a FIT file: each message after the definition of its
// local type, which is written again only when it changes.
class Records {
 public:
  // Builds the whole definition on every call and compares it with the last one written for this
  // local type, so a changed field, size or order brings a new definition. A record's definition
  // takes 12 bytes, and each record after it only 6: header, four of time, one of heart rate.
  void add(LocalType localType, std::uint16_t globalNumber, std::initializer_list<Field> fields) {
    std::string definition;
    definition += static_cast<char>(fit::kDefinitionFlag | localType);
    definition += '\0';  // reserved
    definition += static_cast<char>(fit::kLittleEndian);
    appendLittleEndian(definition, globalNumber, 2);
    definition += static_cast<char>(fields.size());
    for (const Field& field : fields) {
      definition += static_cast<char>(field.number);
      definition += static_cast<char>(sizeOf(field));
      definition += static_cast<char>(field.type);
    }
    // A slot starts empty while a definition has at least six bytes, so the first message of a
    // type is always preceded by its definition.
    if (definitions_[localType] != definition) {
      bytes_ += definition;
      definitions_[localType] = std::move(definition);
    }
    // Without kDefinitionFlag the header announces data and names the definition to read it by.
    bytes_ += static_cast<char>(localType);
    // The data carry no field numbers; a reader splits them by position and size, so this order
    // must match the definition's.
    for (const Field& field : fields) {
      if (field.type == BaseType::kString) {
        bytes_ += field.text;
        bytes_ += '\0';
      } else {
        appendLittleEndian(bytes_, field.value, sizeOf(field));
      }
    }
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::array<std::string, fit::kLocalTypeMask + 1> definitions_;
};

// A date_time; the caller keeps `seconds` within kEarliestTime..kLatestTime.
std::uint32_t fitTime(std::int64_t seconds) {
  // A time before kEpoch would wrap round to a large count here instead of failing.
  return static_cast<std::uint32_t>(seconds - fit::kEpoch);
}

// The second at or below `tenths` after the start: FIT times are whole
// seconds, and the second below keeps every time within its lap.
std::int64_t secondAt(std::int64_t utcStart, std::int64_t tenths) {
  return utcStart + floorDiv(tenths, 10);
}

// Multiplied in 64 bits and then narrowed: 2005 tenths give 200500. fitTimesProblem refuses
// recordings whose length would not fit.
std::uint32_t milliseconds(std::int64_t tenths) {
  return static_cast<std::uint32_t>(tenths * (fit::kMillisecondsPerSecond / 10));
}

// 0 is no reading, and 255 is the invalid value of FIT's heart rates.
bool isReading(int heartRate) { return heartRate >= 1 && heartRate <= 254; }

std::uint32_t heartRateOrInvalid(int heartRate) {
  return isReading(heartRate) ? static_cast<std::uint32_t>(heartRate) : fit::kInvalidUint8;
}

// The average (rounded half up) and the maximum of the readings given it.
class HeartRates {
 public:
  void add(int heartRate) {
    // A gap enters neither the sum nor the count, so it does not pull the average down.
    if (!isReading(heartRate)) return;
    sum_ += heartRate;
    ++count_;
    max_ = std::max(max_, heartRate);
  }
  std::uint32_t average() const {
    // Adding half the divisor before dividing rounds in whole numbers: 141 and 142 give (566 + 2)
    // / 4 = 142. Without a reading the count is 0 and must not be divided by.
    return count_ == 0 ? fit::kInvalidUint8
                       : static_cast<std::uint32_t>((2 * sum_ + count_) / (2 * count_));
  }
  // max_ is still 0 when no reading was added, which comes out as the invalid value.
  std::uint32_t maximum() const { return heartRateOrInvalid(max_); }

 private:
  std::int64_t sum_ = 0;
  std::int64_t count_ = 0;
  int max_ = 0;
};

std::uint32_t fitSport(Sport sport) {
  switch (sport) {
    case Sport::kRunning:
      return fit::kSportRunning;
    case Sport::kBiking:
      return fit::kSportCycling;
    case Sport::kOther:
      break;
  }
  return fit::kSportGeneric;
}

std::uint32_t softwareVersion(std::string_view programVersion) {
  const VersionParts parts = versionParts(programVersion);
  const std::int64_t version = std::int64_t{parts.major} * 100 + parts.minor;
  // The largest 16-bit number means "invalid" in FIT, so 655.34 is written as 65534 but 655.35
  // becomes 0.
  return version < fit::kInvalidUint16 ? static_cast<std::uint32_t>(version) : 0;
}

// file_id, file_creator and device_info: what made the file. The monitor
// has no maker's number, so the file names none but "development".
void addCreator(Records& records, std::uint32_t start, std::string_view programVersion) {
  namespace field = fit::field;
  records.add(
      kFileIdType, fit::mesg::kFileId,
      {enumField(field::file_id::kType, fit::kFileActivity),
       uint16Field(field::file_id::kManufacturer, fit::kManufacturerDevelopment),
       uint16Field(field::file_id::kProduct, 0), uint32Field(field::file_id::kTimeCreated, start)});
  records.add(
      kFileCreatorType, fit::mesg::kFileCreator,
      {uint16Field(field::file_creator::kSoftwareVersion, softwareVersion(programVersion))});
  records.add(kDeviceInfoType, fit::mesg::kDeviceInfo,
              {timestampField(start), uint8Field(field::device_info::kDeviceIndex, 0),
               uint16Field(field::device_info::kManufacturer, fit::kManufacturerDevelopment),
               uint16Field(field::device_info::kProduct, 0),
               stringField(field::device_info::kProductName, "Ambrix Coach")});
}

void addTimerEvent(Records& records, std::uint32_t time, std::uint32_t eventType) {
  records.add(kEventType, fit::mesg::kEvent,
              {timestampField(time), enumField(fit::field::event::kEvent, fit::kEventTimer),
               enumField(fit::field::event::kEventType, eventType)});
}

void addRecord(Records& records, std::uint32_t time, std::uint32_t heartRate) {
  records.add(kRecordType, fit::mesg::kRecord,
              {timestampField(time), uint8Field(fit::field::record::kHeartRate, heartRate)});
}

// The average is the lap's own, while `heartRates` supplies only the maximum. `index` counts from
// 0, and `last` marks the lap that the end of the session closed.
void addLap(Records& records, std::int64_t utcStart, const Lap& lap, std::size_t index, bool last,
            const HeartRates& heartRates) {
  namespace field = fit::field::lap;
  // Taken from the tenths, not from the rounded times: a lap from 2005 to 2400 tenths is dated 200
  // s to 240 s, yet its length is 39500 ms.
  const std::uint32_t length = milliseconds(lap.endTenths - lap.startTenths);
  records.add(
      kLapType, fit::mesg::kLap,
      {timestampField(fitTime(secondAt(utcStart, lap.endTenths))),
       uint32Field(field::kStartTime, fitTime(secondAt(utcStart, lap.startTenths))),
       uint32Field(field::kTotalElapsedTime, length), uint32Field(field::kTotalTimerTime, length),
       uint16Field(fit::field::kMessageIndex, static_cast<std::uint32_t>(index)),
       uint8Field(field::kAvgHeartRate, heartRateOrInvalid(lap.averageHeartRate)),
       uint8Field(field::kMaxHeartRate, heartRates.maximum()),
       enumField(field::kEvent, fit::kEventLap), enumField(field::kEventType, fit::kEventTypeStop),
       enumField(field::kLapTrigger, last ? fit::kLapTriggerSessionEnd : fit::kLapTriggerManual)});
}

void addSession(Records& records, Sport sport, std::uint32_t start, std::uint32_t end,
                std::uint32_t length, std::size_t lapCount, const HeartRates& heartRates) {
  namespace field = fit::field::session;
  records.add(
      kSessionType, fit::mesg::kSession,
      {timestampField(end), uint32Field(field::kStartTime, start),
       uint32Field(field::kTotalElapsedTime, length), uint32Field(field::kTotalTimerTime, length),
       uint16Field(field::kFirstLapIndex, 0),
       uint16Field(field::kNumLaps, static_cast<std::uint32_t>(lapCount)),
       enumField(field::kEvent, fit::kEventSession),
       enumField(field::kEventType, fit::kEventTypeStop), enumField(field::kSport, fitSport(sport)),
       uint8Field(field::kAvgHeartRate, heartRates.average()),
       uint8Field(field::kMaxHeartRate, heartRates.maximum()),
       enumField(field::kTrigger, fit::kSessionTriggerActivityEnd)});
}

// Readers learn the offset that was used from local_timestamp.
void addActivity(Records& records, std::int64_t utcEnd, std::int64_t localEnd,
                 std::uint32_t length) {
  namespace field = fit::field::activity;
  // The local end can leave FIT's range although the UTC end is within it, as when a recording
  // starts at kEarliestTime on a clock behind UTC.
  const std::uint32_t local = localEnd >= fit::kEarliestTime && localEnd <= fit::kLatestTime
                                  ? fitTime(localEnd)
                                  : fit::kInvalidUint32;
  records.add(kActivityType, fit::mesg::kActivity,
              {timestampField(fitTime(utcEnd)), uint32Field(field::kTotalTimerTime, length),
               uint16Field(field::kNumSessions, 1), enumField(field::kType, fit::kActivityManual),
               enumField(field::kEvent, fit::kEventActivity),
               enumField(field::kEventType, fit::kEventTypeStop),
               uint32Field(field::kLocalTimestamp, local)});
}

}  // namespace

// The limits are compared in UTC but the dates given are the monitor's own. The first problem
// found is the one returned: start, then end, then length.
std::optional<std::string> fitTimesProblem(const Exercise& exercise, std::int64_t utcStart) {
  // The month alone, unless the date lies in the limit's own month, where
  // "before July 1998" would contradict it.
  if (utcStart < fit::kEarliestTime) {
    // Dates as YYYY-MM-DD sort as text: "1998-06-30" comes before "1998-07", but "1998-07-03"
    // comes after it, being longer.
    const std::string date = dateText(exercise.localStart);
    return "starts on " + date + ", before " +
           (date < "1998-07" ? "July 1998" : "1998-07-03 21:24:16 UTC") +
           ", the earliest a FIT file can hold; export it as TCX";
  }
  const std::int64_t endTenths = recordingEndTenths(exercise);
  // Subtracting from the limit cannot overflow, since utcStart is known here to be at least
  // kEarliestTime; adding the length to a huge utcStart could.
  if (floorDiv(endTenths, 10) > fit::kLatestTime - utcStart) {
    const std::string date = dateText(exercise.localStart + floorDiv(endTenths, 10));
    return "ends on " + date + ", after " +
           (date >= "2126-03" ? "February 2126" : "2126-02-06 06:28:14 UTC") +
           ", the latest a FIT file can hold; export it as TCX";
  }
  // The limit is brought down to tenths rather than the length up to milliseconds, so nothing
  // overflows: 42949672 passes and 42949673 does not.
  if (endTenths > fit::kLongestMilliseconds / (fit::kMillisecondsPerSecond / 10)) {
    return std::string("lasts over 49 days, longer than a FIT file can hold; export it as TCX");
  }
  return std::nullopt;
}

std::string renderFit(const Exercise& exercise, Sport sport, std::int64_t utcStart,
                      std::string_view programVersion) {
  const std::vector<Lap> laps = lapsForExport(exercise);
  const std::vector<std::size_t> lapOf = lapOfEachSample(exercise, laps);
  const std::int64_t utcEnd = secondAt(utcStart, recordingEndTenths(exercise));
  const std::uint32_t start = fitTime(utcStart);
  const std::uint32_t end = fitTime(utcEnd);
  Records records;
  addCreator(records, start, programVersion);
  addTimerEvent(records, start, fit::kEventTypeStart);
  // lapOf places exactly the samples that have times.
  std::vector<HeartRates> lapHeartRates(laps.size());
  // Kept apart from the laps' totals, because an average of lap averages would weigh a short lap
  // like a long one.
  HeartRates sessionHeartRates;
  for (std::size_t k = 0; k < lapOf.size(); ++k) {
    const int heartRate = exercise.samples[k];
    // Widened before multiplying, so that a long recording cannot overflow an int.
    const std::int64_t time = utcStart + static_cast<std::int64_t>(k) * exercise.interval;
    addRecord(records, fitTime(time), heartRateOrInvalid(heartRate));
    lapHeartRates[lapOf[k]].add(heartRate);
    sessionHeartRates.add(heartRate);
  }
  // Readers date an activity by its first record, and some stop to ask for
  // a date without one: a reading-less record at the start gives them it.
  if (lapOf.empty()) addRecord(records, start, fit::kInvalidUint8);
  for (std::size_t i = 0; i < laps.size(); ++i) {
    addLap(records, utcStart, laps[i], i, i + 1 == laps.size(), lapHeartRates[i]);
  }
  addTimerEvent(records, end, fit::kEventTypeStopAll);
  // The length keeps the tenths that `utcEnd` has dropped.
  const std::uint32_t length = milliseconds(recordingEndTenths(exercise));
  addSession(records, sport, start, end, length, laps.size(), sessionHeartRates);
  // The difference of the two starts is the clock's offset from UTC; five hours behind gives
  // -18000 s.
  addActivity(records, utcEnd, utcEnd + (exercise.localStart - utcStart), length);
  // A FIT header states the size of the data after it, so the file can be put together only once
  // the last record is in.
  return fitFile(records.bytes());
}

}  // namespace trellin

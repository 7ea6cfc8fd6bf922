// The layout of a FIT file as the FIT writer uses it: the file header, the
// record headers, the base types with their invalid values, and the numbers
// the FIT profile gives the messages, fields and values written, so that no
// number stands bare in the writer or its tests.
#ifndef TRELLIN_FORMATS_FIT_FORMAT_H_
#define TRELLIN_FORMATS_FIT_FORMAT_H_

#include <cstdint>

namespace trellin::fit {

// The file header: size, protocol version, profile version (uint16), size
// of the records (uint32), ".FIT", and the CRC of the 12 bytes before it.
inline constexpr std::uint8_t kHeaderSize = 14;
inline constexpr std::uint8_t kProtocolVersion = 0x20;  // 2.0: major in the high nibble
// 21.222, the profile the files are checked against, as major * 1000 + minor.
inline constexpr std::uint16_t kProfileVersion = 21222;
inline constexpr char kDataType[] = ".FIT";
inline constexpr int kCrcSize = 2;  // the file ends with the CRC of all bytes before it

// Record headers (normal form): bit 6 marks a definition, bits 0..3 the
// local message type. Definitions say architecture 0: little-endian.
inline constexpr std::uint8_t kDefinitionFlag = 0x40;
inline constexpr std::uint8_t kLocalTypeMask = 0x0F;
inline constexpr std::uint8_t kLittleEndian = 0;

// Base types as a field definition names them, and each one's invalid value
// (the field "has no value").
enum class BaseType : std::uint8_t {
  kEnum = 0x00,
  kUint8 = 0x02,
  kString = 0x07,  // NUL-terminated UTF-8
  kUint16 = 0x84,
  kUint32 = 0x86,
};
inline constexpr std::uint32_t kInvalidEnum = 0xFF;
inline constexpr std::uint32_t kInvalidUint8 = 0xFF;
inline constexpr std::uint32_t kInvalidUint16 = 0xFFFF;
inline constexpr std::uint32_t kInvalidUint32 = 0xFFFFFFFF;

// date_time and local_date_time: whole seconds from 1989-12-31T00:00:00
// (UTC, or local), given here in seconds from 1970-01-01T00:00:00. Values
// below 0x10000000 count from the device's switching on, so the earliest
// absolute time is 1998-07-03T21:24:16Z; 0xFFFFFFFF is invalid.
inline constexpr std::int64_t kEpoch = 631065600;
inline constexpr std::int64_t kEarliestTime = kEpoch + 0x10000000;
inline constexpr std::int64_t kLatestTime = kEpoch + 0xFFFFFFFE;
// total_elapsed_time and total_timer_time: uint32 with scale 1000.
inline constexpr std::int64_t kMillisecondsPerSecond = 1000;
inline constexpr std::int64_t kLongestMilliseconds = 0xFFFFFFFE;

// Global message numbers.
namespace mesg {
inline constexpr std::uint16_t kFileId = 0;
inline constexpr std::uint16_t kSession = 18;
inline constexpr std::uint16_t kLap = 19;
inline constexpr std::uint16_t kRecord = 20;
inline constexpr std::uint16_t kEvent = 21;
inline constexpr std::uint16_t kDeviceInfo = 23;
inline constexpr std::uint16_t kActivity = 34;
inline constexpr std::uint16_t kFileCreator = 49;
}  // namespace mesg

// Field numbers, by message; the two common to all messages first.
namespace field {
inline constexpr std::uint8_t kTimestamp = 253;     // date_time, uint32
inline constexpr std::uint8_t kMessageIndex = 254;  // uint16
namespace file_id {
inline constexpr std::uint8_t kType = 0;          // enum file
inline constexpr std::uint8_t kManufacturer = 1;  // uint16
inline constexpr std::uint8_t kProduct = 2;       // uint16
inline constexpr std::uint8_t kTimeCreated = 4;   // date_time
}  // namespace file_id
namespace file_creator {
inline constexpr std::uint8_t kSoftwareVersion = 0;  // uint16
}  // namespace file_creator
namespace device_info {
inline constexpr std::uint8_t kDeviceIndex = 0;   // uint8, 0: the creator
inline constexpr std::uint8_t kManufacturer = 2;  // uint16
inline constexpr std::uint8_t kProduct = 4;       // uint16
inline constexpr std::uint8_t kProductName = 27;  // string
}  // namespace device_info
namespace event {
inline constexpr std::uint8_t kEvent = 0;      // enum event
inline constexpr std::uint8_t kEventType = 1;  // enum event_type
}  // namespace event
namespace record {
inline constexpr std::uint8_t kHeartRate = 3;  // uint8, bpm
}  // namespace record
namespace lap {
inline constexpr std::uint8_t kEvent = 0;
inline constexpr std::uint8_t kEventType = 1;
inline constexpr std::uint8_t kStartTime = 2;         // date_time
inline constexpr std::uint8_t kTotalElapsedTime = 7;  // uint32, scale 1000
inline constexpr std::uint8_t kTotalTimerTime = 8;    // uint32, scale 1000
inline constexpr std::uint8_t kAvgHeartRate = 15;     // uint8
inline constexpr std::uint8_t kMaxHeartRate = 16;     // uint8
inline constexpr std::uint8_t kLapTrigger = 24;       // enum lap_trigger
}  // namespace lap
namespace session {
inline constexpr std::uint8_t kEvent = 0;
inline constexpr std::uint8_t kEventType = 1;
inline constexpr std::uint8_t kStartTime = 2;
inline constexpr std::uint8_t kSport = 5;  // enum sport
inline constexpr std::uint8_t kTotalElapsedTime = 7;
inline constexpr std::uint8_t kTotalTimerTime = 8;
inline constexpr std::uint8_t kAvgHeartRate = 16;
inline constexpr std::uint8_t kMaxHeartRate = 17;
inline constexpr std::uint8_t kFirstLapIndex = 25;  // uint16
inline constexpr std::uint8_t kNumLaps = 26;        // uint16
inline constexpr std::uint8_t kTrigger = 28;        // enum session_trigger
}  // namespace session
namespace activity {
inline constexpr std::uint8_t kTotalTimerTime = 0;  // uint32, scale 1000
inline constexpr std::uint8_t kNumSessions = 1;     // uint16
inline constexpr std::uint8_t kType = 2;            // enum activity
inline constexpr std::uint8_t kEvent = 3;
inline constexpr std::uint8_t kEventType = 4;
inline constexpr std::uint8_t kLocalTimestamp = 5;  // local_date_time, uint32
}  // namespace activity
}  // namespace field

// Values of the profile's types.
inline constexpr std::uint32_t kFileActivity = 4;               // file
inline constexpr std::uint32_t kManufacturerDevelopment = 255;  // manufacturer
inline constexpr std::uint32_t kEventTimer = 0;                 // event
inline constexpr std::uint32_t kEventSession = 8;
inline constexpr std::uint32_t kEventLap = 9;
inline constexpr std::uint32_t kEventActivity = 26;
inline constexpr std::uint32_t kEventTypeStart = 0;  // event_type
inline constexpr std::uint32_t kEventTypeStop = 1;
inline constexpr std::uint32_t kEventTypeStopAll = 4;
inline constexpr std::uint32_t kLapTriggerManual = 0;  // lap_trigger
inline constexpr std::uint32_t kLapTriggerSessionEnd = 7;
inline constexpr std::uint32_t kSessionTriggerActivityEnd = 0;  // session_trigger
inline constexpr std::uint32_t kActivityManual = 0;             // activity
inline constexpr std::uint32_t kSportGeneric = 0;               // sport
inline constexpr std::uint32_t kSportRunning = 1;
inline constexpr std::uint32_t kSportCycling = 2;

}  // namespace trellin::fit

#endif  // TRELLIN_FORMATS_FIT_FORMAT_H_

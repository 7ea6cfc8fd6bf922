// Compiled zone files (the TZif format of RFC 8536, versions 1 to 4), as
// the system's zone data and the zone data built into the Windows programs
// hold them. Pure: the bytes come in whole.
#ifndef TRELLIN_ZONES_TZIF_READER_H_
#define TRELLIN_ZONES_TZIF_READER_H_

#include <optional>
#include <string_view>

#include "zones/zone_rules.h"

namespace trellin {

// The rules of a zone file: from version 2 on the 64-bit data and the
// footer's POSIX TZ rule for the times after the last transition, in
// version 1 the 32-bit data. Leap-second records are skipped: they move a
// clock by seconds, never an exercise's date or hour. nullopt for anything
// that is not a whole, consistent zone file (bad magic, counts beyond the
// data, types out of range, transitions out of order, a footer that is no
// POSIX TZ rule).
std::optional<ZoneRules> readTzif(std::string_view bytes);

}  // namespace trellin

#endif  // TRELLIN_ZONES_TZIF_READER_H_

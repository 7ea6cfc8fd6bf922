// The two halves of the zone lookup: the part every system shares
// (local_time_rules.cc) and the part each system supplies from its own zone
// data (local_time_rules_posix.cc, local_time_rules_win32.cc, or for the
// page local_time_rules_builtin.cc, one of which the build picks; the last
// two take their zone data from built_in_zone_data_rules.cc).
#ifndef TRELLIN_ZONES_LOCAL_TIME_RULES_PLATFORM_H_
#define TRELLIN_ZONES_LOCAL_TIME_RULES_PLATFORM_H_

#include <optional>
#include <string>
#include <string_view>

#include "zones/local_time_rules.h"

namespace trellin {

// Ends every problem line about a zone: the two ways to name one.
extern const char kZoneHint[];

// Supplied by each system: the zone `name` (no leading ':') in this system's
// zone data. The rules when found; a problem when something stands under
// that name that holds no rules; nullopt when the data has no such zone.
// `origin` says where the name came from in a problem line.
std::optional<ZoneLookup> zoneDataRules(std::string_view name, const std::string& origin);

// Shared: the zone `name` (with or without a leading ':') of the zone data,
// else the POSIX TZ rule `name`, else a problem naming `origin`.
ZoneLookup rulesForName(std::string_view name, const std::string& origin);

}  // namespace trellin

#endif  // TRELLIN_ZONES_LOCAL_TIME_RULES_PLATFORM_H_

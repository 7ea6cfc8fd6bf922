// Where the rules of the monitor's time zone come from, for exports without
// --utc-offset: a zone named on the command line, or this computer's zone.
// On POSIX systems the system's zone files, found as the C library finds
// them; on Windows and in the page the zone data built into the program.
#ifndef TRELLIN_ZONES_LOCAL_TIME_RULES_H_
#define TRELLIN_ZONES_LOCAL_TIME_RULES_H_

#include <optional>
#include <string>
#include <string_view>

#include "zones/zone_rules.h"

namespace trellin {

// The rules, or one line saying why there are none.
struct ZoneLookup {
  std::optional<ZoneRules> rules;
  std::string problem;
};

// The zone `name` of --time-zone: an IANA zone name ("Europe/Berlin"), or
// failing that a POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3").
ZoneLookup namedZoneRules(std::string_view name);

// This computer's zone. POSIX: TZ as the C library reads it: unset, the
// zone file /etc/localtime (UTC where there is none); a name, with or
// without a leading ':', the zone file of that name under TZDIR (or
// /usr/share/zoneinfo), or at that path when it starts with '/'; otherwise
// a POSIX TZ rule; empty (or ':' alone), UTC. Windows: the system zone's key mapped to an
// IANA zone; with summer time switched off, its standard offset only. The
// page (built-in data, no system zone): TZ as a name of the built-in data or
// a POSIX TZ rule; unset or empty, UTC.
ZoneLookup systemZoneRules();

// The release of the zone data the program carries ("2025b"); empty where
// it uses the system's.
std::string_view carriedZoneDataVersion();

}  // namespace trellin

#endif  // TRELLIN_ZONES_LOCAL_TIME_RULES_H_

// The zone lookup on Windows: the zone data built into the program, and the
// system's zone mapped to its IANA name.
#include "export/local_time_rules_platform.h"

#include <windows.h>

#include "base/problem_reporter.h"
#include "export/built_in_zones.h"
#include "export/tzif_reader.h"
#include "export/windows_zone_names.h"

namespace trellin {

// Keeps two failures apart: nullopt means there is no built-in zone of this name, while a lookup
// with a problem means the zone is there but its data did not parse.
std::optional<ZoneLookup> zoneDataRules(std::string_view name, const std::string& origin) {
  const auto file = builtInZoneFile(name);
  if (!file) return std::nullopt;
  ZoneLookup lookup;
  lookup.rules = readTzif(*file);
  if (!lookup.rules) lookup.problem = origin + ": its built-in zone data cannot be read";
  return lookup;
}

ZoneLookup systemZoneRules() {
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  ZoneLookup lookup;
  if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) {
    lookup.problem = std::string("this computer's time zone cannot be read; ") + kZoneHint;
    return lookup;
  }
  if (zone.DynamicDaylightTimeDisabled) {
    // With automatic summer time switched off one offset holds all year. Bias counts minutes to
    // add to local time to reach UTC, so 300 becomes -18000 s, five hours west.
    lookup.rules = ZoneRules::fixed(-std::int64_t{zone.Bias} * 60);
    return lookup;
  }
  // Key names are plain ASCII.
  std::string key;
  for (const WCHAR* c = zone.TimeZoneKeyName; *c != 0 && key.size() < 128; ++c) {
    key.push_back(*c < 128 ? static_cast<char>(*c) : '?');
  }
  const std::string origin = key.empty() ? std::string("this computer's time zone")
                                         : "this computer's time zone " + quoteName(key);
  // The key may be empty here; if no IANA name is found, the problem text tells an empty key from
  // an unknown one.
  const auto iana = ianaNameOfWindowsZone(key);
  if (!iana) {
    lookup.problem =
        origin + (key.empty() ? " has no name" : " has no IANA zone") + "; " + kZoneHint;
    return lookup;
  }
  return rulesForName(*iana, origin);
}

std::string_view carriedZoneDataVersion() { return builtInZoneDataVersion(); }

}  // namespace trellin

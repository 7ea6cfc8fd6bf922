// The zone lookup on Windows: the system's zone mapped to its IANA name. The
// zone data is the one built into the program (built_in_zone_data_rules.cc).
#include "zones/local_time_rules_platform.h"

#include <windows.h>

#include "base/problem_reporter.h"
#include "zones/windows_zone_names.h"

namespace trellin {

ZoneLookup systemZoneRules() {
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  ZoneLookup lookup;
  if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) {
    lookup.problem = std::string("this computer's time zone cannot be read; ") + kZoneHint;
    return lookup;
  }
  if (zone.DynamicDaylightTimeDisabled) {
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
  const auto iana = ianaNameOfWindowsZone(key);
  if (!iana) {
    lookup.problem =
        origin + (key.empty() ? " has no name" : " has no IANA zone") + "; " + kZoneHint;
    return lookup;
  }
  return rulesForName(*iana, origin);
}

}  // namespace trellin

/*
 * Takes a name first as a zone of the system's data and only then as a POSIX TZ rule, so the zone
 * wins where both would fit.
 */
#include "zones/local_time_rules.h"

#include <utility>

#include "base/problem_reporter.h"
#include "zones/local_time_rules_platform.h"

namespace trellin {

const char kZoneHint[] = "give --time-zone NAME (such as Europe/Berlin) or --utc-offset +HH:MM";

ZoneLookup rulesForName(std::string_view name, const std::string& origin) {
  const std::string_view bare = !name.empty() && name[0] == ':' ? name.substr(1) : name;
  if (!bare.empty()) {
    // A result holding only a problem also ends the search. An empty name must not get here, since
    // zoneDataRules may read name[0].
    if (std::optional<ZoneLookup> found = zoneDataRules(bare, origin)) return std::move(*found);
  }
  ZoneLookup lookup;
  if (const auto rule = parsePosixZoneRule(bare)) {
    lookup.rules = ZoneRules::fromPosixRule(*rule);
    return lookup;
  }
  lookup.problem = origin + ": no such time zone, nor a POSIX TZ rule; " + kZoneHint;
  return lookup;
}

ZoneLookup namedZoneRules(std::string_view name) {
  return rulesForName(name, "--time-zone " + quoteName(std::string(name)));
}

}  // namespace trellin

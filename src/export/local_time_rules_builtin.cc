// The zone lookup where the system has no zone data of its own (the page in
// the browser): the zone data built into the program, and TZ for the
// computer's zone, UTC when it is unset or empty.
#include "export/local_time_rules_platform.h"

#include <cstdlib>

#include "base/problem_reporter.h"
#include "export/built_in_zones.h"
#include "export/tzif_reader.h"

namespace trellin {

std::optional<ZoneLookup> zoneDataRules(std::string_view name, const std::string& origin) {
  const auto file = builtInZoneFile(name);
  if (!file) return std::nullopt;
  ZoneLookup lookup;
  lookup.rules = readTzif(*file);
  if (!lookup.rules) lookup.problem = origin + ": its built-in zone data cannot be read";
  return lookup;
}

ZoneLookup systemZoneRules() {
  // The browser tells the page its zone, and the page names it with
  // --time-zone; nothing here asks the browser.
  const char* tz = std::getenv("TZ");
  if (tz == nullptr || *tz == '\0' || std::string_view(tz) == ":") {
    return ZoneLookup{ZoneRules::fixed(0), {}};
  }
  return rulesForName(tz, "TZ " + quoteName(tz));
}

std::string_view carriedZoneDataVersion() { return builtInZoneDataVersion(); }

}  // namespace trellin

// The zone lookup where the system has no zone data of its own (the page in
// the browser): TZ for the computer's zone, UTC when it is unset or empty.
// The zone data is the one built into the program
// (built_in_zone_data_rules.cc).
#include "zones/local_time_rules_platform.h"

#include <cstdlib>

#include "base/problem_reporter.h"

namespace trellin {

ZoneLookup systemZoneRules() {
  // The browser tells the page its zone, and the page names it with
  // --time-zone; nothing here asks the browser.
  const char* tz = std::getenv("TZ");
  if (tz == nullptr || *tz == '\0' || std::string_view(tz) == ":") {
    return ZoneLookup{ZoneRules::fixed(0), {}};
  }
  return rulesForName(tz, "TZ " + quoteName(tz));
}

}  // namespace trellin

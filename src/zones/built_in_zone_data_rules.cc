// The zone data of the systems that carry their own (Windows, the page in
// the browser): the zones built into the program. The system's half of the
// lookup (local_time_rules_win32.cc, local_time_rules_builtin.cc) says only
// what the computer's zone is.
#include "zones/local_time_rules_platform.h"

#include "zones/built_in_zones.h"
#include "zones/tzif_reader.h"

namespace trellin {

std::optional<ZoneLookup> zoneDataRules(std::string_view name, const std::string& origin) {
  const auto file = builtInZoneFile(name);
  if (!file) return std::nullopt;
  ZoneLookup lookup;
  lookup.rules = readTzif(*file);
  if (!lookup.rules) lookup.problem = origin + ": its built-in zone data cannot be read";
  return lookup;
}

std::string_view carriedZoneDataVersion() { return builtInZoneDataVersion(); }

}  // namespace trellin

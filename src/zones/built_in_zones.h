// The zone data built into the Windows programs and the page: the checked-in
// src/zones/zone_data/tzdata.zi, compiled at build time with `zic -b slim`.
#ifndef TRELLIN_ZONES_BUILT_IN_ZONES_H_
#define TRELLIN_ZONES_BUILT_IN_ZONES_H_

#include <optional>
#include <string_view>
#include <vector>

namespace trellin {

// The compiled zone file of the zone `name` ("Europe/Berlin"), a link
// ("Asia/Calcutta") standing for the zone it names; nullopt for no zone.
std::optional<std::string_view> builtInZoneFile(std::string_view name);

// The names of all zones, links left out.
std::vector<std::string_view> builtInZoneNames();

// The names of all links ("Asia/Calcutta"), each of which builtInZoneFile
// finds.
std::vector<std::string_view> builtInLinkNames();

// Every name builtInZoneFile finds, zones and links, sorted: what a list
// of zones to choose from offers.
std::vector<std::string_view> builtInZoneChoices();

// The zone data's release ("2025b").
std::string_view builtInZoneDataVersion();

}  // namespace trellin

#endif  // TRELLIN_ZONES_BUILT_IN_ZONES_H_

// Which IANA zone each Windows time-zone key stands for, as the Unicode
// CLDR maps them (src/zones/zone_data/windows_zone_names.inc).
#ifndef TRELLIN_ZONES_WINDOWS_ZONE_NAMES_H_
#define TRELLIN_ZONES_WINDOWS_ZONE_NAMES_H_

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace trellin {

// The IANA name for a key such as "W. Europe Standard Time"
// ("Europe/Berlin"), possibly an old link name; nullopt for a key the
// table does not have.
std::optional<std::string_view> ianaNameOfWindowsZone(std::string_view key);

// Every row, key first.
std::vector<std::pair<std::string_view, std::string_view>> windowsZoneTable();

}  // namespace trellin

#endif  // TRELLIN_ZONES_WINDOWS_ZONE_NAMES_H_

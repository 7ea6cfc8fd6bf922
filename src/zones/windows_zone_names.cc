/*
 * Searches and lists a constant table compiled in from the .inc file, with no file read at run
 * time.
 */
#include "zones/windows_zone_names.h"

namespace trellin {

namespace {

struct WindowsZone {
  const char* key;
  const char* iana;
};

constexpr WindowsZone kWindowsZones[] = {
#include "zones/zone_data/windows_zone_names.inc"
};

}  // namespace

std::optional<std::string_view> ianaNameOfWindowsZone(std::string_view key) {
  for (const WindowsZone& zone : kWindowsZones) {
    // Compares text, not pointers, as `key` is a string_view; case matters and the first match
    // wins.
    if (zone.key == key) return zone.iana;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string_view, std::string_view>> windowsZoneTable() {
  std::vector<std::pair<std::string_view, std::string_view>> rows;
  // The views point at the table's static strings, so they outlive `rows`.
  for (const WindowsZone& zone : kWindowsZones) rows.emplace_back(zone.key, zone.iana);
  return rows;
}

}  // namespace trellin

/*
 * Finds a compiled zone file by name with a linear search over tables taken from an included .inc,
 * links first and then zones. The list functions walk the same tables, so they offer the names the
 * lookup compares against.
 */
#include "zones/built_in_zones.h"

#include <algorithm>
#include <cstddef>

namespace trellin {

namespace {

struct BuiltInZone {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};

struct BuiltInLink {
  const char* name;
  const char* target;
};

#include "built_in_zone_data.inc"

}  // namespace

std::optional<std::string_view> builtInZoneFile(std::string_view name) {
  // A link is followed once: "Asia/Calcutta" becomes its target, which the second loop must find
  // among the zones. A link to another link would give nullopt.
  for (const BuiltInLink& link : kLinks) {
    if (link.name == name) {
      name = link.target;
      break;
    }
  }
  for (const BuiltInZone& zone : kZones) {
    if (zone.name == name) {
      return std::string_view(reinterpret_cast<const char*>(zone.bytes), zone.size);
    }
  }
  return std::nullopt;
}

std::vector<std::string_view> builtInZoneNames() {
  std::vector<std::string_view> names;
  for (const BuiltInZone& zone : kZones) names.emplace_back(zone.name);
  return names;
}

std::vector<std::string_view> builtInLinkNames() {
  std::vector<std::string_view> names;
  for (const BuiltInLink& link : kLinks) names.emplace_back(link.name);
  return names;
}

std::vector<std::string_view> builtInZoneChoices() {
  std::vector<std::string_view> names = builtInZoneNames();
  for (const std::string_view link : builtInLinkNames()) names.push_back(link);
  // Links were appended after the zones, so the joined list needs its own sort.
  std::sort(names.begin(), names.end());
  return names;
}

std::string_view builtInZoneDataVersion() { return kZoneDataVersion; }

}  // namespace trellin

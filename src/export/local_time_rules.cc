/*
 * Turns a zone name, or the computer's own zone setting, into a ZoneLookup that carries either
 * rules or the text of a problem. Both lookups end in rulesForName unless the system setting
 * already settles the answer; it tries zone data first and the POSIX TZ rule syntax second. On
 * Windows the zone data is built into the program and the system's zone must first be mapped to an
 * IANA name; elsewhere the data comes from zone files and the setting from TZ or /etc/localtime.
 */
#include "export/local_time_rules.h"

#include "base/problem_reporter.h"
#include "export/tzif_reader.h"

#ifdef _WIN32
#include <windows.h>

#include "export/built_in_zones.h"
#include "export/windows_zone_names.h"
#else
#include <cstdlib>

#include "base/file_system.h"
#endif

namespace trellin {

namespace {

constexpr char kHint[] = "give --time-zone NAME (such as Europe/Berlin) or --utc-offset +HH:MM";

#ifndef _WIN32
// Zone files are a few kilobytes; anything much larger is no zone file.
constexpr std::size_t kMaxZoneFileSize = 1 << 20;

enum class ZoneFile { kAbsent, kRead, kNotAZoneFile };

// A file that does not open counts as kAbsent, whatever the reason, so the caller may try
// something else; one that opens but cannot be read or parsed is kNotAZoneFile. `rules` is left
// untouched unless the parse is reached.
ZoneFile readZoneFile(const std::string& path, std::optional<ZoneRules>& rules) {
  FileSystem& files = systemFileSystem();
  Result<std::unique_ptr<ReadableFile>> file = files.openForReading(files.workingDirectory(), path);
  if (!file) return ZoneFile::kAbsent;
  std::string bytes;
  if (!readAtMost(**file, kMaxZoneFileSize + 1, bytes)) return ZoneFile::kNotAZoneFile;
  rules = readTzif(bytes);
  return rules ? ZoneFile::kRead : ZoneFile::kNotAZoneFile;
}

std::string zoneDirectory() {
  const char* directory = std::getenv("TZDIR");
  // A TZDIR that is set but empty counts as unset.
  return directory && *directory ? directory : "/usr/share/zoneinfo";
}
#endif

// The zone file `name` of the zone data, else the POSIX TZ rule `name`;
// `origin` says where the name came from in a problem line.
ZoneLookup rulesForName(std::string_view name, const std::string& origin) {
  ZoneLookup lookup;
  // POSIX lets TZ start with a colon, so ":Europe/Berlin" is looked up as "Europe/Berlin".
  const std::string_view bare = !name.empty() && name[0] == ':' ? name.substr(1) : name;
#ifdef _WIN32
  if (const auto file = builtInZoneFile(bare)) {
    lookup.rules = readTzif(*file);
    if (!lookup.rules) lookup.problem = origin + ": its built-in zone data cannot be read";
    return lookup;
  }
#else
  if (!bare.empty()) {
    const std::string path =
        bare[0] == '/' ? std::string(bare) : zoneDirectory() + "/" + std::string(bare);
    switch (readZoneFile(path, lookup.rules)) {
      case ZoneFile::kRead:
        return lookup;
      case ZoneFile::kNotAZoneFile:
        lookup.problem = origin + ": " + quoteName(path) + " is not a zone file; " + kHint;
        return lookup;
      // A rule such as "CET-1CEST,M3.5.0,M10.5.0/3" normally names no file and goes on to the rule
      // parser below.
      case ZoneFile::kAbsent:
        break;
    }
  }
#endif
  if (const auto rule = parsePosixZoneRule(bare)) {
    lookup.rules = ZoneRules::fromPosixRule(*rule);
    return lookup;
  }
  lookup.problem = origin + ": no such time zone, nor a POSIX TZ rule; " + kHint;
  return lookup;
}

}  // namespace

ZoneLookup namedZoneRules(std::string_view name) {
  return rulesForName(name, "--time-zone " + quoteName(std::string(name)));
}

#ifdef _WIN32

ZoneLookup systemZoneRules() {
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  ZoneLookup lookup;
  if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) {
    lookup.problem = std::string("this computer's time zone cannot be read; ") + kHint;
    return lookup;
  }
  if (zone.DynamicDaylightTimeDisabled) {
    // Bias is in minutes and is UTC minus local time, hence the sign change: -60 gives 3600 s
    // east.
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
    lookup.problem = origin + (key.empty() ? " has no name" : " has no IANA zone") + "; " + kHint;
    return lookup;
  }
  // `origin` keeps the Windows key, so a problem line shows the system's name for the zone and not
  // the mapped one.
  return rulesForName(*iana, origin);
}

std::string_view carriedZoneDataVersion() { return builtInZoneDataVersion(); }

#else

ZoneLookup systemZoneRules() {
  const char* tz = std::getenv("TZ");
  if (tz == nullptr) {
    ZoneLookup lookup;
    // Only an absent file falls back to UTC; a damaged one is reported, since UTC would silently
    // shift the times.
    if (readZoneFile("/etc/localtime", lookup.rules) == ZoneFile::kNotAZoneFile) {
      lookup.problem = std::string("\"/etc/localtime\" is not a zone file; ") + kHint;
    } else if (!lookup.rules) {
      lookup.rules = ZoneRules::fixed(0);
    }
    return lookup;
  }
  // An empty TZ means UTC, while an unset one means the system's zone file.
  if (*tz == '\0') return ZoneLookup{ZoneRules::fixed(0), {}};
  return rulesForName(tz, "TZ " + quoteName(tz));
}

std::string_view carriedZoneDataVersion() { return {}; }

#endif

}  // namespace trellin

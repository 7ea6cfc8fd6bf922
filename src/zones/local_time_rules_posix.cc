// The zone lookup on POSIX systems: the system's zone files, found as the
// C library finds them.
#include "zones/local_time_rules_platform.h"

#include <cstdlib>

#include "base/file_system.h"
#include "base/problem_reporter.h"
#include "zones/tzif_reader.h"

namespace trellin {

namespace {

// Zone files are a few kilobytes; anything much larger is no zone file.
constexpr std::size_t kMaxZoneFileSize = 1 << 20;

enum class ZoneFile { kAbsent, kRead, kNotAZoneFile };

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
  return directory && *directory ? directory : "/usr/share/zoneinfo";
}

}  // namespace

std::optional<ZoneLookup> zoneDataRules(std::string_view name, const std::string& origin) {
  const std::string path =
      name[0] == '/' ? std::string(name) : zoneDirectory() + "/" + std::string(name);
  ZoneLookup lookup;
  switch (readZoneFile(path, lookup.rules)) {
    case ZoneFile::kRead:
      return lookup;
    case ZoneFile::kNotAZoneFile:
      lookup.problem = origin + ": " + quoteName(path) + " is not a zone file; " + kZoneHint;
      return lookup;
    case ZoneFile::kAbsent:
      break;
  }
  return std::nullopt;
}

ZoneLookup systemZoneRules() {
  const char* tz = std::getenv("TZ");
  if (tz == nullptr) {
    ZoneLookup lookup;
    if (readZoneFile("/etc/localtime", lookup.rules) == ZoneFile::kNotAZoneFile) {
      lookup.problem = std::string("\"/etc/localtime\" is not a zone file; ") + kZoneHint;
    } else if (!lookup.rules) {
      lookup.rules = ZoneRules::fixed(0);
    }
    return lookup;
  }
  // Empty, with or without its ':', is UTC to the C library.
  if (*tz == '\0' || std::string_view(tz) == ":") return ZoneLookup{ZoneRules::fixed(0), {}};
  return rulesForName(tz, "TZ " + quoteName(tz));
}

std::string_view carriedZoneDataVersion() { return {}; }

}  // namespace trellin

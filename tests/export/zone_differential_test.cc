// Our reading of zone files against the C library's own conversions, for
// every zone of the system: local times around each transition from 1970
// to 2037 and at random times to 2100, through the system's files and
// through slim files of the same source (which leave far more to the
// footer's rule). The only differences allowed are the repeated and skipped
// hours, where the C library's mktime makes its own choice, and, for the
// slim files, times after 2037 that they list but the system's files leave
// to a rule that cannot say them (the predicted changes of Gaza and Hebron).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "zones/tzif_reader.h"
#include "exercise/utc_time.h"
#include "test_support.h"

namespace trellin {
namespace {

constexpr std::int64_t k1970 = 0;
constexpr std::int64_t k2038 = 2145916800;  // 2038-01-01
constexpr std::int64_t k2100 = 4102444800;  // 2100-01-01

std::vector<std::string> systemZoneNames() {
  std::ifstream source(TRELLIN_SYSTEM_TZDATA);
  std::vector<std::string> names;
  for (std::string line; std::getline(source, line);) {
    if (line.rfind("Z ", 0) == 0) names.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return names;
}

std::int64_t libraryOffset(std::int64_t utc) {
  const auto time = static_cast<std::time_t>(utc);
  std::tm local{};
  localtime_r(&time, &local);
  return local.tm_gmtoff;
}

// The C library's UTC for a clock time, summer time left to it.
std::int64_t libraryUtc(std::int64_t local) {
  const std::int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  const std::int64_t inDay = local - days * 86400;
  const CivilDate date = civilFromDays(days);
  std::tm fields{};
  fields.tm_year = static_cast<int>(date.year - 1900);
  fields.tm_mon = date.month - 1;
  fields.tm_mday = date.day;
  fields.tm_hour = static_cast<int>(inDay / 3600);
  fields.tm_min = static_cast<int>(inDay / 60 % 60);
  fields.tm_sec = static_cast<int>(inDay % 60);
  fields.tm_isdst = -1;
  return mktime(&fields);
}

struct Tally {
  std::int64_t cases = 0;
  std::int64_t choices = 0;  // repeated or skipped clock times, where the two may choose apart
  std::int64_t listedOnlySlim = 0;  // after 2037, listed in the slim file only
  std::int64_t differences = 0;
  std::vector<std::string> examples;

  // Counts a difference; the first few are kept to be shown.
  void difference(const std::string& what, std::int64_t ours, std::int64_t theirs) {
    ++differences;
    if (examples.size() < 10) {
      examples.push_back(what + ": " + std::to_string(ours) + " against " + std::to_string(theirs));
    }
  }
};

// Whether `utc` lies after 2037, where `rules` (slim) and `system` differ.
bool listedOnlyInSlim(const ZoneRules& rules, const ZoneRules* system, std::int64_t utc) {
  return system != nullptr && utc >= k2038 && rules.offsetAt(utc) != system->offsetAt(utc);
}

void compareUtc(const std::string& zone, const ZoneRules& rules, const ZoneRules* system,
                std::int64_t utc, Tally& tally) {
  ++tally.cases;
  const std::int64_t ours = rules.offsetAt(utc);
  const std::int64_t theirs = libraryOffset(utc);
  if (ours == theirs) return;
  if (listedOnlyInSlim(rules, system, utc)) {
    ++tally.listedOnlySlim;
    return;
  }
  tally.difference(zone + " offset at " + std::to_string(utc), ours, theirs);
}

void compareLocal(const std::string& zone, const ZoneRules& rules, const ZoneRules* system,
                  std::int64_t local, Tally& tally) {
  ++tally.cases;
  const std::int64_t ours = rules.utcFromLocal(local);
  const std::int64_t theirs = libraryUtc(local);
  if (ours == theirs) return;
  if (listedOnlyInSlim(rules, system, ours) || listedOnlyInSlim(rules, system, theirs)) {
    ++tally.listedOnlySlim;
    return;
  }
  const bool oursShowsIt = ours + libraryOffset(ours) == local;
  const bool theirsShowsIt = theirs + libraryOffset(theirs) == local;
  // Both show it (repeated), or the library's does not (skipped).
  if ((oursShowsIt && theirsShowsIt && ours < theirs) || (!theirsShowsIt && !oursShowsIt)) {
    ++tally.choices;
    return;
  }
  tally.difference(zone + " local " + std::to_string(local), ours, theirs);
}

// Every transition from 1970 to 2037 with the seconds and clock times
// either side of it, and `randomCount` random times to 2100. `system`: the
// rules of the system's file, when `rules` are those of the slim one.
void compareZone(const std::string& zone, const ZoneRules& rules, const ZoneRules* system,
                 int randomCount, std::mt19937_64& random, Tally& tally) {
  for (const ZoneTransition& change : rules.transitionsIn(k1970, k2038)) {
    const std::int64_t before = rules.offsetAt(change.utc - 1);
    for (const std::int64_t utc : {change.utc - 1, change.utc, change.utc + 1}) {
      compareUtc(zone, rules, system, utc, tally);
    }
    for (const std::int64_t edge : {change.utc + before, change.utc + change.offset}) {
      for (const std::int64_t step : {-3600, -1, 0, 1, 1800, 3600}) {
        compareLocal(zone, rules, system, edge + step, tally);
      }
    }
  }
  std::uniform_int_distribution<std::int64_t> anyTime(k1970, k2100);
  for (int i = 0; i < randomCount; ++i) {
    const std::int64_t utc = anyTime(random);
    compareUtc(zone, rules, system, utc, tally);
    compareLocal(zone, rules, system, utc + libraryOffset(utc), tally);
  }
}

TEST(ZoneDifferentialTest, EveryZoneAgreesWithTheCLibrary) {
  const std::vector<std::string> zones = systemZoneNames();
  ASSERT_GT(zones.size(), 300u);
  // TRELLIN_ZONE_RANDOM_TIMES for a longer run than CI's.
  const char* randomSetting = std::getenv("TRELLIN_ZONE_RANDOM_TIMES");
  const int randomCount = randomSetting ? std::atoi(randomSetting) : 200;
  const char* previous = std::getenv("TZ");
  const std::string saved = previous ? previous : "";
  std::mt19937_64 random(22);
  Tally system;
  Tally slim;
  std::size_t unread = 0;
  for (const std::string& zone : zones) {
    setenv("TZ", zone.c_str(), 1);
    tzset();
    const auto systemRules = readTzif(readFile("/usr/share/zoneinfo/" + zone));
    const auto slimRules =
        readTzif(readFile(std::string(TRELLIN_SYSTEM_SLIM_ZONE_DIR) + "/" + zone));
    if (!systemRules || !slimRules) {
      ADD_FAILURE() << zone << ": not read";
      ++unread;
      continue;
    }
    compareZone(zone, *systemRules, nullptr, randomCount, random, system);
    compareZone(zone, *slimRules, &*systemRules, randomCount, random, slim);
  }
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  for (const auto& [label, tally] :
       {std::pair{"system files", &system}, std::pair{"slim files", &slim}}) {
    std::cout << "zone differential, " << label << ": " << zones.size() - unread << " zones, "
              << tally->cases << " cases, " << tally->choices
              << " repeated or skipped clock times chosen apart, " << tally->listedOnlySlim
              << " after 2037 listed only in the slim files, " << tally->differences
              << " differences\n";
    for (const std::string& example : tally->examples) std::cout << "  " << example << "\n";
    EXPECT_EQ(tally->differences, 0) << label;
  }
}

}  // namespace
}  // namespace trellin

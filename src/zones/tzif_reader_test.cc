#include "zones/tzif_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trellin {
namespace {

struct TypeEntry {
  std::int32_t offset;
  bool summer;
};

void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

// A zone file of `version` ('\0', '2'..'4') with these transitions (UTC
// time and type index) and types, the names "AAA\0", a leap-second record
// and a footer; version 1 data only for version '\0', else a version 1
// block of one type, as slim files have.
std::string zoneFile(char version, const std::vector<std::pair<std::int64_t, int>>& transitions,
                     const std::vector<TypeEntry>& types, const std::string& footer) {
  const auto block = [&](std::string& out, int timeSize,
                         const std::vector<std::pair<std::int64_t, int>>& times,
                         const std::vector<TypeEntry>& typeList) {
    out += "TZif";
    out.push_back(version);
    out.append(15, '\0');
    for (const std::size_t count : {typeList.size(), typeList.size(), std::size_t{1}, times.size(),
                                    typeList.size(), std::size_t{4}}) {
      put(out, count, 4);
    }
    for (const auto& transition : times)
      put(out, static_cast<std::uint64_t>(transition.first), timeSize);
    for (const auto& transition : times) put(out, static_cast<std::uint64_t>(transition.second), 1);
    for (const TypeEntry& type : typeList) {
      put(out, static_cast<std::uint32_t>(type.offset), 4);
      put(out, type.summer ? 1 : 0, 1);
      put(out, 0, 1);
    }
    out.append("AAA", 4);
    put(out, 78796800, timeSize);  // 1972-07-01, one leap second
    put(out, 1, 4);
    out.append(typeList.size() * 2, '\0');
  };
  std::string out;
  if (version == '\0') {
    block(out, 4, transitions, types);
    return out;
  }
  block(out, 4, {}, {types[0]});
  block(out, 8, transitions, types);
  return out + "\n" + footer + "\n";
}

const std::vector<TypeEntry> kTypes = {{3600, false}, {7200, true}};
// 2005-03-27T01:00Z and 2005-10-30T01:00Z.
const std::vector<std::pair<std::int64_t, int>> kChanges = {{1111885200, 1}, {1130634000, 0}};

TEST(TzifReaderTest, ReadsEveryVersionWithItsFooter) {
  for (const char version : {'\0', '2', '3', '4'}) {
    const auto rules = readTzif(zoneFile(version, kChanges, kTypes, "CET-1CEST,M3.5.0,M10.5.0/3"));
    ASSERT_TRUE(rules) << int{version};
    EXPECT_EQ(rules->offsetAt(1111885199), 3600) << int{version};
    EXPECT_EQ(rules->offsetAt(1111885200), 7200) << int{version};
    EXPECT_EQ(rules->offsetAt(1130634000), 3600) << int{version};
    // 2040-07-01: the footer from version 2 on, the last type in version 1.
    EXPECT_EQ(rules->offsetAt(2224713600), version == '\0' ? 3600 : 7200) << int{version};
  }
  // No transitions: the footer holds for all times; an empty footer leaves
  // the last type.
  const auto ruleOnly = readTzif(zoneFile('2', {}, kTypes, "CET-1CEST,M3.5.0,M10.5.0/3"));
  ASSERT_TRUE(ruleOnly);
  EXPECT_EQ(ruleOnly->offsetAt(1120176000), 7200);  // 2005-07-01
  const auto noFooter = readTzif(zoneFile('2', kChanges, kTypes, ""));
  ASSERT_TRUE(noFooter);
  EXPECT_EQ(noFooter->offsetAt(2224713600), 3600);
  // Times before 1901 need the 64-bit data.
  const auto early = readTzif(zoneFile('2', {{-5000000000, 1}}, kTypes, ""));
  ASSERT_TRUE(early);
  EXPECT_EQ(early->offsetAt(-5000000001), 3600);
  EXPECT_EQ(early->offsetAt(-5000000000), 7200);
}

TEST(TzifReaderTest, RefusesFilesThatAreNotWholeAndConsistent) {
  const std::string good = zoneFile('2', kChanges, kTypes, "CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(readTzif(good));
  // Every cut of it, from the empty file to one byte short.
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(readTzif(good.substr(0, size))) << size;
  }
  std::string badMagic = good;
  badMagic[0] = 'X';
  std::string badVersion = good;
  badVersion[4] = '5';
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"magic", badMagic},
      {"version", badVersion},
      {"times out of order", zoneFile('2', {kChanges[1], kChanges[0]}, kTypes, "")},
      {"type out of range", zoneFile('2', {{1111885200, 2}}, kTypes, "")},
      {"footer no rule", zoneFile('2', kChanges, kTypes, "Europe/Berlin")},
      {"no types", zoneFile('\0', {}, {}, "")},
  };
  for (const auto& c : cases) EXPECT_FALSE(readTzif(c.bytes)) << c.label;
  // A huge count claims more data than there is.
  std::string huge = good;
  huge[32] = '\x7f';
  EXPECT_FALSE(readTzif(huge));
}

}  // namespace
}  // namespace trellin

/*
 * Checks the built-in tables through their public functions: zone data parses, links and Windows
 * keys lead to a zone, and the list of choices is complete and sorted. The lower bounds on the
 * table sizes keep a loop over an empty table from passing unnoticed.
 */
#include "zones/built_in_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "zones/tzif_reader.h"
#include "zones/windows_zone_names.h"

namespace trellin {
namespace {

TEST(BuiltInZonesTest, EveryZoneReadsAndLinksFindTheirZone) {
  const auto names = builtInZoneNames();
  EXPECT_GT(names.size(), 300u);
  for (const std::string_view name : names) {
    const auto file = builtInZoneFile(name);
    // An assertion that ends the test, since the next line dereferences the optional.
    ASSERT_TRUE(file) << name;
    EXPECT_TRUE(readTzif(*file)) << name;
  }
  const auto links = builtInLinkNames();
  EXPECT_GT(links.size(), 100u);
  for (const std::string_view link : links) EXPECT_TRUE(builtInZoneFile(link)) << link;
  EXPECT_NE(std::find(links.begin(), links.end(), "Asia/Calcutta"), links.end());
  // Compares the bytes of the two files, so the link must lead to the right zone and not just to
  // some zone.
  EXPECT_EQ(builtInZoneFile("Asia/Calcutta"), builtInZoneFile("Asia/Kolkata"));
  EXPECT_FALSE(builtInZoneFile("Nowhere/Zone"));
  EXPECT_FALSE(builtInZoneFile(""));
  const std::string_view version = builtInZoneDataVersion();
  EXPECT_EQ(version.size(), 5u) << version;
}

// Every Windows key stands for a zone of the built-in data, old link names
// included, so no system zone with a mapping is refused.
TEST(BuiltInZonesTest, EveryWindowsKeyHasItsZone) {
  const auto table = windowsZoneTable();
  EXPECT_GT(table.size(), 100u);
  for (const auto& [key, iana] : table) {
    EXPECT_TRUE(builtInZoneFile(iana)) << key << " -> " << iana;
  }
  EXPECT_EQ(ianaNameOfWindowsZone("W. Europe Standard Time"), "Europe/Berlin");
  EXPECT_EQ(ianaNameOfWindowsZone("India Standard Time"), "Asia/Calcutta");
  EXPECT_FALSE(ianaNameOfWindowsZone("Nowhere Standard Time"));
}

TEST(BuiltInZonesTest, TheChoicesAreEveryZoneAndLinkSorted) {
  const std::vector<std::string_view> choices = builtInZoneChoices();
  // The binary_search below gives a meaningful answer only on a sorted range.
  EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end()));
  // Equal counts show that joining drops no name. A name in both tables would count twice on
  // either side, so this does not rule out duplicates.
  EXPECT_EQ(choices.size(), builtInZoneNames().size() + builtInLinkNames().size());
  for (const std::string_view name : {"Europe/Berlin", "Asia/Calcutta", "UTC"}) {
    EXPECT_TRUE(std::binary_search(choices.begin(), choices.end(), name)) << name;
  }
}

}  // namespace
}  // namespace trellin

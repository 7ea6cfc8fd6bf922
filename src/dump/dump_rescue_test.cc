#include "dump/dump_rescue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dump_builder.h"

namespace trellin {
namespace {

// The 255-exercise dump, as the sample generator makes it.
const std::string& fullDump() {
  static const std::string dump = [] {
    std::vector<RecordBuilder> records;
    for (int i = 0; i < 255; ++i) records.push_back(sampleRecord(i, 44, 60));
    return makeDump(records);
  }();
  return dump;
}

TEST(DumpRescueTest, WholeRecordsEndAtTheCountByteAtTheLatest) {
  EXPECT_EQ(wholeRecordsIn(3), 0);
  EXPECT_EQ(wholeRecordsIn(668), 0);
  EXPECT_EQ(wholeRecordsIn(669), 1);  // the count byte is record 1's last byte
  EXPECT_EQ(wholeRecordsIn(670), 1);
  EXPECT_EQ(wholeRecordsIn(2 * 666 + 2), 1);  // it would be record 2's byte 664
  EXPECT_EQ(wholeRecordsIn(169834), 255);
}

// A cut keeps the dump's start: the rescue counts its whole records, and
// changes no byte but the count byte.
TEST(DumpRescueTest, ACutDumpIsCountedUpToItsLastWholeExercise) {
  const struct {
    std::size_t size;
    int records;
  } cuts[] = {
      {169833, 255}, {150000, 225}, {120000, 180}, {84917, 127},
      {60000, 90},   {5000, 7},     {3 * 666, 2},  {668, 0},
  };
  for (const auto& cut : cuts) {
    const std::string dump = fullDump().substr(0, cut.size);
    const RescuedDump rescued = rescueDump(dump);
    EXPECT_EQ(rescued.records, cut.records) << cut.size;
    ASSERT_EQ(rescued.bytes.size(), dump.size());
    const std::size_t countAt = dump.size() - 4;
    EXPECT_EQ(static_cast<unsigned char>(rescued.bytes[countAt]),
              cut.records > 0 ? cut.records : static_cast<unsigned char>(dump[countAt]));
    EXPECT_EQ(rescued.bytes.substr(0, countAt), dump.substr(0, countAt)) << cut.size;
    EXPECT_EQ(rescued.bytes.substr(countAt + 1), dump.substr(countAt + 1)) << cut.size;
  }
}

TEST(DumpRescueTest, OnlyRecordsUpToTheLastPossibleOneAreRescued) {
  std::vector<RecordBuilder> records(6);  // zeros: dated 0/0, impossible
  records[1] = sampleRecord(1, 2, 10);
  records[3] = sampleRecord(3, 2, 10);
  EXPECT_EQ(rescueDump(makeDump(records, 0)).records, 4);
  const std::string noExercise = makeDump(std::vector<RecordBuilder>(3), 0);
  const RescuedDump none = rescueDump(noExercise);
  EXPECT_EQ(none.records, 0);
  EXPECT_EQ(none.bytes, noExercise);
  EXPECT_EQ(rescueDump("ab").bytes, "ab");
}

}  // namespace
}  // namespace trellin

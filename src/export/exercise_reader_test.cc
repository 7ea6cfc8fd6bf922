/*
 * Builds exercise files as text, damages or varies one part at a time, and checks what
 * readExercise returns: the exercise with its warnings, or a problem with its line. FileParts
 * holds the parts that vary, and fileText sets them into a fixed frame, so a default FileParts is
 * a good file. The expected line numbers follow from that frame, so a line added to or taken from
 * it shifts them. The last test cuts one file at every length.
 */
#include "export/exercise_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/utc_time.h"

namespace trellin {
namespace {

// The parts of an exercise file that the reader looks at; the rest is as
// the converter writes it.
struct FileParts {
  // The defaults make a file that is read without a problem; a test changes only the part it is
  // about.
  std::string version = "105";
  std::string date = "20050301";
  std::string startTime = "8:05:09";
  std::string interval = "30";
  // Each entry becomes three lines in the file, so one split moves every line after it down by
  // three.
  std::vector<std::string> splitLines;  // first lines of [IntTimes] entries, in file order
  std::vector<std::string> samples = {"141", "0", "153"};
  std::string lineEnd = "\r\n";
};

std::string fileText(const FileParts& parts) {
  std::vector<std::string> lines = {"[Params]",
                                    "Version=" + parts.version,
                                    "Monitor=7",
                                    "Mode=000",
                                    "Date=" + parts.date,
                                    "StartTime=" + parts.startTime,
                                    "Length=0:00:00.0",
                                    "Interval=" + parts.interval,
                                    "Upper1=150",
                                    "Lower1=130",
                                    "MaxHR=185",
                                    "RestHR=52",
                                    "",
                                    "[Coach]",
                                    "000004",
                                    "-20\t0",
                                    "",
                                    "[Note]",
                                    "",
                                    "[IntTimes]"};
  // The split is the first line of its entry; the other two are the same for every lap.
  for (const std::string& split : parts.splitLines) {
    lines.insert(lines.end(), {split, "32\t0\t0\t0\t0\t0", "0\t0\t0\t0\t0"});
  }
  lines.insert(lines.end(),
               {"", "[IntNotes]", "", "[ExtraData]", "0:41:00\t1:52:17\t2:03:34", "[Summary-123]",
                "0\t0\t0\t0\t0\t0", "", "[Summary-TH]", "", "[HRData]"});
  lines.insert(lines.end(), parts.samples.begin(), parts.samples.end());
  std::string text;
  // The last line gets its line end too; a file without it counts as cut.
  for (const std::string& line : lines) text += line + parts.lineEnd;
  return text;
}

// Line numbers in fileText: Version 2, Date 5, StartTime 6, Interval 8,
// [IntTimes] 20, its first entry 21.
constexpr int kIntTimesLine = 20;

// The seconds may go past a day: 255 * 3600 + 255 * 60 + 255 is 933555, which lands more than ten
// days after the date.
std::int64_t local(const CivilDate& date, std::int64_t seconds) {
  return daysFromCivil(date) * 86400 + seconds;
}

TEST(ExerciseReaderTest, ReadsStartIntervalSamplesAndLaps) {
  FileParts parts;
  // The later split stands first, at 10:00.5, and the earlier one, at 5:00.0, second. Their fourth
  // fields, 150 and 0, show that each average stays with its own lap when the order is turned.
  parts.splitLines = {"0:10:00.5\t140\t0\t150\t0", "0:05:00.0\t141\t0\t0\t0"};
  // Both line ends must give the same exercise, without a warning.
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    parts.lineEnd = lineEnd;
    const ReadResult result = readExercise(fileText(parts));
    ASSERT_TRUE(result.exercise) << result.problem.line << ": " << result.problem.message;
    const Exercise& exercise = *result.exercise;
    EXPECT_EQ(exercise.localStart, local({2005, 3, 1}, 8 * 3600 + 5 * 60 + 9));
    EXPECT_EQ(exercise.interval, 30);
    EXPECT_EQ(exercise.samples, (std::vector<int>{141, 0, 153}));
    // Falling splits are the converter's order, latest first: reversed.
    ASSERT_EQ(exercise.laps.size(), 2u);
    EXPECT_EQ(exercise.laps[0].startTenths, 0);
    EXPECT_EQ(exercise.laps[0].endTenths, 3000);
    EXPECT_EQ(exercise.laps[0].averageHeartRate, 0);
    EXPECT_EQ(exercise.laps[1].startTenths, 3000);
    // 10 minutes and 5 tenths: 600 * 10 + 5.
    EXPECT_EQ(exercise.laps[1].endTenths, 6005);
    EXPECT_EQ(exercise.laps[1].averageHeartRate, 150);
    EXPECT_TRUE(result.warnings.empty());
  }
}

TEST(ExerciseReaderTest, TimesCarryOverAsNumbers) {
  // Hours, minutes and seconds are summed as they stand, even past 23 or 59: 8:60:60 is 8 h, 60
  // min and 60 s, so 9:01:00, and 24:07:00 falls on the next day.
  const struct {
    const char* startTime;
    std::int64_t local;
  } starts[] = {
      {"0:00:00", local({2005, 3, 1}, 0)},
      {"24:07:00", local({2005, 3, 2}, 7 * 60)},  // the hour flag's 12 + 12
      {"8:60:60", local({2005, 3, 1}, 9 * 3600 + 60)},
      {"255:255:255", local({2005, 3, 1}, 255 * 3600 + 255 * 60 + 255)},
  };
  for (const auto& s : starts) {
    FileParts parts;
    parts.startTime = s.startTime;
    const ReadResult result = readExercise(fileText(parts));
    ASSERT_TRUE(result.exercise) << s.startTime;
    EXPECT_EQ(result.exercise->localStart, s.local) << s.startTime;
  }
  // Tenths are counted, never a decimal fraction: .10 is one second.
  const struct {
    const char* split;
    // 0:03:20.255 is 200 s and 255 tenths, so 2000 + 255 = 2255.
    std::int64_t tenths;
  } splits[] = {{"1:00:00.10", 36010}, {"0:00:07.5", 75}, {"0:03:20.255", 2255}};
  for (const auto& s : splits) {
    FileParts parts;
    parts.splitLines = {std::string(s.split) + "\t0\t0\t0\t0"};
    const ReadResult result = readExercise(fileText(parts));
    ASSERT_TRUE(result.exercise) << s.split;
    EXPECT_EQ(result.exercise->laps.at(0).endTenths, s.tenths) << s.split;
  }
}

TEST(ExerciseReaderTest, TakesLapsInTimeOrderWhateverTheFileOrder) {
  // Rising splits keep the file's order and falling ones are turned round, both without a warning.
  // Mixed ones keep the file's order with a warning, and an end before the last one is raised to
  // it: 1200, 600, 1800 become 1200, 1200, 1800. Equal splits still count as rising and give a lap
  // of 0 s.
  const struct {
    const char* label;
    std::vector<std::string> splits;
    std::vector<std::int64_t> ends;
    bool warned;
  } cases[] = {
      {"rising", {"0:01:00.0", "0:02:00.0", "0:02:00.0"}, {600, 1200, 1200}, false},
      {"falling", {"0:03:00.0", "0:02:00.0", "0:01:00.0"}, {600, 1200, 1800}, false},
      {"one lap", {"0:01:00.0"}, {600}, false},
      {"mixed: file order, none shorter than 0 s",
       {"0:02:00.0", "0:01:00.0", "0:03:00.0"},
       {1200, 1200, 1800},
       true},
  };
  for (const auto& c : cases) {
    FileParts parts;
    for (const std::string& split : c.splits) parts.splitLines.push_back(split + "\t0\t0\t0\t0");
    const ReadResult result = readExercise(fileText(parts));
    ASSERT_TRUE(result.exercise) << c.label;
    std::vector<std::int64_t> ends;
    std::int64_t previous = 0;
    for (const Lap& lap : result.exercise->laps) {
      // Checks that the laps leave no gap and do not overlap: each starts where the one before
      // ended, the first at 0.
      EXPECT_EQ(lap.startTenths, previous) << c.label;
      ends.push_back(lap.endTenths);
      previous = lap.endTenths;
    }
    EXPECT_EQ(ends, c.ends) << c.label;
    ASSERT_EQ(result.warnings.size(), c.warned ? 1u : 0u) << c.label;
    if (c.warned) {
      // The warning concerns the order of all entries, so it points at the section's line and not
      // at one split.
      EXPECT_EQ(result.warnings[0].line, kIntTimesLine);
    }
  }
}

TEST(ExerciseReaderTest, AverageHeartRateIsTheFourthFieldWhenOneTo255) {
  // 0 and 256 lie just outside the range: the average becomes 0, unknown, but the file is still
  // read.
  for (const auto& [field, average] : {std::pair{"0", 0}, {"1", 1}, {"255", 255}, {"256", 0}}) {
    FileParts parts;
    parts.splitLines = {std::string("0:01:00.0\t140\t0\t") + field + "\t0"};
    const ReadResult result = readExercise(fileText(parts));
    ASSERT_TRUE(result.exercise) << field;
    EXPECT_EQ(result.exercise->laps.at(0).averageHeartRate, average) << field;
  }
}

// Each damaged file is refused with the line of the damage.
TEST(ExerciseReaderTest, RefusesWhatItCannotRead) {
  // Takes a function that changes the default parts, so that each case below names only its own
  // damage.
  const auto edited = [](auto edit) {
    FileParts parts;
    edit(parts);
    return fileText(parts);
  };
  const std::string good = fileText({});
  // The piece begins and ends with a line end, so it matches a whole line and not the tail of a
  // longer one. One line end is put back, which removes just that line and keeps its neighbours
  // apart.
  const auto oneLapWithout = [&](const std::string& piece) {
    std::string text = edited([](FileParts& p) { p.splitLines = {"0:01:00.0\t0\t0\t0\t0"}; });
    return text.replace(text.find(piece), piece.size(), "\r\n");
  };
  const struct {
    const char* label;
    std::string text;
    int line;
    const char* words;  // part of the message
  } cases[] = {
      {"another version", edited([](FileParts& p) { p.version = "106"; }), 2, "only Version=105"},
      {"month 13", edited([](FileParts& p) { p.date = "20051301"; }), 5, "impossible date"},
      {"month 0", edited([](FileParts& p) { p.date = "20050001"; }), 5, "impossible date"},
      {"30 February", edited([](FileParts& p) { p.date = "20040230"; }), 5, "impossible date"},
      {"29 February 2005", edited([](FileParts& p) { p.date = "20050229"; }), 5, "impossible"},
      {"day 0", edited([](FileParts& p) { p.date = "20050300"; }), 5, "impossible date"},
      {"year 0", edited([](FileParts& p) { p.date = "00000301"; }), 5, "impossible date"},
      {"a date of nine digits", edited([](FileParts& p) { p.date = "200503011"; }), 5, "YYYYMMDD"},
      {"a start without seconds", edited([](FileParts& p) { p.startTime = "8:05"; }), 6, "H:MM:SS"},
      {"a negative interval", edited([](FileParts& p) { p.interval = "-30"; }), 8, "Interval"},
      {"a heart rate of 256", edited([](FileParts& p) {
         p.samples = {"120", "256"};
       }),
       33, "heart rate"},
      {"an empty sample line", edited([](FileParts& p) {
         p.samples = {"120", "", "121"};
       }),
       33, "heart rate"},
      {"a blank sample line", edited([](FileParts& p) {
         p.samples = {"120", " ", "121"};
       }),
       33, "heart rate"},
      {"a lap entry of two lines", oneLapWithout("\r\n0\t0\t0\t0\t0\r\n"), 21, "three lines"},
      {"a split without tenths",
       edited([](FileParts& p) { p.splitLines = {"0:01:00\t0\t0\t0\t0"}; }), 21, "split line"},
      {"a split line of four fields",
       edited([](FileParts& p) { p.splitLines = {"0:01:00.0\t0\t0\t0"}; }), 21, "split line"},
      {"a NUL byte", good.substr(0, 40) + std::string(1, '\0') + good.substr(40), 4, "not text"},
      {"a lone carriage return", "[Params]\rVersion=105\r\n", 1, "carriage return"},
      {"no line end at the end", good.substr(0, good.size() - 2), 34, "cut"},
      {"no [HRData]", good.substr(0, good.find("[HRData]")), 30, "[HRData]"},
      {"sections out of order", "[Params]\r\nVersion=105\r\n[Note]\r\n", 3, "[Coach]"},
      {"not an exercise file", "<?xml version=\"1.0\"?>\n", 1, "[Params]"},
      {"empty", "", 0, "empty"},
      {"over 1 MiB", good + std::string(kMaxExerciseFileSize, '1'), 0, "1 MiB"},
      {"two Date lines", edited([](FileParts& p) { p.version = "105\r\nDate=20050302"; }), 6,
       "second Date"},
  };
  for (const auto& c : cases) {
    const ReadResult result = readExercise(c.text);
    EXPECT_FALSE(result.exercise) << c.label;
    EXPECT_EQ(result.problem.line, c.line) << c.label << ": " << result.problem.message;
    // Looks for a part of the message only, so that the rest of its wording can change without
    // breaking the test.
    EXPECT_NE(result.problem.message.find(c.words), std::string::npos)
        << c.label << ": " << result.problem.message;
  }
}

// What an editor leaves is read, with one warning per kind and file; the
// exercise is the one the clean file holds.
TEST(ExerciseReaderTest, ReadsWhatEditorsLeaveWithOneWarningPerKind) {
  FileParts parts;
  parts.splitLines = {"0:01:00.0\t140\t0\t150\t0"};
  const std::string clean = fileText(parts);
  // Puts blanks on three lines, 21, 35 and 36, to show that one warning is given and that it names
  // the first of them.
  const auto withTrailingBlanks = [&] {
    FileParts blank = parts;
    blank.splitLines = {"0:01:00.0\t140\t0\t150\t0 \t"};
    blank.samples = {"141 ", "0\t", "153"};
    return fileText(blank);
  };
  const struct {
    const char* label;
    std::string text;
    std::vector<std::string> warnings;  // "LINE: MESSAGE"
  } cases[] = {
      {"a byte-order mark",
       "\xEF\xBB\xBF" + clean,
       {"1: begins with a UTF-8 byte-order mark; read without it"}},
      {"a Ctrl-Z", clean + "\x1a", {"0: ends with a Ctrl-Z byte (0x1a); read without it"}},
      {"blank lines",
       clean + "\r\n \r\n\r\n",
       {"38: blank lines at the end of the file; read without them"}},
      {"trailing blanks",
       withTrailingBlanks(),
       {"21: spaces or tabs at the end of a line; read without them"}},
      {"all at once",
       "\xEF\xBB\xBF" + withTrailingBlanks() + "\r\n\r\n\x1a\x1a",
       {"1: begins with a UTF-8 byte-order mark; read without it",
        "0: ends with a Ctrl-Z byte (0x1a); read without it",
        "38: blank lines at the end of the file; read without them",
        "21: spaces or tabs at the end of a line; read without them"}},
  };
  // The clean file is the measure for the cases; if it were refused, the comparisons would have
  // nothing to compare with.
  const ReadResult expected = readExercise(clean);
  ASSERT_TRUE(expected.exercise);
  for (const auto& c : cases) {
    const ReadResult result = readExercise(c.text);
    ASSERT_TRUE(result.exercise) << c.label << ": " << result.problem.message;
    EXPECT_EQ(result.exercise->samples, expected.exercise->samples) << c.label;
    EXPECT_EQ(result.exercise->laps.size(), expected.exercise->laps.size()) << c.label;
    EXPECT_EQ(result.exercise->localStart, expected.exercise->localStart) << c.label;
    std::vector<std::string> warnings;
    for (const ReadNote& note : result.warnings) {
      warnings.push_back(std::to_string(note.line) + ": " + note.message);
    }
    EXPECT_EQ(warnings, c.warnings) << c.label;
  }
  // Still refused: a Ctrl-Z inside, and a file cut after its mark is taken away.
  EXPECT_FALSE(readExercise(clean.substr(0, 100) + "\x1a" + clean.substr(100)).exercise);
  // The last line end is missing before the Ctrl-Z, so taking the mark away must not hide the cut.
  EXPECT_FALSE(readExercise(clean.substr(0, clean.size() - 2) + "\x1a").exercise);
}

// A file cut anywhere is refused, or, cut at a line end among the samples,
// read with the samples before the cut.
TEST(ExerciseReaderTest, EveryCutOfAFileIsRefusedOrLosesOnlySamples) {
  FileParts parts;
  parts.splitLines = {"0:02:00.0\t140\t0\t150\t0", "0:01:00.0\t141\t0\t151\t0"};
  const std::string text = fileText(parts);
  // 10 is the length of "[HRData]" with its line end, so this is the offset of the first sample.
  const std::size_t samplesStart = text.find("[HRData]\r\n") + 10;
  // Stops one byte short of the whole text, which is checked after the loop.
  for (std::size_t size = 0; size < text.size(); ++size) {
    const ReadResult result = readExercise(text.substr(0, size));
    if (!result.exercise) continue;
    // A shorter text would lack part of the header or a lap. Stopping here also keeps size - 2
    // below from wrapping round.
    ASSERT_GE(size, samplesStart) << size;
    // The line end is what tells a whole sample from a cut one: "153" cut after two digits would
    // leave 15, which is a possible heart rate.
    EXPECT_EQ(text.compare(size - 2, 2, "\r\n"), 0) << size;
    // Even the longest cut that can be read has lost the last of the three samples.
    EXPECT_LT(result.exercise->samples.size(), parts.samples.size()) << size;
    EXPECT_EQ(result.exercise->laps.size(), 2u) << size;
  }
  EXPECT_TRUE(readExercise(text).exercise);
}

}  // namespace
}  // namespace trellin

/*
 * Feeds whole exercise files to readExercise and compares the exercise, the warnings or the
 * problem that comes back. The files start as text rendered by the converter's own code, so the
 * reader is held to the layout the converter really writes; fileText then puts chosen values into
 * the parts under test. Damage that such a value cannot express is made by cutting, inserting or
 * replacing bytes in the finished text. Expected line numbers are mostly looked up in a good file
 * with lineOf instead of being written down, so they follow the layout if it moves.
 */
#include "exercise/exercise_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "exercise/utc_time.h"
#include "output/exercise_dating.h"
#include "output/hrm_render.h"
#include "test_support.h"

namespace trellin {
namespace {

// The parts of an exercise file that the reader looks at; the rest is what
// the converter's renderer writes.
struct FileParts {
  // Values are put into the text unchecked, here and below, so a test can pass a malformed one, or
  // one holding a line end that brings in an extra line.
  std::string version = "105";
  std::string date = "20050301";
  std::string startTime = "8:05:09";
  std::string interval = "30";
  std::vector<std::string> splitLines;  // first lines of [IntTimes] entries, in file order
  // The 0 in the middle must come back as a sample of its own; the reader accepts 0 to 255 and
  // drops none.
  std::vector<std::string> samples = {"141", "0", "153"};
  std::string lineEnd = "\r\n";
};

// Renders an empty exercise, swaps in the header values, adds lap entries and samples, and
// converts the line ends last. That order matters: the search for the [IntTimes] header and the
// conversion itself both look for CR LF.
std::string fileText(const FileParts& parts) {
  // An exercise without laps or samples, as the converter writes it.
  ExerciseRecord record;
  decodeRecordBytes(sampleRecord(0, 0, 0).bytes(), record);
  ExerciseDating dating(5);
  std::string text;
  // The 52 comes out as the line RestHR=52, which the resting heart rate test searches for.
  renderNextExerciseFile(record, dating, 52, text);

  text = withLine(text, "Version=", "Version=" + parts.version);
  text = withLine(text, "Date=", "Date=" + parts.date);
  text = withLine(text, "StartTime=", "StartTime=" + parts.startTime);
  text = withLine(text, "Interval=", "Interval=" + parts.interval);
  std::string entries;
  for (const std::string& split : parts.splitLines) {
    // An entry is three lines long. The reader takes values from the first only and asks of the
    // other two just that they are not empty, so fixed filler will do.
    entries += split + "\r\n32\t0\t0\t0\t0\t0\r\n0\t0\t0\t0\t0\r\n";
  }
  // 12 is the length of "[IntTimes]\r\n", so the entries land directly below the header.
  text.insert(text.find("[IntTimes]\r\n") + 12, entries);
  // [HRData] is the last section, so whatever is appended to the text becomes a sample line.
  for (const std::string& sample : parts.samples) text += sample + "\r\n";
  if (parts.lineEnd != "\r\n") {
    std::string ends;
    // Copies each line up to its CR LF and puts the other line end after it. Text behind the last
    // CR LF would be lost, but every line here is ended.
    for (std::size_t at = 0, next; (next = text.find("\r\n", at)) != std::string::npos;
         at = next + 2) {
      ends += text.substr(at, next - at) + parts.lineEnd;
    }
    text = ends;
  }
  return text;
}

// The number of the first line of `text` that starts with `start`, the
// first line being 1.
int lineOf(const std::string& text, const std::string& start) {
  const std::size_t end = text.find("\n" + start);  // of the line before
  return 2 + static_cast<int>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// Uses the same daysFromCivil as the reader, so the tests built on it check how the fields are
// read and added up, not the calendar arithmetic. The seconds may exceed one day.
std::int64_t local(const CivilDate& date, std::int64_t seconds) {
  return daysFromCivil(date) * 86400 + seconds;
}

TEST(ExerciseReaderTest, ReadsStartIntervalSamplesAndLaps) {
  FileParts parts;
  // Given latest first: 0:10:00.5 is 600 * 10 + 5 = 6005 tenths and 0:05:00.0 is 3000, so the laps
  // must come out as 0 to 3000 and 3000 to 6005.
  parts.splitLines = {"0:10:00.5\t140\t0\t150\t0", "0:05:00.0\t141\t0\t0\t0"};
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    parts.lineEnd = lineEnd;
    const ReadResult result = readExercise(fileText(parts));
    ASSERT_TRUE(result.exercise) << result.problem.line << ": " << result.problem.message;
    const Exercise& exercise = *result.exercise;
    EXPECT_EQ(exercise.localStart, local({2005, 3, 1}, 8 * 3600 + 5 * 60 + 9));
    EXPECT_EQ(exercise.interval, 30);
    EXPECT_EQ(exercise.samples, (std::vector<int>{141, 0, 153}));
    // Falling splits (the converter's file of a record that stored its laps
    // the other way from a monitor's) are reversed.
    ASSERT_EQ(exercise.laps.size(), 2u);
    EXPECT_EQ(exercise.laps[0].startTenths, 0);
    EXPECT_EQ(exercise.laps[0].endTenths, 3000);
    // The average moves with its split when the order is reversed: the 0 belongs to the
    // five-minute split, the 150 to the later one.
    EXPECT_EQ(exercise.laps[0].averageHeartRate, 0);
    EXPECT_EQ(exercise.laps[1].startTenths, 3000);
    EXPECT_EQ(exercise.laps[1].endTenths, 6005);
    EXPECT_EQ(exercise.laps[1].averageHeartRate, 150);
    EXPECT_TRUE(result.warnings.empty());
  }
}

TEST(ExerciseReaderTest, TimesCarryOverAsNumbers) {
  const struct {
    const char* startTime;
    // This member shares its name with the helper function; the calls in the table below still
    // reach the function, and the member is read as s.local.
    std::int64_t local;
  } starts[] = {
      {"0:00:00", local({2005, 3, 1}, 0)},
      {"24:07:00", local({2005, 3, 2}, 7 * 60)},  // the hour flag's 12 + 12
      {"8:60:60", local({2005, 3, 1}, 9 * 3600 + 60)},
      {"255:255:255", local({2005, 3, 1}, 255 * 3600 + 255 * 60 + 255)},
  };
  // No field is limited to 59 or 23. 8:60:60 is (8 * 60 + 60) * 60 + 60 = 32460 s, the same as
  // 9:01:00.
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
    // In the last row 0:03:20 is 200 s or 2000 tenths, and the 255 is added whole, giving 2255.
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

// Equal neighbours count as rising, so the repeated 0:02:00.0 makes a lap of no length without a
// warning. In the mixed case the second split, 600, lies before the first lap's end at 1200; the
// end is held at 1200, and the third lap runs from there to 1800.
TEST(ExerciseReaderTest, TakesLapsInTimeOrderWhateverTheFileOrder) {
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
      // Laps must join without gap or overlap: each starts where the one before ended, the first
      // at 0.
      EXPECT_EQ(lap.startTenths, previous) << c.label;
      ends.push_back(lap.endTenths);
      previous = lap.endTenths;
    }
    EXPECT_EQ(ends, c.ends) << c.label;
    // Stops the test on a wrong count, because the next check reads the first warning.
    ASSERT_EQ(result.warnings.size(), c.warned ? 1u : 0u) << c.label;
    if (c.warned) {
      // The warning concerns the list as a whole, so it carries the line of the section header and
      // not that of a split.
      EXPECT_EQ(result.warnings[0].line, lineOf(fileText(parts), "[IntTimes]"));
    }
  }
}

TEST(ExerciseReaderTest, AverageHeartRateIsTheFourthFieldWhenOneTo255) {
  // 256 is still a valid count, so the split line is accepted and only the average falls back to
  // 0.
  for (const auto& [field, average] : {std::pair{"0", 0}, {"1", 1}, {"255", 255}, {"256", 0}}) {
    FileParts parts;
    parts.splitLines = {std::string("0:01:00.0\t140\t0\t") + field + "\t0"};
    const ReadResult result = readExercise(fileText(parts));
    ASSERT_TRUE(result.exercise) << field;
    EXPECT_EQ(result.exercise->laps.at(0).averageHeartRate, average) << field;
  }
}

// Only a chart uses the resting heart rate, so no value of it stops the
// reading or warns.
TEST(ExerciseReaderTest, RestingHeartRateIsOneTo255AndOtherwiseZero) {
  const std::string text = fileText({});
  const std::size_t at = text.find("RestHR=52\r\n");
  // The replacement below needs a real position; without this check a changed rendering would end
  // in an exception from replace.
  ASSERT_NE(at, std::string::npos);
  const auto withRest = [&](const std::string& lines) {
    // 11 is the length of "RestHR=52\r\n". The replacement works on a copy, so each case starts
    // from the unchanged text.
    return std::string(text).replace(at, 11, lines);
  };
  const struct {
    const char* label;
    std::string text;
    // With two lines neither counts, not even the first: the second one makes the reader discard
    // the value. "-50" and "fifty" fail because a count consists of digits only.
    int rest;
  } cases[] = {
      {"as the converter writes it", text, 52},
      {"255", withRest("RestHR=255\r\n"), 255},
      {"no line", withRest(""), 0},
      {"0", withRest("RestHR=0\r\n"), 0},
      {"over 255", withRest("RestHR=256\r\n"), 0},
      {"negative, from config.ini", withRest("RestHR=-50\r\n"), 0},
      {"not a number", withRest("RestHR=fifty\r\n"), 0},
      {"empty", withRest("RestHR=\r\n"), 0},
      {"two lines", withRest("RestHR=52\r\nRestHR=60\r\n"), 0},
  };
  for (const auto& c : cases) {
    const ReadResult result = readExercise(c.text);
    ASSERT_TRUE(result.exercise) << c.label << ": " << result.problem.message;
    EXPECT_EQ(result.exercise->restHeartRate, c.rest) << c.label;
    EXPECT_TRUE(result.warnings.empty()) << c.label;
  }
}

// Each damaged file is refused with the line of the damage.
TEST(ExerciseReaderTest, RefusesWhatItCannotRead) {
  const auto edited = [](auto edit) {
    FileParts parts;
    edit(parts);
    return fileText(parts);
  };
  const std::string good = fileText({});
  const int version = lineOf(good, "Version=");
  const int date = lineOf(good, "Date=");
  const int firstEntry = lineOf(good, "[IntTimes]") + 1;
  const int hrData = lineOf(good, "[HRData]");
  const std::size_t mode = good.find("Mode=");
  // Every line is ended, so the number of line feeds is the number of the last line.
  const int lastLine = static_cast<int>(std::count(good.begin(), good.end(), '\n'));
  // The piece starts with the line end of the line before and finishes with its own, so putting
  // one line end in its place removes exactly one line. Blank lines before the next header cannot
  // stand in for it, since the reader drops them before counting.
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
      {"another version", edited([](FileParts& p) { p.version = "106"; }), version,
       "only Version=105"},
      {"month 13", edited([](FileParts& p) { p.date = "20051301"; }), date, "impossible date"},
      {"month 0", edited([](FileParts& p) { p.date = "20050001"; }), date, "impossible date"},
      {"30 February", edited([](FileParts& p) { p.date = "20040230"; }), date, "impossible date"},
      {"29 February 2005", edited([](FileParts& p) { p.date = "20050229"; }), date, "impossible"},
      {"day 0", edited([](FileParts& p) { p.date = "20050300"; }), date, "impossible date"},
      {"year 0", edited([](FileParts& p) { p.date = "00000301"; }), date, "impossible date"},
      {"a date of nine digits", edited([](FileParts& p) { p.date = "200503011"; }), date,
       "YYYYMMDD"},
      // Shown cut short, before the character that the 24th byte is part of.
      {"a long date in Cyrillic", edited([](FileParts& p) {
         // Five digits and nine letters of two bytes each make 23 bytes. The tenth letter would
         // take bytes 24 and 25, across the limit of 24, so the message stops after the ninth.
         p.date =
             "20051\u043f\u0440\u043e\u0431\u0435\u0436\u043a\u0430\u0443\u0442\u0440\u043e\u043c";
       }),
       date,
       "Date=\"20051\u043f\u0440\u043e\u0431\u0435\u0436\u043a\u0430\u0443\"... is not YYYYMMDD"},
      {"a start without seconds", edited([](FileParts& p) { p.startTime = "8:05"; }),
       lineOf(good, "StartTime="), "H:MM:SS"},
      {"a negative interval", edited([](FileParts& p) { p.interval = "-30"; }),
       lineOf(good, "Interval="), "Interval"},
      {"a heart rate of 256", edited([](FileParts& p) {
         p.samples = {"120", "256"};
       }),
       hrData + 2, "heart rate"},
      {"an empty sample line", edited([](FileParts& p) {
         // A blank line is forgiven only at the end of the file; here a sample follows it.
         p.samples = {"120", "", "121"};
       }),
       hrData + 2, "heart rate"},
      {"a blank sample line", edited([](FileParts& p) {
         // The space is trimmed away first, so this ends as the same empty sample line as the case
         // above.
         p.samples = {"120", " ", "121"};
       }),
       hrData + 2, "heart rate"},
      {"a lap entry of two lines", oneLapWithout("\r\n0\t0\t0\t0\t0\r\n"), firstEntry,
       "three lines"},
      {"a split without tenths",
       edited([](FileParts& p) { p.splitLines = {"0:01:00\t0\t0\t0\t0"}; }), firstEntry,
       "split line"},
      {"a split line of four fields",
       edited([](FileParts& p) { p.splitLines = {"0:01:00.0\t0\t0\t0"}; }), firstEntry,
       "split line"},
      {"a NUL byte", good.substr(0, mode + 2) + std::string(1, '\0') + good.substr(mode + 2),
       lineOf(good, "Mode="), "not text"},
      {"a lone carriage return", "[Params]\rVersion=105\r\n", 1, "carriage return"},
      {"no line end at the end", good.substr(0, good.size() - 2), lastLine, "cut"},
      // The blank line before [HRData] is taken away as one at the end.
      {"no [HRData]", good.substr(0, good.find("[HRData]")), hrData - 1, "[HRData]"},
      {"sections out of order", "[Params]\r\nVersion=105\r\n[Note]\r\n", 3, "[Coach]"},
      {"not an exercise file", "<?xml version=\"1.0\"?>\n", 1, "[Params]"},
      {"empty", "", 0, "empty"},
      {"over 1 MiB", good + std::string(kMaxExerciseFileSize, '1'), 0, "1 MiB"},
      // The file's own Date line, now one further down, is the second.
      {"two Date lines", edited([](FileParts& p) { p.version = "105\r\nDate=20050302"; }), date + 1,
       "second Date"},
  };
  for (const auto& c : cases) {
    const ReadResult result = readExercise(c.text);
    EXPECT_FALSE(result.exercise) << c.label;
    EXPECT_EQ(result.problem.line, c.line) << c.label << ": " << result.problem.message;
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
  const auto withTrailingBlanks = [&] {
    FileParts blank = parts;
    // The blanks must go before the line is split at tabs; otherwise the last tab would open a
    // sixth field and the entry would be refused.
    blank.splitLines = {"0:01:00.0\t140\t0\t150\t0 \t"};
    blank.samples = {"141 ", "0\t", "153"};
    return fileText(blank);
  };
  // The first line after the file's last, and the first lap entry.
  const std::string afterLast =
      std::to_string(std::count(clean.begin(), clean.end(), '\n') + 1) + ": ";
  // The lap entry comes before the samples in the file, so it is the first line trimmed and the
  // only one the warning names, although two samples are trimmed too.
  const std::string firstEntry = std::to_string(lineOf(clean, "[IntTimes]") + 1) + ": ";
  const std::string blankLines =
      afterLast + "blank lines at the end of the file; read without them";
  const std::string lineEnds =
      firstEntry + "spaces or tabs at the end of a line; read without them";
  const struct {
    const char* label;
    std::string text;
    // Compared in order, which is the order of the reader's steps: marks at both ends of the file,
    // then blank lines at the end, then blanks at line ends. A line holding one space in that tail
    // counts as a blank line and not as a trimmed one.
    std::vector<std::string> warnings;  // "LINE: MESSAGE"
  } cases[] = {
      {"a byte-order mark",
       "\xEF\xBB\xBF" + clean,
       {"1: begins with a UTF-8 byte-order mark; read without it"}},
      {"a Ctrl-Z", clean + "\x1a", {"0: ends with a Ctrl-Z byte (0x1a); read without it"}},
      {"blank lines", clean + "\r\n \r\n\r\n", {blankLines}},
      {"trailing blanks", withTrailingBlanks(), {lineEnds}},
      {"all at once",
       "\xEF\xBB\xBF" + withTrailingBlanks() + "\r\n\r\n\x1a\x1a",
       {"1: begins with a UTF-8 byte-order mark; read without it",
        "0: ends with a Ctrl-Z byte (0x1a); read without it", blankLines, lineEnds}},
  };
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
  EXPECT_FALSE(readExercise(clean.substr(0, clean.size() - 2) + "\x1a").exercise);
}

// A file cut anywhere is refused, or, cut at a line end among the samples,
// read with the samples before the cut.
TEST(ExerciseReaderTest, EveryCutOfAFileIsRefusedOrLosesOnlySamples) {
  FileParts parts;
  parts.splitLines = {"0:02:00.0\t140\t0\t150\t0", "0:01:00.0\t141\t0\t151\t0"};
  const std::string text = fileText(parts);
  // 10 is the length of "[HRData]\r\n". A cut exactly here leaves a complete file with no samples,
  // which is the shortest one accepted.
  const std::size_t samplesStart = text.find("[HRData]\r\n") + 10;
  for (std::size_t size = 0; size < text.size(); ++size) {
    const ReadResult result = readExercise(text.substr(0, size));
    if (!result.exercise) continue;
    // Also keeps size - 2 below from wrapping around.
    ASSERT_GE(size, samplesStart) << size;
    // A cut between CR and LF is refused as a lone carriage return, so an accepted text ends with
    // a complete line end.
    EXPECT_EQ(text.compare(size - 2, 2, "\r\n"), 0) << size;
    EXPECT_LT(result.exercise->samples.size(), parts.samples.size()) << size;
    EXPECT_EQ(result.exercise->laps.size(), 2u) << size;
  }
  // Without this check the loop would also pass if the reader refused everything.
  EXPECT_TRUE(readExercise(text).exercise);
}

}  // namespace
}  // namespace trellin

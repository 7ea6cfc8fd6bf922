/*
 * Checks the rendered text of exercise records against lines written out by hand. A builder
 * supplies record bytes, which are decoded, prepared once and rendered; the text is then cut into
 * lines and looked up by section header. Most tests go through renderLast, while two also drive a
 * record themselves, to look into its lap table or to render it more than once. The date text and
 * the resting heart rate are passed in beside the record, so no ExerciseDating takes part. The
 * helpers keep odd line ends and absent lines visible, so that a broken layout shows up in a
 * failed comparison.
 */
#include "output/hrm_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bundled_sample.h"
#include "dump/record_decoder.h"
#include "dump_builder.h"

namespace trellin {
namespace {

// Must not occur in the text ahead of the "Date=" value, because AppendsToTheOutputAtAnyLength
// replaces the first occurrence it finds.
constexpr const char* kDateText = "20010314";
constexpr std::int32_t kRestingHeartRate = 52;

// Decodes the records one after another into one ExerciseRecord, as the run
// does, and renders the last one the way the writer prepares it.
std::string renderLast(const std::vector<RecordBuilder>& records,
                       std::int32_t restingHeartRate = kRestingHeartRate) {
  // One record for the whole loop, so whatever a decode leaves untouched is still there for the
  // next one. LapsOfAnEarlierRecordNeverShow depends on this.
  ExerciseRecord record;
  for (const RecordBuilder& builder : records) decodeRecordBytes(builder.bytes(), record);
  // Once only, after the last decode: a second call would turn the samples round again and, with
  // hour flag 128, add another 12 hours (5 becomes 17, then 29).
  prepareForWriting(record);
  std::string text;
  renderExerciseFile(record, kDateText, restingHeartRate, text);
  return text;
}

// The lines of `text` without their CR LF; a line end of any other kind
// stays inside its line, where the checks below see it.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The step skips both characters of the line end, so an empty line is kept as an empty string:
  // "a\r\n\r\n" gives "a" and "". Text that ends in CR LF adds no empty entry after its last line.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));  // unterminated rest
  return lines;
}

// The lines after the first line equal to `header`, up to the end.
std::vector<std::string> linesAfter(const std::vector<std::string>& lines,
                                    const std::string& header) {
  const auto at = std::find(lines.begin(), lines.end(), header);
  // A missing header gives an empty list, the same as a header on the last line. Callers that
  // index into the result check its size first or use at().
  if (at == lines.end()) return {};
  return {at + 1, lines.end()};
}

// The file cut at its section headers: each header with the lines after
// it, up to the next header.
struct Section {
  std::string header;
  // Includes the section's closing empty line, where it has one, as an empty string; the header
  // itself is not counted.
  std::vector<std::string> body;
};
// A line is taken for a header by its opening bracket alone. Lines ahead of the first header
// belong to no section and are dropped.
std::vector<Section> sections(const std::vector<std::string>& lines) {
  std::vector<Section> found;
  for (const std::string& line : lines) {
    if (line.starts_with("[")) {
      found.push_back({line, {}});
    } else if (!found.empty()) {
      found.back().body.push_back(line);
    }
  }
  return found;
}

// Line n of the section that `header` begins, counted as the layout tables
// count: the header is line 1.
std::string sectionLine(const std::string& text, const std::string& header, std::size_t n) {
  // `rest` runs to the end of the text, not of the section, so an n past a short section yields a
  // line of the next one.
  const std::vector<std::string> rest = linesAfter(splitLines(text), header);
  return n >= 2 && n - 2 < rest.size() ? rest[n - 2]
                                       : "<no line " + std::to_string(n) + " in " + header + ">";
}

// The single lap lands in entry 0, so its values feed "Length=", the first "[Coach]" difference
// and the first "[IntTimes]" line alike.
RecordBuilder withLap(const LapValues& lap) {
  RecordBuilder builder;
  builder.laps({lap});
  return builder;
}

// Takes the hour as stored. The 12 hours for flag 128 are added later, by prepareForWriting.
RecordBuilder withStart(int hourFlag, int hour, int minute, int second) {
  RecordBuilder builder;
  builder.set(offset::kHourFlag, hourFlag).startTime(hour, minute, second);
  return builder;
}

// The code goes in as the raw byte, so values outside the interval table (5, 255) can be tried
// too.
RecordBuilder withInterval(int code) {
  RecordBuilder builder;
  builder.set(offset::kIntervalCode, code);
  return builder;
}

// Needs a lap as well as the base: without one the renderer takes lapFieldA as 0, whatever the
// table holds. Lap value 10 and base 25 give -15.
RecordBuilder withCoach(int lapFieldA, int coachBase) {
  RecordBuilder builder = withLap({.lapFieldA = lapFieldA});
  builder.set(offset::kCoachBase, coachBase);
  return builder;
}

TEST(HrmRenderTest, LinesShowTheirFieldsInTheirForms) {
  // In the extra-time cases each time takes three bytes: hours, minutes, seconds. Byte 4 of a
  // group is thus the minutes of its second time (0:10:00), and byte 8 the seconds of its third.
  const struct {
    const char* label;
    RecordBuilder record;
    const char* header;
    std::size_t line;  // of the section; its header is line 1
    const char* expected;
  } cases[] = {
      // Split times: minutes and seconds padded, hours and tenths never.
      {"seconds and tenths", withLap({.seconds = 7, .tenths = 5}), "[Params]", 7,
       "Length=0:00:07.5"},
      {"tenths of 10", withLap({.hours = 1, .minutes = 2, .seconds = 3, .tenths = 10}), "[Params]",
       7, "Length=1:02:03.10"},
      {"tenths of 255", withLap({.minutes = 59, .seconds = 59, .tenths = 255}), "[Params]", 7,
       "Length=0:59:59.255"},
      {"hours of two digits", withLap({.hours = 12, .minutes = 10, .seconds = 10}), "[Params]", 7,
       "Length=12:10:10.0"},
      {"split in [IntTimes]",
       withLap({.lapFieldA = 150, .lapFieldB = 160, .minutes = 8, .seconds = 7, .tenths = 12}),
       "[IntTimes]", 2, "0:08:07.12\t150\t0\t160\t0"},
      // Start time and the hour flag.
      {"start time padded", withStart(0, 5, 7, 0), "[Params]", 6, "StartTime=5:07:00"},
      {"flag 128 adds 12", withStart(128, 5, 7, 0), "[Params]", 6, "StartTime=17:07:00"},
      {"flag 128 at hour 12", withStart(128, 12, 0, 9), "[Params]", 6, "StartTime=24:00:09"},
      {"flag 129", withStart(129, 5, 7, 0), "[Params]", 6, "StartTime=5:07:00"},
      {"flag 255", withStart(255, 5, 7, 0), "[Params]", 6, "StartTime=5:07:00"},
      {"flag 0 at hour 12", withStart(0, 12, 59, 59), "[Params]", 6, "StartTime=12:59:59"},
      // The interval table.
      {"interval 0", withInterval(0), "[Params]", 8, "Interval=30"},
      {"interval 1", withInterval(1), "[Params]", 8, "Interval=60"},
      {"interval 2", withInterval(2), "[Params]", 8, "Interval=120"},
      {"interval 3", withInterval(3), "[Params]", 8, "Interval=240"},
      {"interval 4", withInterval(4), "[Params]", 8, "Interval=480"},
      {"interval 5", withInterval(5), "[Params]", 8, "Interval=0"},
      {"interval 255", withInterval(255), "[Params]", 8, "Interval=0"},
      // [Coach]: lapFieldA of entry 0 less coachBase, negative too.
      {"coach value negative", withCoach(10, 25), "[Coach]", 3, "-15\t0"},
      {"coach value lowest", withCoach(0, 255), "[Coach]", 3, "-255\t0"},
      {"coach value positive", withCoach(255, 0), "[Coach]", 3, "255\t0"},
      {"coach last values", RecordBuilder().set(offset::kCoachValue, 66).set(offset::kMaxHr, 187),
       "[Coach]", 8, "66\t187"},
      // Times of [ExtraData], in record order.
      {"extra times",
       RecordBuilder()
           .set(offset::kExtraTimesA + 0, 1)
           .set(offset::kExtraTimesA + 1, 2)
           .set(offset::kExtraTimesA + 2, 3)
           .set(offset::kExtraTimesA + 4, 10)
           .set(offset::kExtraTimesA + 6, 10)
           .set(offset::kExtraTimesA + 8, 59),
       "[ExtraData]", 2, "1:02:03\t0:10:00\t10:00:59"},
      {"extra times C",
       RecordBuilder().set(offset::kExtraTimesC + 3, 2).set(offset::kExtraTimesC + 7, 9),
       "[ExtraData]", 4, "0:00:00\t2:00:00\t0:09:00"},
      {"extra times B", RecordBuilder().set(offset::kExtraTimesB + 1, 5), "[ExtraData]", 3,
       "0:05:00\t0:00:00\t0:00:00"},
  };
  // Each case is decoded into a fresh record, so no case sees values left by another.
  for (const auto& c : cases) {
    EXPECT_EQ(sectionLine(renderLast({c.record}), c.header, c.line), c.expected) << c.label;
  }
}

// The six limits and the maximum all differ, so a swapped pair or a value in the wrong line cannot
// pass unnoticed.
TEST(HrmRenderTest, LimitsAndRestingHeartRateInParamsAndSummary) {
  RecordBuilder builder;
  builder.set(offset::kUpper1, 151).set(offset::kLower1, 131);
  builder.set(offset::kUpper2, 162).set(offset::kLower2, 142);
  builder.set(offset::kUpper3, 173).set(offset::kLower3, 153);
  builder.set(offset::kMaxHr, 190);
  // The negative rate shows that the number is written with its sign and is not held to a range on
  // the way to either section.
  for (const std::int32_t rest : {48, -5}) {
    const std::string r = std::to_string(rest);
    const std::vector<std::string> lines = splitLines(renderLast({builder}, rest));
    const std::vector<std::string> params = linesAfter(lines, "[Params]");
    // Fatal on failure, because the range taken below ends at element 19 and would otherwise run
    // past the list.
    ASSERT_GE(params.size(), 19u);
    // Lines 9 to 20 of [Params], its header being line 1.
    EXPECT_EQ(std::vector<std::string>(params.begin() + 7, params.begin() + 19),
              (std::vector<std::string>{"Upper1=151", "Lower1=131", "Upper2=162", "Lower2=142",
                                        "Upper3=173", "Lower3=153", "Timer1=0:00:00.0",
                                        "Timer2=0:00:00.0", "Timer3=0:00:00.0", "ActiveLimit=0",
                                        "MaxHR=190", "RestHR=" + r}));
    const std::vector<std::string> summary = linesAfter(lines, "[Summary-123]");
    // Three pairs of lines, one pair per limit set, and the empty line that closes the section: 3
    // * 2 + 1 = 7.
    ASSERT_GE(summary.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(summary.begin(), summary.begin() + 7),
              (std::vector<std::string>{"0\t0\t0\t0\t0\t0", "190\t151\t131\t" + r,
                                        "0\t0\t0\t0\t0\t0", "190\t162\t142\t" + r,
                                        "0\t0\t0\t0\t0\t0", "190\t173\t153\t" + r, ""}));
  }
}

// The layout alone: these entries are stored the other way from a
// monitor's (dump_format.h), so their lines fall.
TEST(HrmRenderTest, IntTimesRunFromTheLastEntryDownToEntryZero) {
  RecordBuilder builder;
  builder.laps({
      {.lapFieldA = 141, .lapFieldB = 152, .minutes = 8, .seconds = 7, .tenths = 3},
      {.lapFieldA = 155, .lapFieldB = 160, .minutes = 16, .seconds = 30},
      {.lapFieldA = 172, .lapFieldB = 171, .minutes = 25, .seconds = 2, .tenths = 9},
  });
  const std::vector<std::string> intTimes =
      linesAfter(splitLines(renderLast({builder})), "[IntTimes]");
  // Three laps of three lines each, the closing empty line and the next header: 3 * 3 + 2 = 11.
  // Comparing through "[IntNotes]" also shows that no further lap line follows.
  ASSERT_GE(intTimes.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(intTimes.begin(), intTimes.begin() + 11),
            (std::vector<std::string>{
                "0:25:02.9\t172\t0\t171\t0",
                "32\t0\t0\t0\t0\t0",
                "0\t0\t0\t0\t0",
                "0:16:30.0\t155\t0\t160\t0",
                "32\t0\t0\t0\t0\t0",
                "0\t0\t0\t0\t0",
                "0:08:07.3\t141\t0\t152\t0",
                "32\t0\t0\t0\t0\t0",
                "0\t0\t0\t0\t0",
                "",
                "[IntNotes]",
            }));
}

// The builders of realistic records store their laps as a monitor does
// (dump_format.h): entry 0 is the last lap, so "[IntTimes]" rises, from the
// first lap's split to the last one's, which "Length=" gives.
TEST(HrmRenderTest, RealisticRecordsListTheirLapsEarliestFirst) {
  // Each builder carries a name, so that a failure tells which record broke the order.
  std::vector<std::pair<std::string, RecordBuilder>> records = {
      {"plausibleRecord()", plausibleRecord()}};
  const std::vector<RecordBuilder> sample = bundledSampleRecords();
  for (std::size_t i = 0; i < sample.size(); ++i) {
    records.push_back({"bundled sample record " + std::to_string(i), sample[i]});
  }
  // Counts the records that really were compared, for the check after the loop.
  int withLaps = 0;
  for (const auto& [name, builder] : records) {
    const std::string text = renderLast({builder});
    const std::vector<std::string> intTimes = linesAfter(splitLines(text), "[IntTimes]");
    std::vector<std::string> splits;  // H:MM:SS.T sorts as time does below 10 h
    // A lap fills three lines and its split opens the first, hence the step of 3. The empty line
    // that closes the section ends the loop; with no laps it is the first line, and `splits` stays
    // empty.
    for (std::size_t line = 0; line < intTimes.size() && !intTimes[line].empty(); line += 3) {
      splits.push_back(intTimes[line].substr(0, intTimes[line].find('\t')));
    }
    // There is no order to check without laps, and front() and back() below need at least one
    // split.
    if (splits.empty()) continue;
    ++withLaps;
    EXPECT_TRUE(std::is_sorted(splits.begin(), splits.end()))
        << name << ": [IntTimes] does not rise from its first line, " << splits.front();
    // Entry 0 is written last and is also where "Length=" comes from, so the two texts must agree.
    EXPECT_EQ(sectionLine(text, "[Params]", 7), "Length=" + splits.back()) << name;
  }
  // Keeps the test from passing with nothing compared, should the builders stop supplying laps.
  EXPECT_GE(withLaps, 3) << "the builders lost their laps";
}

// Another exercise's laps stay in the lap table; none may show up.
TEST(HrmRenderTest, LapsOfAnEarlierRecordNeverShow) {
  RecordBuilder earlier;
  earlier.laps(
      {{.lapFieldA = 77, .lapFieldB = 88, .hours = 1, .minutes = 2, .seconds = 3, .tenths = 4},
       {.lapFieldA = 99, .lapFieldB = 111, .hours = 2}});
  RecordBuilder noLaps;
  // With a base of 20, taking the earlier lap by mistake would give 77 - 20 = 57 in "[Coach]"
  // instead of -20.
  noLaps.set(offset::kCoachBase, 20);
  RecordBuilder oneLap;
  oneLap.laps({{.lapFieldA = 30, .lapFieldB = 40, .seconds = 5}}).set(offset::kCoachBase, 20);

  ExerciseRecord record;
  decodeRecordBytes(earlier.bytes(), record);
  decodeRecordBytes(noLaps.bytes(), record);
  // Checks the premise: if decoding had cleared the old lap, the expectations below would hold
  // even for a renderer that reads entry 0 without looking at the lap count.
  ASSERT_EQ(record.laps[0].lapFieldA(), 77) << "the earlier lap must still be in the table";

  const std::string noneText = renderLast({earlier, noLaps});
  EXPECT_EQ(sectionLine(noneText, "[Params]", 7), "Length=0:00:00.0");
  const std::vector<std::string> none = splitLines(noneText);
  EXPECT_EQ(linesAfter(none, "[Coach]").at(1), "-20\t0");  // 0 - coachBase
  const std::vector<std::string> intTimes = linesAfter(none, "[IntTimes]");
  ASSERT_GE(intTimes.size(), 2u);
  // The closing empty line comes straight after the header, so no lap line was written.
  EXPECT_EQ(intTimes[0], "");
  EXPECT_EQ(intTimes[1], "[IntNotes]");

  const std::vector<std::string> one =
      linesAfter(splitLines(renderLast({earlier, oneLap})), "[IntTimes]");
  // Three lines for the one lap, then the empty line and the next header: nothing of a second lap
  // stands between them.
  ASSERT_GE(one.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(one.begin(), one.begin() + 5),
            (std::vector<std::string>{"0:00:05.0\t30\t0\t40\t0", "32\t0\t0\t0\t0\t0",
                                      "0\t0\t0\t0\t0", "", "[IntNotes]"}));
}

// samples[i] is the byte at offset 54 + i; the file shows the last
// sampleCount of them from offset 113 backwards, and nothing after them.
TEST(HrmRenderTest, HrDataRunsBackFromTheEndOfTheSampleArea) {
  RecordBuilder builder;
  // Gives each slot its own value, so a line tells which byte it came from: slot 0 holds 100 and
  // slot 59, at offset 113, holds 159.
  for (int i = 0; i < kSampleSlots; ++i) builder.sample(i, 100 + i);
  const struct {
    int sampleCount;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {}},
      {1, {"159"}},
      {5, {"159", "158", "157", "156", "155"}},
      {60,
       [] {
         // Worked out from the offsets, not from the reversed array: offset 113 gives 100 + 113 -
         // 54 = 159, and offset 54 gives 100.
         std::vector<std::string> all;
         // Offsets 113 down to 54.
         for (int at = offset::kSamples + kSampleSlots - 1; at >= offset::kSamples; --at) {
           all.push_back(std::to_string(100 + at - offset::kSamples));
         }
         return all;
       }()},
  };
  for (const auto& c : cases) {
    // Only the count changes between cases. All 60 slots stay filled, so a renderer that wrote too
    // many samples would show real values.
    builder.set(offset::kSampleCount, c.sampleCount);
    const std::string text = renderLast({builder});
    EXPECT_EQ(linesAfter(splitLines(text), "[HRData]"), c.expected)
        << "sampleCount " << c.sampleCount;
    // The empty list expected for no samples would also come from a missing "[HRData]" header, so
    // the end of the text is compared as well.
    if (c.sampleCount == 0) {
      EXPECT_TRUE(text.ends_with("[Summary-TH]\r\n\r\n[HRData]\r\n"));
    }
  }
}

// Pairs the smallest counts with larger ones. exerciseFileLineCount measures its shape from 0 and
// 1 laps and samples only, so 3 and 44 laps and 60 samples test that the count really grows in a
// straight line.
TEST(HrmRenderTest, EveryLineEndsWithCrLfAndTheCountFollowsTheRecord) {
  for (const int lapCount : {0, 1, 3, 44}) {
    for (const int sampleCount : {0, 1, 60}) {
      RecordBuilder builder = sampleRecord(lapCount + sampleCount, lapCount, sampleCount);
      const std::string text = renderLast({builder});
      const std::string label =
          std::to_string(lapCount) + " laps, " + std::to_string(sampleCount) + " samples";

      const std::size_t lineEnds =
          static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
      // With 44 laps and 60 samples this is 51 fixed lines + 3 * 44 + 60 = 243.
      EXPECT_EQ(lineEnds, static_cast<std::size_t>(exerciseFileLineCount(lapCount, sampleCount)))
          << label;
      // Equal counts, together with the loop below that wants a CR before each LF, rule out a
      // stray CR inside a line.
      EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')), lineEnds)
          << label;
      for (std::size_t at = text.find('\n'); at != std::string::npos;
           at = text.find('\n', at + 1)) {
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << label << ": bare LF at byte " << at;
      }
      ASSERT_GE(text.size(), 2u);
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << label;
      EXPECT_TRUE(text.starts_with("[Params]\r\nVersion=105\r\nMonitor=7\r\nMode=000\r\nDate=" +
                                   std::string(kDateText) + "\r\n"))
          << label;
      // The sections in their order; only [IntTimes] and [HRData] grow with
      // the laps and samples. Every section but [ExtraData] and [HRData]
      // ends with its one empty line.
      const std::vector<std::string> lines = splitLines(text);
      const std::vector<Section> found = sections(lines);
      // The baseline is a default builder's record, so the expected section sizes need not be
      // written out here. It has to render with no laps and no samples for the growth below to add
      // up.
      const std::vector<Section> bare = sections(splitLines(renderLast({RecordBuilder()})));
      const std::vector<std::string> headers = {"[Params]",      "[Coach]",      "[Note]",
                                                "[IntTimes]",    "[IntNotes]",   "[ExtraData]",
                                                "[Summary-123]", "[Summary-TH]", "[HRData]"};
      // Fatal, since the loop below indexes `found` and `bare` by the positions in `headers`.
      ASSERT_EQ(found.size(), headers.size()) << label;
      ASSERT_EQ(bare.size(), headers.size()) << label;
      for (std::size_t i = 0; i < headers.size(); ++i) {
        const Section& section = found[i];
        EXPECT_EQ(section.header, headers[i]) << label;
        // 44 laps add 132 lines to "[IntTimes]", and 60 samples add 60 to "[HRData]"; the other
        // sections must keep the baseline's size.
        const std::size_t grown =
            section.header == "[IntTimes]" ? 3 * static_cast<std::size_t>(lapCount)
            : section.header == "[HRData]" ? static_cast<std::size_t>(sampleCount)
                                           : 0;
        EXPECT_EQ(section.body.size(), bare[i].body.size() + grown)
            << label << ", " << section.header;
        const bool endsEmpty = section.header != "[ExtraData]" && section.header != "[HRData]";
        EXPECT_EQ(std::count(section.body.begin(), section.body.end(), ""), endsEmpty ? 1 : 0)
            << label << ", " << section.header;
        // The count above does not stop the test when it fails, so back() still needs a guard
        // against an empty body.
        if (endsEmpty && !section.body.empty()) {
          EXPECT_EQ(section.body.back(), "") << label << ", " << section.header;
        }
      }
      for (const std::string& line : lines) {
        // Tabs stand only between fields, so one at either end of a line would mean an empty or
        // missing field.
        EXPECT_FALSE(line.starts_with("\t") || line.ends_with("\t")) << label << ": " << line;
      }
    }
  }
}

// The text goes after whatever `out` holds, and comes out whole however long
// it gets: here with a date text longer than the rest of the file.
TEST(HrmRenderTest, AppendsToTheOutputAtAnyLength) {
  ExerciseRecord record;
  decodeRecordBytes(sampleRecord(3, 44, 60).bytes(), record);
  // Once is enough for the three renderings below: renderExerciseFile takes the record as const
  // and leaves it as prepared.
  prepareForWriting(record);
  std::string plain;
  renderExerciseFile(record, kDateText, kRestingHeartRate, plain);

  // Far more than the room first made. For 243 lines that is 16 * 243 = 3888 characters, so the
  // "Date=" line makes the writer grow the string in mid-file and carry on from its new place.
  const std::string longDate(20000, '7');
  std::string text = "earlier text";
  renderExerciseFile(record, longDate, kRestingHeartRate, text);
  // Starts where the previous rendering ended. This works only if that one trimmed its unused
  // room, or filler characters would stand between the two files.
  renderExerciseFile(record, kDateText, kRestingHeartRate, text);

  // Builds the expected text from the plain rendering, so the long date may change nothing but the
  // "Date=" value itself.
  std::string withLongDate = plain;
  withLongDate.replace(withLongDate.find(kDateText), std::string_view(kDateText).size(), longDate);
  EXPECT_EQ(text, "earlier text" + withLongDate + plain);
}

}  // namespace
}  // namespace trellin

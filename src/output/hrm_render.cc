#include "output/hrm_render.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "base/text_forms.h"

namespace trellin {

namespace {

// Writes the lines straight into the output's characters through a cursor.
// Room is made once per line, for the longest line the file can have, so
// the pieces of a line are copied without a check each: appending field by
// field to the string cost more than all else in rendering.
class LineWriter {
 public:
  // Starts at the end of `out`, with room for about `expectedSize` more
  // characters; finish() trims `out` to what was written.
  LineWriter(std::string& out, std::size_t expectedSize) : out_(out) {
    const std::size_t start = out_.size();
    out_.resize(start + expectedSize);
    next_ = out_.data() + start;
    end_ = out_.data() + out_.size();
  }

  // Every line starts here: room for kLineRoom characters and `extra`.
  void begin(std::size_t extra = 0) {
    if (static_cast<std::size_t>(end_ - next_) < kLineRoom + extra) grow(kLineRoom + extra);
  }

  template <std::size_t N>
  void line(const char (&text)[N]) {
    begin();
    put(text);
    end();
  }
  template <std::size_t N>
  void line(const char (&label)[N], std::int64_t value) {
    begin();
    put(label);
    number(value);
    end();
  }
  // Numbers separated by tabs.
  void fields(std::initializer_list<std::int64_t> values) {
    begin();
    bool first = true;
    for (std::int64_t value : values) {
      if (!first) put("\t");
      first = false;
      number(value);
    }
    end();
  }
  // H:MM:SS of each time, separated by tabs.
  void times(const std::array<TimeValue, 3>& values) {
    begin();
    bool first = true;
    for (const TimeValue& value : values) {
      if (!first) put("\t");
      first = false;
      time(value.hours, value.minutes, value.seconds);
    }
    end();
  }

  // The pieces of a line, after begin().
  template <std::size_t N>
  void put(const char (&text)[N]) {
    static_assert(N - 1 <= kLiteralRoom);
    std::copy_n(text, N - 1, next_);
    next_ += N - 1;
  }
  // Only where begin() was given the text's size as `extra`.
  void put(std::string_view text) {
    std::copy_n(text.data(), text.size(), next_);
    next_ += text.size();
  }
  void number(std::int64_t value) { next_ = writeDecimal(next_, value); }
  void twoDigit(std::int64_t value) { next_ = writeTwoDigit(next_, value); }
  void time(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
    number(hours);
    put(":");
    twoDigit(minutes);
    put(":");
    twoDigit(seconds);
  }
  // H:MM:SS.T; the tenths are never padded.
  void split(const LapEntry& lap) {
    time(lap.hours(), lap.minutes(), lap.seconds());
    put(".");
    number(lap.tenths());
  }
  void end() { put("\r\n"); }

  void finish() { out_.resize(written()); }

 private:
  // No line has more than kMaxLineNumbers numbers and kLiteralRoom
  // characters of fixed text: the [IntTimes] entry lines have the most.
  static constexpr std::size_t kMaxLineNumbers = 12;
  static constexpr std::size_t kLiteralRoom = 40;
  static constexpr std::size_t kLineRoom = kMaxLineNumbers * kMaxNumberLength + kLiteralRoom;

  std::size_t written() const { return static_cast<std::size_t>(next_ - out_.data()); }

  void grow(std::size_t size) {
    const std::size_t used = written();
    out_.resize(std::max(2 * out_.size(), used + size));
    next_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  char* next_;
  char* end_;
};

const LapEntry kNoLap{};

// Entry 0, the exercise's last lap (dump_format.h), whose split is its
// length. It is this record's own only when it has laps; otherwise the
// table row holds an earlier record's lap.
const LapEntry& lastLap(const ExerciseRecord& record) {
  return record.lapCount > 0 ? record.laps[0] : kNoLap;
}

void writeParams(const ExerciseRecord& record, std::string_view dateText,
                 std::int32_t restingHeartRate, LineWriter& w) {
  w.line("[Params]");
  w.line("Version=105");
  w.line("Monitor=7");
  w.line("Mode=000");
  w.begin(dateText.size());
  w.put("Date=");
  w.put(dateText);
  w.end();
  w.begin();
  w.put("StartTime=");
  w.time(record.startHour, record.startMinute, record.startSecond);
  w.end();
  w.begin();
  w.put("Length=");
  w.split(lastLap(record));
  w.end();
  w.line("Interval=", intervalSeconds(record.intervalCode));
  w.line("Upper1=", record.upper1);
  w.line("Lower1=", record.lower1);
  w.line("Upper2=", record.upper2);
  w.line("Lower2=", record.lower2);
  w.line("Upper3=", record.upper3);
  w.line("Lower3=", record.lower3);
  w.line("Timer1=0:00:00.0");
  w.line("Timer2=0:00:00.0");
  w.line("Timer3=0:00:00.0");
  w.line("ActiveLimit=0");
  w.line("MaxHR=", record.maxHr);
  w.line("RestHR=", restingHeartRate);
  w.line("");
}

void writeCoach(const ExerciseRecord& record, LineWriter& w) {
  w.line("[Coach]");
  w.line("000004");
  w.fields({lastLap(record).lapFieldA() - record.coachBase, 0});
  w.line("0\t0");
  w.line("0\t0\t0");
  w.line("0\t0\t0");
  w.line("0\t0\t0");
  w.fields({record.coachValue, record.maxHr});
  w.line("");
}

// Entry lapCount - 1 down to entry 0: the earliest lap first (dump_format.h).
void writeIntTimes(const ExerciseRecord& record, int lapCount, LineWriter& w) {
  w.line("[IntTimes]");
  for (int entry = lapCount - 1; entry >= 0; --entry) {
    const LapEntry& lap = record.laps[static_cast<std::size_t>(entry)];
    w.begin();
    w.split(lap);
    w.put("\t");
    w.number(lap.lapFieldA());
    w.put("\t0\t");
    w.number(lap.lapFieldB());
    w.put("\t0");
    w.end();
    w.line("32\t0\t0\t0\t0\t0");
    w.line("0\t0\t0\t0\t0");
  }
  w.line("");
}

void writeExtraData(const ExerciseRecord& record, LineWriter& w) {
  w.line("[ExtraData]");
  w.times(record.extraTimesA);
  w.times(record.extraTimesB);
  w.times(record.extraTimesC);
}

void writeSummary123(const ExerciseRecord& record, std::int32_t restingHeartRate, LineWriter& w) {
  w.line("[Summary-123]");
  const std::int32_t limits[3][2] = {{record.upper1, record.lower1},
                                     {record.upper2, record.lower2},
                                     {record.upper3, record.lower3}};
  for (const auto& limit : limits) {
    w.line("0\t0\t0\t0\t0\t0");
    w.fields({record.maxHr, limit[0], limit[1], restingHeartRate});
  }
  w.line("");
}

void writeHrData(const ExerciseRecord& record, int sampleCount, LineWriter& w) {
  w.line("[HRData]");
  for (int k = 0; k < sampleCount; ++k) w.line("", record.samples[static_cast<std::size_t>(k)]);
}

// The sections in their order; `room` is where the writer starts.
void writeSections(const ExerciseRecord& record, std::string_view dateText,
                   std::int32_t restingHeartRate, int lapCount, int sampleCount, std::size_t room,
                   std::string& out) {
  LineWriter w(out, room);
  writeParams(record, dateText, restingHeartRate, w);
  writeCoach(record, w);
  w.line("[Note]");
  w.line("");
  writeIntTimes(record, lapCount, w);
  w.line("[IntNotes]");
  w.line("");
  writeExtraData(record, w);
  writeSummary123(record, restingHeartRate, w);
  w.line("[Summary-TH]");
  w.line("");
  writeHrData(record, sampleCount, w);
  w.finish();
}

// Lines of a file with no laps and no samples, and how many each lap and
// each sample adds.
struct FileShape {
  int fixedLines;
  int linesPerLap;
  int linesPerSample;
};

FileShape measureFileShape() {
  const auto lines = [](int lapCount, int sampleCount) {
    std::string text;
    writeSections(ExerciseRecord{}, "", 0, lapCount, sampleCount, 0, text);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  };
  const int fixed = lines(0, 0);
  return {fixed, lines(1, 0) - fixed, lines(0, 1) - fixed};
}

}  // namespace

void prepareForWriting(ExerciseRecord& record) {
  std::reverse(record.samples.begin(), record.samples.end());
  if (record.hourFlag == 128) record.startHour += 12;
}

int exerciseFileLineCount(int lapCount, int sampleCount) {
  static const FileShape shape = measureFileShape();
  return shape.fixedLines + shape.linesPerLap * lapCount + shape.linesPerSample * sampleCount;
}

int intervalSeconds(int intervalCode) {
  constexpr int kSeconds[] = {30, 60, 120, 240, 480};
  if (intervalCode < 0 || intervalCode >= static_cast<int>(std::size(kSeconds))) return 0;
  return kSeconds[intervalCode];
}

void renderExerciseFile(const ExerciseRecord& record, std::string_view dateText,
                        std::int32_t restingHeartRate, std::string& out) {
  // Bounded here once, so that no table is read beyond its rows even for a
  // record that did not come from the decoder.
  const int lapCount = std::clamp(record.lapCount, 0, kLapRows);
  const int sampleCount = std::clamp(record.sampleCount, 0, kSampleSlots);
  // Lines average about 12 characters; the writer grows past the guess.
  const int lines = exerciseFileLineCount(lapCount, sampleCount);
  writeSections(record, dateText, restingHeartRate, lapCount, sampleCount,
                16 * static_cast<std::size_t>(lines), out);
}

std::string renderNextExerciseFile(ExerciseRecord& record, ExerciseDating& dating,
                                   std::int32_t restingHeartRate, std::string& content) {
  dating.rollYear(record.month, record.day);
  std::string fileName = dating.makeFileName(record.month, record.day);
  prepareForWriting(record);
  const std::string dateText = dating.makeDateText(record.month, record.day);
  content.clear();
  renderExerciseFile(record, dateText, restingHeartRate, content);
  return fileName;
}

}  // namespace trellin

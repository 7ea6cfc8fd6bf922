#include "output/hrm_render.h"

#include <algorithm>
#include <initializer_list>

#include "output/text_forms.h"

namespace trellin {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Builds one line at a time at the end of the output buffer.
class LineWriter {
 public:
  explicit LineWriter(std::string& out) : out_(out) {}

  void line(std::string_view text) {
    out_.append(text);
    out_.append(kLineEnd);
  }
  void line(std::string_view label, std::int64_t value) {
    out_.append(label);
    appendDecimal(out_, value);
    out_.append(kLineEnd);
  }
  // Numbers separated by tabs.
  void fields(std::initializer_list<std::int64_t> values) {
    startFields();
    for (std::int64_t value : values) {
      separate();
      appendDecimal(out_, value);
    }
    out_.append(kLineEnd);
  }
  // H:MM:SS of each time, separated by tabs.
  void times(const std::array<TimeValue, 3>& values) {
    startFields();
    for (const TimeValue& time : values) {
      separate();
      appendTime(time.hours, time.minutes, time.seconds);
    }
    out_.append(kLineEnd);
  }

  void appendTime(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
    appendDecimal(out_, hours);
    out_.push_back(':');
    appendTwoDigit(out_, minutes);
    out_.push_back(':');
    appendTwoDigit(out_, seconds);
  }
  // H:MM:SS.T; the tenths are never padded.
  void appendSplit(const LapEntry& lap) {
    appendTime(lap.hours(), lap.minutes(), lap.seconds());
    out_.push_back('.');
    appendDecimal(out_, lap.tenths());
  }
  std::string& out() { return out_; }

 private:
  void startFields() { first_ = true; }
  void separate() {
    if (!first_) out_.push_back('\t');
    first_ = false;
  }

  std::string& out_;
  bool first_ = true;
};

const LapEntry kNoLap{};

// Entry 0 is this record's own only when it has laps; otherwise the table
// row holds an earlier record's lap.
const LapEntry& firstLap(const ExerciseRecord& record) {
  return record.lapCount > 0 ? record.laps[0] : kNoLap;
}

void writeParams(const ExerciseRecord& record, std::string_view dateText,
                 std::int32_t restingHeartRate, LineWriter& w) {
  w.line("[Params]");
  w.line("Version=105");
  w.line("Monitor=7");
  w.line("Mode=000");
  w.out().append("Date=").append(dateText).append(kLineEnd);
  w.out().append("StartTime=");
  w.appendTime(record.startHour, record.startMinute, record.startSecond);
  w.out().append(kLineEnd);
  w.out().append("Length=");
  w.appendSplit(firstLap(record));
  w.out().append(kLineEnd);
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
  w.fields({firstLap(record).lapFieldA() - record.coachBase, 0});
  w.fields({0, 0});
  w.fields({0, 0, 0});
  w.fields({0, 0, 0});
  w.fields({0, 0, 0});
  w.fields({record.coachValue, record.maxHr});
  w.line("");
}

// Latest lap first: entry lapCount - 1 down to entry 0.
void writeIntTimes(const ExerciseRecord& record, LineWriter& w) {
  w.line("[IntTimes]");
  for (int entry = std::clamp(record.lapCount, 0, kLapRows) - 1; entry >= 0; --entry) {
    const LapEntry& lap = record.laps[static_cast<std::size_t>(entry)];
    w.appendSplit(lap);
    w.out().push_back('\t');
    w.fields({lap.lapFieldA(), 0, lap.lapFieldB(), 0});
    w.fields({32, 0, 0, 0, 0, 0});
    w.fields({0, 0, 0, 0, 0});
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
    w.fields({0, 0, 0, 0, 0, 0});
    w.fields({record.maxHr, limit[0], limit[1], restingHeartRate});
  }
  w.line("");
}

void writeHrData(const ExerciseRecord& record, LineWriter& w) {
  w.line("[HRData]");
  const int count = std::clamp(record.sampleCount, 0, kSampleSlots);
  for (int k = 0; k < count; ++k) w.line("", record.samples[static_cast<std::size_t>(k)]);
}

}  // namespace

void prepareForWriting(ExerciseRecord& record) {
  std::reverse(record.samples.begin(), record.samples.end());
  if (record.hourFlag == 128) record.startHour += 12;
}

int intervalSeconds(int intervalCode) {
  constexpr int kSeconds[] = {30, 60, 120, 240, 480};
  if (intervalCode < 0 || intervalCode >= static_cast<int>(std::size(kSeconds))) return 0;
  return kSeconds[intervalCode];
}

void renderExerciseFile(const ExerciseRecord& record, std::string_view dateText,
                        std::int32_t restingHeartRate, std::string& out) {
  LineWriter w(out);
  writeParams(record, dateText, restingHeartRate, w);
  writeCoach(record, w);
  w.line("[Note]");
  w.line("");
  writeIntTimes(record, w);
  w.line("[IntNotes]");
  w.line("");
  writeExtraData(record, w);
  writeSummary123(record, restingHeartRate, w);
  w.line("[Summary-TH]");
  w.line("");
  writeHrData(record, w);
}

}  // namespace trellin

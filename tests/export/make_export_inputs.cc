// Writes the exercise files the export cases read:
//   make_export_inputs DIRECTORY
// writes DIRECTORY/<case>/<name>.hrm for every case below, rendered by the
// converter's own renderer, so that the inputs are what the converter
// writes and cannot drift from it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "output/exercise_dating.h"
#include "output/hrm_render.h"

namespace {

using trellin::LapValues;
using trellin::RecordBuilder;
namespace offset = trellin::offset;

constexpr int kStartYear = 5;
constexpr int kRestingHeartRate = 52;

struct ExportInput {
  std::string name;
  int startYear = kStartYear;  // two digits, as the converter's config.ini gives it
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int intervalCode = 0;
  std::vector<LapValues> laps;  // entry 0 first
  std::vector<int> samples;     // in "[HRData]" order
};

// The first sample record with the fields the export reads set from `input`.
RecordBuilder recordOf(const ExportInput& input) {
  RecordBuilder record = trellin::sampleRecord(0, 0, 0);
  record.date(input.month, input.day)
      .set(offset::kHourFlag, 0)
      .startTime(input.hour, input.minute, input.second)
      .set(offset::kIntervalCode, input.intervalCode)
      .set(offset::kSampleCount, static_cast<int>(input.samples.size()));
  // The file's k-th sample is the k-th slot from the end of the area.
  for (std::size_t k = 0; k < input.samples.size(); ++k) {
    record.sample(trellin::kSampleSlots - 1 - static_cast<int>(k), input.samples[k]);
  }
  record.laps(input.laps);
  return record;
}

// The list of export inputs: one entry a case directory.
std::vector<ExportInput> exportInputs() {
  return {
      // Starts at 0:30 local time, so in UTC east of Greenwich it is the
      // day before; no laps; a sample of 0 (no reading).
      {.name = "after_midnight",
       .month = 3,
       .day = 1,
       .hour = 0,
       .minute = 30,
       .second = 0,
       .intervalCode = 0,
       .laps = {},
       .samples = {101, 104, 0, 110}},
      // Three laps, the first without an average heart rate; tenths of 12.
      {.name = "morning_laps",
       .month = 3,
       .day = 4,
       .hour = 8,
       .minute = 5,
       .second = 9,
       .intervalCode = 1,
       .laps = {{.lapFieldA = 142, .lapFieldB = 0, .minutes = 3, .seconds = 20, .tenths = 5},
                {.lapFieldA = 141, .lapFieldB = 148, .minutes = 7},
                {.lapFieldA = 140, .lapFieldB = 155, .minutes = 10, .seconds = 30, .tenths = 12}},
       .samples = {128, 135, 0, 142, 150, 152, 149, 151, 156, 160, 158, 154}},
      // A summer date, for the local time-zone rules.
      {.name = "summer_local_rules",
       .month = 7,
       .day = 4,
       .hour = 18,
       .minute = 0,
       .second = 0,
       .intervalCode = 3,
       .laps = {{.lapFieldA = 151, .lapFieldB = 150, .minutes = 8},
                {.lapFieldA = 150, .lapFieldB = 162, .minutes = 20}},
       .samples = {120, 148, 155, 160, 166, 170}},
      // Interval 30 s, samples past the last split: laps 0-60 s and 60-75 s,
      // then a tail lap to 150 s; a sample of 0 and a sample on a split.
      {.name = "tail_lap",
       .month = 3,
       .day = 5,
       .hour = 9,
       .minute = 0,
       .second = 0,
       .intervalCode = 0,
       .laps = {{.lapFieldA = 110, .lapFieldB = 104, .minutes = 1},
                {.lapFieldA = 120, .lapFieldB = 110, .minutes = 1, .seconds = 15}},
       .samples = {100, 0, 110, 120, 130}},
      // Interval 60 s, splits 1:00.0, 1:00.0 and 3:00.0, stored the other way
      // from a monitor's (entry 0 the earliest, dump_format.h), so that the
      // converter lists them latest first: a lap of 0 s, no tail lap, a
      // first sample of 0.
      {.name = "laps_latest_first",
       .month = 3,
       .day = 6,
       .hour = 9,
       .minute = 0,
       .second = 0,
       .intervalCode = 1,
       .laps = {{.lapFieldA = 90, .lapFieldB = 90, .minutes = 1},
                {.lapFieldA = 90, .lapFieldB = 0, .minutes = 1},
                {.lapFieldA = 95, .lapFieldB = 93, .minutes = 3}},
       .samples = {0, 90, 95}},
      // Two laps and no samples: the laps alone carry the exercise.
      {.name = "no_samples",
       .month = 3,
       .day = 7,
       .hour = 7,
       .minute = 15,
       .second = 0,
       .intervalCode = 0,
       .laps = {{.lapFieldA = 130, .lapFieldB = 128, .minutes = 5},
                {.lapFieldA = 140, .lapFieldB = 137, .minutes = 12, .seconds = 30}},
       .samples = {}},
      // An interval code the converter names no interval for (Interval=0):
      // samples without times, one lap.
      {.name = "interval_zero",
       .month = 3,
       .day = 8,
       .hour = 17,
       .minute = 45,
       .second = 0,
       .intervalCode = 7,
       .laps = {{.lapFieldA = 125, .lapFieldB = 122, .minutes = 4}},
       .samples = {118, 124, 131, 127}},
      // Samples without a reading (0) at the start, in the middle, in a run
      // of two and at the end; two laps.
      {.name = "no_reading",
       .month = 3,
       .day = 9,
       .hour = 6,
       .minute = 30,
       .second = 0,
       .intervalCode = 0,
       .laps = {{.lapFieldA = 120, .lapFieldB = 115, .minutes = 2},
                {.lapFieldA = 135, .lapFieldB = 128, .minutes = 5}},
       .samples = {0, 112, 118, 0, 126, 0, 0, 134, 138, 0}},
      // Two hours: 60 samples every 120 s, four laps of 30 min.
      {.name = "two_hours",
       .month = 3,
       .day = 12,
       .hour = 10,
       .minute = 0,
       .second = 0,
       .intervalCode = 2,
       .laps = {{.lapFieldA = 140, .lapFieldB = 138, .minutes = 30},
                {.lapFieldA = 150, .lapFieldB = 146, .hours = 1},
                {.lapFieldA = 155, .lapFieldB = 152, .hours = 1, .minutes = 30},
                {.lapFieldA = 160, .lapFieldB = 149, .hours = 2}},
       .samples = {96,  104, 112, 120, 126, 131, 135, 138, 140, 141, 142, 143,
                   141, 139, 140, 142, 144, 146, 148, 149, 150, 151, 152, 150,
                   148, 147, 149, 151, 153, 155, 156, 157, 158, 156, 154, 152,
                   153, 155, 157, 159, 161, 162, 163, 161, 159, 157, 158, 160,
                   162, 164, 166, 167, 168, 165, 160, 152, 144, 136, 128, 120}},
      // On 31 December from 23:50, ending in the new year; one lap.
      {.name = "new_year",
       .month = 12,
       .day = 31,
       .hour = 23,
       .minute = 50,
       .second = 0,
       .intervalCode = 1,
       .laps = {{.lapFieldA = 118, .lapFieldB = 112, .minutes = 15}},
       .samples = {98, 104, 110, 113, 115, 117, 118, 119, 120, 121, 122, 121, 119, 116, 112}},
      // A reading of 255, the highest a sample can hold.
      {.name = "reading_255",
       .month = 3,
       .day = 13,
       .hour = 12,
       .minute = 0,
       .second = 0,
       .intervalCode = 0,
       .laps = {{.lapFieldA = 200, .lapFieldB = 190, .minutes = 2}},
       .samples = {180, 210, 255, 230}},
      // In March 1995, before the earliest time a FIT file can hold.
      {.name = "before_fit",
       .startYear = 95,
       .month = 3,
       .day = 8,
       .hour = 9,
       .minute = 0,
       .second = 0,
       .intervalCode = 0,
       .laps = {{.lapFieldA = 130, .lapFieldB = 124, .minutes = 1}},
       .samples = {118, 126, 131}},
  };
}

bool writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  return trellin::writeGeneratedFile(path, bytes, "make_export_inputs");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_export_inputs DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  bool ok = true;
  for (const ExportInput& input : exportInputs()) {
    trellin::ExerciseRecord record;
    trellin::decodeRecordBytes(recordOf(input).bytes(), record);
    trellin::ExerciseDating dating(input.startYear);
    std::string text;
    const std::string name =
        trellin::renderNextExerciseFile(record, dating, kRestingHeartRate, text);
    std::error_code ec;
    std::filesystem::create_directories(root / input.name, ec);
    ok = writeBytes(root / input.name / name, text) && ok;
  }
  return ok ? 0 : 1;
}

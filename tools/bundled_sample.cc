#include "bundled_sample.h"

#include <algorithm>
#include <cstddef>

namespace trellin {
namespace {

// One lap as its wearer ran it: how long, and the heart rate it settled at.
struct PlannedLap {
  int tenths;  // 0 for the last lap: whatever is left of the exercise
  int heartRate;
};

struct PlannedExercise {
  int month;
  int day;
  int hour;  // 0..23
  int minute;
  int second;
  int intervalCode;  // 0..4: 30, 60, 120, 240, 480 s
  int sampleCount;
  // Empty for an exercise without laps, which then settles at steadyRate.
  std::vector<PlannedLap> laps;
  int steadyRate;
};

// A few weeks of training; see the header for what each record shows.
const std::vector<PlannedExercise>& plannedExercises() {
  static const std::vector<PlannedExercise> exercises = {
      // An easy evening run, recorded without pressing the lap button.
      {3, 8, 18, 30, 0, 1, 45, {}, 138},
      // A morning interval session: warm-up, three hard efforts, cool-down.
      {3,
       10,
       7,
       15,
       20,
       0,
       60,
       {{4824, 135}, {1800, 172}, {1200, 140}, {1800, 175}, {1200, 142}, {1800, 176}, {0, 128}},
       0},
      // A long ride, a lap every half hour or so.
      {3, 12, 9, 5, 0, 2, 60, {{18752, 132}, {17887, 141}, {18201, 146}, {0, 136}}, 0},
      // Two on one date: a morning run with a lap each lap of the track...
      {3, 15, 6, 50, 40, 1, 40, {{6123, 142}, {6058, 150}, {5981, 156}, {0, 147}}, 0},
      // ...and an easy spin in the evening.
      {3, 15, 18, 20, 10, 0, 50, {{7500, 130}, {0, 124}}, 0},
      // A long run, recorded every four minutes.
      {4,
       2,
       10,
       30,
       0,
       3,
       35,
       {{17105, 140}, {16902, 143}, {16759, 146}, {16826, 149}, {0, 152}},
       0},
  };
  return exercises;
}

constexpr int kIntervalSeconds[] = {30, 60, 120, 240, 480};

// Heart rates in time order: each reading moves part of the way from the
// one before to the rate of the lap it falls in (more of the way the longer
// the interval), with a small wobble, starting from a resting 92.
std::vector<int> heartRates(const PlannedExercise& plan, const std::vector<int>& lapEnds,
                            int index) {
  const int interval = kIntervalSeconds[plan.intervalCode];
  const int percentMoved = std::min(95, 25 + interval / 2);
  std::vector<int> rates;
  int rate = 92;
  for (int k = 0; k < plan.sampleCount; ++k) {
    const int middleTenths = (k * interval + interval / 2) * 10;
    int target = plan.steadyRate;
    for (std::size_t lap = 0; lap < lapEnds.size(); ++lap) {
      if (middleTenths < lapEnds[lap] || lap + 1 == lapEnds.size()) {
        target = plan.laps[lap].heartRate;
        break;
      }
    }
    rate += (target - rate) * percentMoved / 100;
    const int wobble = (k * 37 + index * 11) % 7 - 3;
    rates.push_back(std::clamp(rate + wobble, 40, 220));
  }
  return rates;
}

void setTime(RecordBuilder& record, int at, int seconds) {
  record.set(at, seconds / 3600).set(at + 1, seconds / 60 % 60).set(at + 2, seconds % 60);
}

RecordBuilder recordFor(const PlannedExercise& plan, int index) {
  constexpr int kMaxHeartRate = 188;
  constexpr int kZones[3][2] = {{130, 150}, {150, 165}, {165, 180}};  // lower, upper
  const int interval = kIntervalSeconds[plan.intervalCode];
  const int lengthTenths = plan.sampleCount * interval * 10;

  // Cumulative splits; the last lap ends with the exercise.
  std::vector<int> lapEnds;
  int split = 0;
  for (const PlannedLap& lap : plan.laps) {
    split = lap.tenths > 0 ? split + lap.tenths : lengthTenths;
    lapEnds.push_back(split);
  }
  const std::vector<int> rates = heartRates(plan, lapEnds, index);

  RecordBuilder record;
  record.date(plan.month, plan.day);
  // The clock keeps hours 0..11 and a flag for the afternoon.
  record.set(offset::kHourFlag, plan.hour >= 12 ? 128 : 0);
  record.startTime(plan.hour % 12, plan.minute, plan.second);
  record.set(offset::kIntervalCode, plan.intervalCode);
  record.set(offset::kSampleCount, plan.sampleCount);
  record.set(offset::kMaxHr, kMaxHeartRate);
  record.set(offset::kLower1, kZones[0][0]).set(offset::kUpper1, kZones[0][1]);
  record.set(offset::kLower2, kZones[1][0]).set(offset::kUpper2, kZones[1][1]);
  record.set(offset::kLower3, kZones[2][0]).set(offset::kUpper3, kZones[2][1]);
  // Time below, within and above each zone.
  const int zoneTimes[3] = {offset::kExtraTimesA, offset::kExtraTimesB, offset::kExtraTimesC};
  for (int zone = 0; zone < 3; ++zone) {
    int counts[3] = {0, 0, 0};
    for (const int rate : rates) {
      ++counts[rate < kZones[zone][0] ? 0 : rate <= kZones[zone][1] ? 1 : 2];
    }
    for (int part = 0; part < 3; ++part) {
      setTime(record, zoneTimes[zone] + 3 * part, counts[part] * interval);
    }
  }
  // The last reading comes first in the record's slots.
  for (std::size_t k = 0; k < rates.size(); ++k) {
    record.sample(kSampleSlots - 1 - static_cast<int>(k), rates[k]);
  }

  // As a monitor stores them (dump_format.h): each lap goes in front of the
  // earlier ones, so entry 0 is the last lap, whose split is the length.
  std::vector<LapValues> entries;
  int lapStart = 0;
  for (std::size_t lap = 0; lap < lapEnds.size(); ++lap) {
    int sum = 0;
    int count = 0;
    int highest = 0;
    for (std::size_t k = 0; k < rates.size(); ++k) {
      const int middleTenths = (static_cast<int>(k) * interval + interval / 2) * 10;
      if (middleTenths >= lapStart && middleTenths < lapEnds[lap]) {
        sum += rates[k];
        ++count;
        highest = std::max(highest, rates[k]);
      }
    }
    // A lap shorter than the interval holds no reading: its planned rate.
    const int average = count > 0 ? (sum + count / 2) / count : plan.laps[lap].heartRate;
    if (count == 0) highest = average;
    const int end = lapEnds[lap];
    entries.insert(entries.begin(), LapValues{highest, average, end / 36000, end / 600 % 60,
                                              end / 10 % 60, end % 10});
    lapStart = end;
  }
  record.laps(entries);
  return record;
}

}  // namespace

std::vector<RecordBuilder> bundledSampleRecords() {
  std::vector<RecordBuilder> records;
  int index = 0;
  for (const PlannedExercise& plan : plannedExercises())
    records.push_back(recordFor(plan, index++));
  return records;
}

}  // namespace trellin

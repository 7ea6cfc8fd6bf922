// Writes the inputs of the golden cases:
//   make_golden_dumps DIRECTORY
// writes DIRECTORY/<case>/config.ini and DIRECTORY/<case>/dump.bin (or only
// one of them, for a case about the other's absence) for every case of
// goldenCases(), the one list of the golden cases: the tests and the
// regeneration of the expected files take the cases from what it writes.
// A case added or changed here needs its new expected files read line by
// line in the diff, not just regenerated.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dump_builder.h"

namespace {

using trellin::LapValues;
using trellin::RecordBuilder;
namespace offset = trellin::offset;

struct GoldenCase {
  std::string name;
  std::optional<std::string> config;  // none: no config.ini
  std::optional<std::string> dump;    // none: no dump.bin
};

std::string config(int startYear, int restingHeartRate) {
  return trellin::configText("dump.bin", startYear, restingHeartRate);
}

// Three hour, minute, second triplets from `first` on.
void times(RecordBuilder& record, int first, const std::array<int, 9>& values) {
  for (int k = 0; k < 9; ++k) record.set(first + k, values[static_cast<std::size_t>(k)]);
}

void limits(RecordBuilder& record, int upper1, int lower1, int upper2, int lower2, int upper3,
            int lower3) {
  record.set(offset::kUpper1, upper1).set(offset::kLower1, lower1);
  record.set(offset::kUpper2, upper2).set(offset::kLower2, lower2);
  record.set(offset::kUpper3, upper3).set(offset::kLower3, lower3);
}

void coach(RecordBuilder& record, int coachBase, int maxHr, int coachValue) {
  record.set(offset::kCoachBase, coachBase)
      .set(offset::kMaxHr, maxHr)
      .set(offset::kCoachValue, coachValue);
}

void timing(RecordBuilder& record, int hourFlag, int hour, int minute, int second,
            int intervalCode) {
  record.set(offset::kHourFlag, hourFlag)
      .startTime(hour, minute, second)
      .set(offset::kIntervalCode, intervalCode);
}

// Samples slot i = first + i; only the last `count` are written out.
void samples(RecordBuilder& record, int first, int count) {
  for (int i = 0; i < trellin::kSampleSlots; ++i) record.sample(i, first + i);
  record.set(offset::kSampleCount, count);
}

// Bytes that are read but carry nothing, set to values a text reading would
// trip over, so that the expected files show they change nothing.
void noiseInIgnoredBytes(RecordBuilder& record, int lapCount) {
  for (const int at :
       {0, 2, 3, 4, 5, 6, 16, 17, 20, 35, 38, 40, 51, 115, 118, 650, 651, 652, 665}) {
    record.set(at, at % 2 == 0 ? 13 : 26);
  }
  const int firstLap = trellin::lapEntryOffset(lapCount, 0);
  for (int at = offset::kLapArea; at < firstLap && at < offset::kUpper2; ++at) record.set(at, 10);
  for (int entry = 0; entry < lapCount; ++entry) {
    for (int b = 0; b < trellin::lapbyte::kLapFieldB; ++b) record.lapByte(lapCount, entry, b, 255);
  }
}

// Its laps are stored the other way from a monitor's (entry 0 the earliest,
// dump_format.h), a deliberate odd input: the converter writes the table as
// it stands, so "[IntTimes]" falls and "Length=" is the first split.
GoldenCase lapsAndSamples() {
  RecordBuilder r;
  r.date(3, 14);
  timing(r, 0, 7, 5, 9, 2);
  coach(r, 30, 187, 66);
  limits(r, 150, 131, 165, 148, 181, 166);
  times(r, offset::kExtraTimesA, {0, 5, 9, 1, 15, 30, 2, 45, 7});
  times(r, offset::kExtraTimesB, {0, 1, 2, 0, 10, 20, 3, 33, 33});
  times(r, offset::kExtraTimesC, {1, 0, 0, 0, 59, 59, 10, 9, 8});
  samples(r, 60, 5);
  const std::vector<LapValues> laps = {
      {.lapFieldA = 141, .lapFieldB = 152, .hours = 0, .minutes = 8, .seconds = 7, .tenths = 3},
      {.lapFieldA = 155, .lapFieldB = 160, .hours = 0, .minutes = 16, .seconds = 30, .tenths = 0},
      {.lapFieldA = 172, .lapFieldB = 171, .hours = 0, .minutes = 25, .seconds = 2, .tenths = 9},
  };
  noiseInIgnoredBytes(r, static_cast<int>(laps.size()));
  r.laps(laps);
  return {"laps_and_samples", config(1, 52), trellin::makeDump({r})};
}

// The second record has no laps of its own; the first one's entry 0 stays in
// the lap table and must not show in the second file. The first stores its
// laps the other way from a monitor's (entry 0 the earliest, dump_format.h),
// a deliberate odd input, converted as it stands.
GoldenCase noLapsNoSamples() {
  RecordBuilder withLaps;
  withLaps.date(4, 2);
  timing(withLaps, 0, 18, 0, 0, 0);
  coach(withLaps, 40, 176, 71);
  limits(withLaps, 145, 125, 160, 145, 175, 160);
  times(withLaps, offset::kExtraTimesA, {0, 20, 0, 0, 30, 0, 0, 10, 0});
  times(withLaps, offset::kExtraTimesB, {0, 0, 40, 0, 1, 0, 0, 2, 0});
  times(withLaps, offset::kExtraTimesC, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  samples(withLaps, 120, 3);
  withLaps.laps({
      {.lapFieldA = 133, .lapFieldB = 144, .hours = 0, .minutes = 10, .seconds = 0, .tenths = 5},
      {.lapFieldA = 150, .lapFieldB = 161, .hours = 0, .minutes = 19, .seconds = 48, .tenths = 0},
  });

  RecordBuilder without;
  without.date(4, 9);
  timing(without, 0, 6, 30, 0, 1);
  coach(without, 25, 168, 64);
  limits(without, 140, 120, 155, 140, 170, 155);
  times(without, offset::kExtraTimesA, {0, 0, 0, 0, 0, 1, 0, 1, 0});
  times(without, offset::kExtraTimesB, {2, 0, 0, 0, 0, 0, 0, 0, 59});
  times(without, offset::kExtraTimesC, {0, 9, 9, 0, 10, 10, 0, 0, 0});
  samples(without, 90, 0);
  noiseInIgnoredBytes(without, 0);
  return {"no_laps_no_samples", config(1, 48), trellin::makeDump({withLaps, without})};
}

GoldenCase hourFlagAndOddInterval() {
  std::vector<RecordBuilder> records;
  const struct {
    int day, hourFlag, hour, minute, second, intervalCode, coachBase;
    LapValues lap;
    int sampleCount;
  } rows[] = {
      // Flag 128 with an unknown interval code; the [Coach] value comes out
      // negative.
      {4, 128, 5, 7, 0, 5, 25, {.lapFieldA = 10, .lapFieldB = 20, .seconds = 7, .tenths = 5}, 2},
      // Flags other than 128 leave the hour alone.
      {5, 129, 5, 7, 0, 255, 0, {.lapFieldA = 200, .lapFieldB = 199, .hours = 1, .tenths = 10}, 1},
      {6, 128, 12, 30, 45, 4, 100, {.lapFieldA = 90, .lapFieldB = 95, .minutes = 45}, 0},
      {7, 255, 23, 59, 59, 6, 5, {.lapFieldA = 5, .lapFieldB = 6}, 3},
  };
  int index = 0;
  for (const auto& row : rows) {
    RecordBuilder r;
    r.date(7, row.day);
    timing(r, row.hourFlag, row.hour, row.minute, row.second, row.intervalCode);
    coach(r, row.coachBase, 170 + index, 60 + index);
    limits(r, 150 + index, 130 + index, 160 + index, 140 + index, 180 + index, 165 + index);
    times(r, offset::kExtraTimesA, {index, 1, 2, 0, 3, 4, 0, 5, 6});
    times(r, offset::kExtraTimesB, {0, 7, 8, index, 9, 10, 0, 11, 12});
    times(r, offset::kExtraTimesC, {0, 13, 14, 0, 15, 16, index, 17, 18});
    samples(r, 80 + 10 * index, row.sampleCount);
    r.laps({row.lap});
    records.push_back(r);
    ++index;
  }
  return {"hour_flag_and_odd_interval", config(5, 60), trellin::makeDump(records)};
}

// Every lap entry and every sample slot in use: the lap room is full and its
// last byte is still upper2. The laps are stored the other way from a
// monitor's (entry 0 the earliest, dump_format.h), on purpose, as above.
GoldenCase fortyFourLaps() {
  RecordBuilder r;
  r.date(9, 30);
  timing(r, 0, 6, 0, 0, 0);
  coach(r, 50, 191, 77);
  limits(r, 152, 132, 167, 147, 182, 162);
  times(r, offset::kExtraTimesA, {0, 44, 0, 0, 15, 0, 0, 2, 30});
  times(r, offset::kExtraTimesB, {0, 0, 5, 0, 0, 50, 0, 5, 0});
  times(r, offset::kExtraTimesC, {1, 1, 1, 2, 2, 2, 3, 3, 3});
  samples(r, 100, trellin::kSampleSlots);
  std::vector<LapValues> laps;
  for (int j = 0; j < trellin::kLapRows; ++j) {
    const int split = (j + 1) * 834;  // tenths of a second since the start
    laps.push_back({.lapFieldA = 100 + j,
                    .lapFieldB = 150 + j,
                    .hours = split / 36000,
                    .minutes = split / 600 % 60,
                    .seconds = split / 10 % 60,
                    .tenths = split % 10});
  }
  r.laps(laps);
  return {"forty_four_laps", config(2, 55), trellin::makeDump({r})};
}

// From start year 99: the second date rolls the year to 0 (and the century to
// 20), two records share a date without rolling, and the last one rolls again.
GoldenCase yearRollAndSameDate() {
  const int dates[][2] = {{12, 30}, {1, 5}, {2, 10}, {2, 10}, {1, 3}};
  std::vector<RecordBuilder> records;
  int index = 0;
  for (const auto& date : dates) {
    RecordBuilder r;
    r.date(date[0], date[1]);
    timing(r, 0, 8 + index, 10 * index, 0, 1);
    coach(r, 20 + index, 180 + index, 70 + index);
    limits(r, 150, 130, 165, 150, 180, 165);
    times(r, offset::kExtraTimesA, {0, index, 0, 0, 0, 0, 0, 0, 0});
    times(r, offset::kExtraTimesB, {0, 0, index, 0, 0, 0, 0, 0, 0});
    times(r, offset::kExtraTimesC, {index, 0, 0, 0, 0, 0, 0, 0, 0});
    samples(r, 110 + index, 2);
    r.laps({{.lapFieldA = 140 + index, .lapFieldB = 150 + index, .minutes = 30 + index}});
    records.push_back(r);
    ++index;
  }
  return {"year_roll_and_same_date", config(99, 50), trellin::makeDump(records)};
}

// Count bytes above what the tables hold: the first record counts 61
// samples, the second 45 laps. Each is converted with what the table holds,
// and its line names the exercise file it became. The 44 laps are stored
// the other way from a monitor's (entry 0 the earliest, dump_format.h), on
// purpose, as above.
GoldenCase countsAboveTheTables() {
  RecordBuilder manySamples = trellin::plausibleRecord().date(4, 9);
  samples(manySamples, 70, trellin::kSampleSlots);
  manySamples.set(offset::kSampleCount, trellin::kSampleSlots + 1);
  RecordBuilder manyLaps = trellin::plausibleRecord().date(4, 16);
  std::vector<LapValues> laps;
  for (int j = 0; j < trellin::kLapRows; ++j) {
    laps.push_back({.lapFieldA = 120 + j, .lapFieldB = 140 + j, .minutes = j + 1});
  }
  manyLaps.laps(laps);
  manyLaps.set(offset::kLapCount, trellin::kLapRows + 1);
  return {"counts_above_the_tables", config(5, 52), trellin::makeDump({manySamples, manyLaps})};
}

// Three records counted, the third cut 300 bytes in, as a copy that stopped
// early would leave it.
std::string recordCutShort() {
  const std::vector<RecordBuilder> three = {trellin::plausibleRecord().date(5, 1),
                                            trellin::plausibleRecord().date(5, 3),
                                            trellin::plausibleRecord().date(5, 5)};
  return trellin::makeDump(three).substr(0, 2 * trellin::kRecordSize + 300) +
         std::string("\x03\0\0\0", 4);
}

// Three exercises whose copy lost its last byte: the count byte is now
// the last, never-read byte of the third record, and the three are whole.
std::string dumpCutByOneByte() {
  const std::string whole =
      trellin::makeDump({trellin::sampleRecord(0, 2, 10), trellin::sampleRecord(1, 3, 12),
                         trellin::sampleRecord(2, 1, 8)});
  return whole.substr(0, whole.size() - 1);
}

// Five exercises cut 300 bytes into the fifth, where the byte that is now
// the count byte holds 2: two converted, and the two whole ones after them
// only said.
std::string cutLeavingASmallerCount() {
  std::vector<RecordBuilder> five;
  for (int i = 0; i < 5; ++i) five.push_back(trellin::plausibleRecord().date(7, 1 + 2 * i));
  constexpr int kCutInto = 300;
  five[4].set(kCutInto - trellin::kCountOffsetFromEnd, 2);
  return trellin::makeDump(five).substr(0, 4 * trellin::kRecordSize + kCutInto);
}

// Runs whose inputs are wrong: the console shows what a run over the stored
// count (or none) shows, and standard error says what is wrong in one line.
std::vector<GoldenCase> problemCases() {
  const std::vector<RecordBuilder> two = {trellin::plausibleRecord().date(4, 2),
                                          trellin::plausibleRecord().date(4, 9)};
  return {
      {"no_config_file", std::nullopt, trellin::makeDump(two)},
      {"no_dump_file", config(5, 52), std::nullopt},
      {"dump_of_two_bytes", config(5, 52), std::string("\x03\x03", 2)},
      {"count_above_the_records_held", config(9, 52), trellin::makeDump(two, 255)},
      {"record_cut_short", config(9, 52), recordCutShort()},
      {"dump_cut_by_one_byte", config(9, 52), dumpCutByOneByte()},
      {"cut_leaving_a_smaller_count", config(9, 52), cutLeavingASmallerCount()},
  };
}

// Files that are no dump, read as one: most of their records hold dates and
// times no exercise can have, and the run's last line says so.

void appendBigEndian32(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
}

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffff;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

std::uint32_t adler32(std::string_view bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void appendPngChunk(std::string& png, std::string_view type, const std::string& data) {
  appendBigEndian32(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type) + data;
  png += typed;
  appendBigEndian32(png, crc32(typed));
}

// A real 24 x 24 RGB picture (a colour gradient), its pixels in one stored
// deflate block so that no compression library is needed. 1,820 bytes: two
// whole records. Its last four bytes are the CRC of the IEND chunk, always
// ae 42 60 82, so every PNG counts 0xae = 174 records.
std::string smallPicture() {
  constexpr int kSide = 24;
  std::string pixels;
  for (int y = 0; y < kSide; ++y) {
    pixels += '\0';  // this row's filter type: none
    for (int x = 0; x < kSide; ++x) {
      pixels += static_cast<char>(255 - 8 * y);
      pixels += static_cast<char>(40 + 9 * x);
      pixels += static_cast<char>(96 + 4 * (x + y));
    }
  }
  std::string header;
  appendBigEndian32(header, kSide);
  appendBigEndian32(header, kSide);
  // 8 bits a channel, RGB, deflate, the one filter method, no interlace.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  const auto length = static_cast<std::uint16_t>(pixels.size());
  std::string zlib = "\x78\x01\x01";  // zlib header; the last block, stored
  zlib += static_cast<char>(length & 0xff);
  zlib += static_cast<char>(length >> 8);
  zlib += static_cast<char>(~length & 0xff);
  zlib += static_cast<char>((~length >> 8) & 0xff);
  zlib += pixels;
  appendBigEndian32(zlib, adler32(pixels));

  std::string png = "\x89PNG\r\n\x1a\n";
  appendPngChunk(png, "IHDR", header);
  appendPngChunk(png, "IDAT", zlib);
  appendPngChunk(png, "IEND", "");
  return png;
}

// Bytes from a fixed-seed generator (std::mt19937 gives the same sequence
// everywhere), three records' worth and a little more.
std::string randomBytes() {
  std::mt19937 generator(34);
  std::string bytes(3 * trellin::kRecordSize + 10, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return bytes;
}

// A real dump with one damaged record of three (a start second of 75):
// below half, so no verdict, and the record is converted as it stands.
std::string oneDamagedRecordOfThree() {
  return trellin::makeDump({trellin::plausibleRecord().date(6, 1),
                            trellin::plausibleRecord().date(6, 3).set(offset::kStartSecond, 75),
                            trellin::plausibleRecord().date(6, 5)});
}

std::vector<GoldenCase> notADumpCases() {
  return {
      {"picture_as_dump", config(5, 52), smallPicture()},
      {"random_bytes_as_dump", config(5, 52), randomBytes()},
      {"one_damaged_record_of_three", config(5, 52), oneDamagedRecordOfThree()},
  };
}

std::vector<GoldenCase> goldenCases() {
  std::vector<GoldenCase> cases = {lapsAndSamples(), noLapsNoSamples(), hourFlagAndOddInterval(),
                                   fortyFourLaps(), yearRollAndSameDate()};
  for (GoldenCase& c : problemCases()) cases.push_back(std::move(c));
  cases.push_back(countsAboveTheTables());
  for (GoldenCase& c : notADumpCases()) cases.push_back(std::move(c));
  return cases;
}

bool writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  return trellin::writeGeneratedFile(path, bytes, "make_golden_dumps");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_golden_dumps DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  bool ok = true;
  for (const GoldenCase& c : goldenCases()) {
    std::error_code ec;
    std::filesystem::create_directories(root / c.name, ec);
    if (c.config) ok = writeBytes(root / c.name / "config.ini", *c.config) && ok;
    if (c.dump) ok = writeBytes(root / c.name / "dump.bin", *c.dump) && ok;
  }
  return ok ? 0 : 1;
}

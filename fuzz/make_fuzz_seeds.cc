// Writes the seed corpora of the fuzz targets:
//   make_fuzz_seeds CONFIG_DIR DUMP_DIR EXPORT_DIR
// Config seeds are config.ini texts of the forms the reading tells apart;
// dump seeds are dumps from the record builder, whole, short and odd;
// export seeds are exercise files as the converter renders them.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "output/exercise_dating.h"
#include "output/hrm_render.h"

namespace {

using trellin::RecordBuilder;

bool writeSeeds(const std::string& directory, const std::vector<std::string>& seeds) {
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const std::string path = directory + "/seed-" + std::to_string(i);
    std::ofstream out(path, std::ios::binary);
    out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    out.close();
    if (!out) {
      std::cerr << "make_fuzz_seeds: cannot write " << path << "\n";
      return false;
    }
  }
  return true;
}

// The standard text with every CR LF line end replaced by `lineEnd`.
// Built anew rather than replaced in place, which g++ 12 misreads as an
// overlapping copy under -O2.
std::string withLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find("\r\n", at);
    out.append(text.substr(at, end - at));
    if (end == std::string_view::npos) return out;
    out.append(lineEnd);
    at = end + 2;
  }
}

std::vector<std::string> configSeeds() {
  const std::string standard = trellin::configText("sample.dmp", 5, 52);
  return {
      standard,
      withLineEnds(standard, "\n"),
      withLineEnds(standard, "\r"),
      "F= leading space.dmp \nY=0x1A\nR=010\n",
      "F=a.dmp\nY=08\nR=-5\n",
      "F=a.dmp\nY=+7\nR=4294967295\n",
      "F=a.dmp\nY=2147483648\nR=-2147483649\n",
      "F=\nY=1\nR=2\n",
      "F=a.dmp\nY=x\nR=1\n",
      "F=a.dmp\nY=99",
      "FifteenCharsLab=a.dmp\nThirteenChars=3\nThirteenChars=4\n",
      "F=" + std::string(49, 'n') + "\nY=1\nR=2\n",
      "F=a\x1a.dmp\nY=1\x1a\nR=2\n",
  };
}

std::vector<RecordBuilder> sampleRecords(int count, int lapStep, int sampleStep) {
  std::vector<RecordBuilder> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(trellin::sampleRecord(i, (i * lapStep) % (trellin::kLapRows + 1),
                                            (i * sampleStep) % (trellin::kSampleSlots + 1)));
  }
  return records;
}

std::vector<std::string> dumpSeeds() {
  std::vector<std::string> seeds = {"", std::string(1, '\x01'), std::string("\x02\0\0", 3)};
  seeds.push_back(trellin::makeDump({trellin::sampleRecord(0, 0, 0)}));
  seeds.push_back(
      trellin::makeDump({trellin::sampleRecord(1, trellin::kLapRows, trellin::kSampleSlots)}));
  seeds.push_back(trellin::makeDump(sampleRecords(4, 3, 17)));
  // More than one block of the reader's buffer.
  seeds.push_back(trellin::makeDump(sampleRecords(100, 7, 13)));
  // Counts beyond the tables; bytes that mean something in text.
  RecordBuilder odd = trellin::sampleRecord(2, 3, 10);
  odd.set(trellin::offset::kLapCount, 200).set(trellin::offset::kSampleCount, 255);
  odd.set(0, '\r').set(2, '\n').set(3, 26).set(4, 32);
  seeds.push_back(trellin::makeDump({trellin::sampleRecord(3, 5, 5), odd}));
  // A count above the records held, and a dump cut inside a record.
  seeds.push_back(trellin::makeDump(sampleRecords(3, 1, 1), 255));
  std::string cut = trellin::makeDump(sampleRecords(2, 2, 30));
  cut.resize(trellin::kRecordSize + 300);
  cut += std::string("\x02\0\0\0", 4);
  seeds.push_back(cut);
  // Cut by one byte, so that records lie after a count of 0; files of
  // other kinds chosen as the dump.
  const std::string whole = trellin::makeDump(sampleRecords(5, 2, 10));
  seeds.push_back(whole.substr(0, whole.size() - 1));
  seeds.push_back("%PDF-1.4\n%\xe2\xe3\n1 0 obj\n");
  seeds.push_back(trellin::configText("d.bin"));
  seeds.push_back("[Params]\r\nVersion=106\r\n");
  return seeds;
}

std::string exerciseFile(const RecordBuilder& builder) {
  trellin::ExerciseRecord record;
  trellin::decodeRecordBytes(builder.bytes(), record);
  trellin::ExerciseDating dating(5);
  dating.rollYear(record.month, record.day);
  trellin::prepareForWriting(record);
  std::string text;
  trellin::renderExerciseFile(record, dating.makeDateText(record.month, record.day), 52, text);
  return text;
}

std::vector<std::string> exportSeeds() {
  std::vector<std::string> seeds;
  for (const auto& [laps, samples] : {std::pair{0, 0}, {1, 1}, {3, 20}, {44, 60}, {0, 60}}) {
    seeds.push_back(exerciseFile(trellin::sampleRecord(laps + samples, laps, samples)));
  }
  // No interval, the hour flag, and lines ended by LF alone.
  RecordBuilder odd = trellin::sampleRecord(3, 2, 5);
  odd.set(trellin::offset::kIntervalCode, 7).set(trellin::offset::kHourFlag, 128);
  std::string text = exerciseFile(odd);
  seeds.push_back(text);
  std::string lineFeeds;
  for (const char c : text) {
    if (c != '\r') lineFeeds += c;
  }
  seeds.push_back(lineFeeds);
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_fuzz_seeds CONFIG_DIR DUMP_DIR EXPORT_DIR\n";
    return 2;
  }
  return writeSeeds(argv[1], configSeeds()) && writeSeeds(argv[2], dumpSeeds()) &&
                 writeSeeds(argv[3], exportSeeds())
             ? 0
             : 1;
}

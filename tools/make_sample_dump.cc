// Writes a sample dump of plausible exercises, and beside it the config.ini
// that names it (start year 5, resting heart rate 52):
//   make_sample_dump OUTPUT [RECORDS [LAPS [SAMPLES]]]
// RECORDS 0..255 (default 4); LAPS 0..44 and SAMPLES 0..60 fix every
// record's counts, which otherwise vary from record to record.
//   make_sample_dump --bundled OUTPUT
// writes the bundled sample (bundled_sample.h) instead.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bundled_sample.h"
#include "dump_builder.h"

namespace {

bool parseArgument(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  return trellin::writeGeneratedFile(path, bytes, "make_sample_dump");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--bundled") {
    const std::filesystem::path output = argv[2];
    const bool written =
        writeBytes(output, trellin::makeDump(trellin::bundledSampleRecords())) &&
        writeBytes(output.parent_path() / "config.ini",
                   trellin::configText(output.filename().string(), trellin::kBundledSampleStartYear,
                                       trellin::kBundledSampleRestingHeartRate));
    return written ? 0 : 1;
  }
  int records = 4;
  int laps = -1;
  int samples = -1;
  if (argc < 2 || argc > 5 || (argc > 2 && !parseArgument(argv[2], 0, 255, records)) ||
      (argc > 3 && !parseArgument(argv[3], 0, trellin::kLapRows, laps)) ||
      (argc > 4 && !parseArgument(argv[4], 0, trellin::kSampleSlots, samples))) {
    std::cerr << "usage: make_sample_dump OUTPUT [RECORDS 0..255 [LAPS 0..44 [SAMPLES 0..60]]]\n"
                 "       make_sample_dump --bundled OUTPUT\n";
    return 2;
  }
  std::vector<trellin::RecordBuilder> dump;
  for (int i = 0; i < records; ++i) {
    dump.push_back(trellin::sampleRecord(i, laps >= 0 ? laps : (i * 3) % 8,
                                         samples >= 0 ? samples : 20 + (i * 11) % 41));
  }
  const std::filesystem::path output = argv[1];
  const std::filesystem::path config = output.parent_path() / "config.ini";
  if (!writeBytes(output, trellin::makeDump(dump)) ||
      !writeBytes(config, trellin::configText(output.filename().string(), 5, 52))) {
    return 1;
  }
  return 0;
}

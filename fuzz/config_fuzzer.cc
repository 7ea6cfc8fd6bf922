// Arbitrary bytes as the text of config.ini. Whatever the text, the reading
// returns normally, the name is at most 48 characters of one line of the
// text as it stands, and the warnings about the values change nothing that
// is read and are single lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "run/config_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  trellin::ConverterConfig config;
  trellin::ConverterConfig configWithReadings;
  bool threw = false;
  try {
    trellin::parseConfiguration(text, config);
    trellin::ConfigReadings readings;
    trellin::parseConfiguration(text, configWithReadings, readings);
    for (const trellin::ConfigWarning& warning : trellin::configurationWarnings(readings)) {
      TRELLIN_FUZZ_CHECK(!warning.text.empty() && warning.line >= 1);
      TRELLIN_FUZZ_CHECK(warning.text.find_first_of("\r\n") == std::string::npos);
    }
  } catch (...) {
    threw = true;
  }
  TRELLIN_FUZZ_CHECK(!threw);
  TRELLIN_FUZZ_CHECK(configWithReadings.dumpFileName == config.dumpFileName &&
                     configWithReadings.startYear == config.startYear &&
                     configWithReadings.restingHeartRate == config.restingHeartRate);

  const std::string& name = config.dumpFileName;
  TRELLIN_FUZZ_CHECK(name.size() <= trellin::kMaxDumpFileNameLength);
  TRELLIN_FUZZ_CHECK(name.find_first_of("\r\n") == std::string::npos);
  // Untrimmed and unconverted: the name occurs in the text once the carriage
  // returns are gone.
  std::string withoutCarriageReturns;
  for (const char c : text) {
    if (c != '\r') withoutCarriageReturns += c;
  }
  TRELLIN_FUZZ_CHECK(withoutCarriageReturns.find(name) != std::string::npos);
  return 0;
}

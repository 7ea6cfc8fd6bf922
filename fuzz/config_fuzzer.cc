// Arbitrary bytes as the text of config.ini. Whatever the text, the reading
// returns normally and the name is at most 48 characters of one line of the
// text as it stands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "run/config_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  trellin::ConverterConfig config;
  bool threw = false;
  try {
    trellin::parseConfiguration(text, config);
  } catch (...) {
    threw = true;
  }
  TRELLIN_FUZZ_CHECK(!threw);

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

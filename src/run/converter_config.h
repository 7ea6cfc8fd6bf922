// The three settings of a run, read from config.ini.
#ifndef TRELLIN_RUN_CONVERTER_CONFIG_H_
#define TRELLIN_RUN_CONVERTER_CONFIG_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace trellin {

inline constexpr std::size_t kMaxDumpFileNameLength = 48;

struct ConverterConfig {
  // At most kMaxDumpFileNameLength bytes as they stand in the file; UTF-8
  // once readConfiguration has taken it (see there).
  std::string dumpFileName;
  std::int32_t startYear = 0;
  std::int32_t restingHeartRate = 0;
};

}  // namespace trellin

#endif  // TRELLIN_RUN_CONVERTER_CONFIG_H_

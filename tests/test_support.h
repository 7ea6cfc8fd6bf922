// Small helpers shared by the tests.
#ifndef TRELLIN_TESTS_TEST_SUPPORT_H_
#define TRELLIN_TESTS_TEST_SUPPORT_H_

#include <memory>
#include <sstream>
#include <string>

#include "dump/dump_reader.h"

namespace trellin {

// A reader over an in-memory dump.
inline void openInMemory(DumpReader& reader, const std::string& dump) {
  reader.openStreams(
      std::make_unique<std::istringstream>(dump, std::ios::in | std::ios::binary),
      std::make_unique<std::istringstream>(dump, std::ios::in | std::ios::binary));
}

}  // namespace trellin

#endif  // TRELLIN_TESTS_TEST_SUPPORT_H_

// A new file is no more readable than its source and stays replaceable by
// its owner, for both programs: the dump's mode gives the exercise files',
// an exercise file's gives its export's. POSIX only: on Windows a new file
// takes its folder's access rules.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "base/safe_file.h"
#include "dump_builder.h"
#include "export/export_run.h"
#include "output/hrm_writer.h"
#include "run/conversion_run.h"
#include "test_support.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 01000;
}

// Both programs in the working directory; their problem lines.
std::string convert() {
  std::ostringstream console;
  std::ostringstream errors;
  runConversion(
      [](const ConverterConfig& config, ProblemReporter& problems) {
        return std::make_unique<HrmWriter>(config, problems);
      },
      console, errors);
  return errors.str();
}

std::string exportFile(const std::string& name) {
  std::string program = "trellin-export";
  std::string offset = "--utc-offset=+00:00";
  std::string input = name;
  char* argv[] = {program.data(), offset.data(), input.data(), nullptr};
  std::ostringstream out;
  std::ostringstream errors;
  runExport(3, argv, "0", out, errors);
  return errors.str();
}

TEST(FileModesTest, ANewFileIsNoMoreReadableThanItsSource) {
  const struct {
    unsigned source, umask, expected;
  } cases[] = {
      {0400, 022, 0600}, {0440, 022, 0640}, {0600, 022, 0600}, {0640, 022, 0640},
      {0644, 022, 0644}, {0400, 077, 0600}, {0440, 077, 0600}, {0600, 077, 0600},
      {0640, 077, 0600}, {0644, 077, 0600}, {0666, 002, 0664},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " under umask " + std::to_string(c.umask));
    EXPECT_EQ(newFileModeFrom(c.source) & ~c.umask, c.expected);
    ScopedTempDir directory;
    ScopedWorkingDirectory inside(directory.path());
    writeFile("config.ini", configText("dump.bin", 5));
    writeFile("dump.bin", makeDump({sampleRecord(0, 1, 3)}));
    fs::permissions("dump.bin", static_cast<fs::perms>(c.source));
    const mode_t previous = ::umask(static_cast<mode_t>(c.umask));
    // Twice each: the second run replaces what the first wrote.
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(convert(), "");
      EXPECT_EQ(modeOf("05030101.hrm"), c.expected);
      fs::remove("in.hrm");
      fs::copy_file("05030101.hrm", "in.hrm");
      fs::permissions("in.hrm", static_cast<fs::perms>(c.source));
      EXPECT_EQ(exportFile("in.hrm"), "");
      EXPECT_EQ(modeOf("in.tcx"), c.expected);
    }
    ::umask(previous);
  }
  EXPECT_EQ(newFileModeFrom(std::nullopt), 0666u);
}

}  // namespace
}  // namespace trellin
#endif

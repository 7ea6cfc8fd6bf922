// Small helpers shared by the tests.
#ifndef TRELLIN_TESTS_TEST_SUPPORT_H_
#define TRELLIN_TESTS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/platform.h"
#include "base/problem_reporter.h"
#include "dump/dump_reader.h"
#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "output/exercise_dating.h"
#include "output/hrm_render.h"

namespace trellin {

// The exercise file the converter writes for the builder's record `index`
// (sampleRecord), dated from 2005 with a resting heart rate of 52.
inline std::string exerciseFile(int index, int laps = 3, int samples = 10) {
  ExerciseRecord record;
  decodeRecordBytes(sampleRecord(index, laps, samples).bytes(), record);
  ExerciseDating dating(5);
  std::string text;
  renderNextExerciseFile(record, dating, 52, text);
  return text;
}

// A reader over an in-memory dump.
inline void openInMemory(DumpReader& reader, const std::string& dump) {
  reader.openStreams(std::make_unique<std::istringstream>(dump, std::ios::in | std::ios::binary),
                     std::make_unique<std::istringstream>(dump, std::ios::in | std::ios::binary));
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Under a name in UTF-8, as the programs open files: on Windows a path made
// from a plain string would be read in the ANSI code page.
inline void writeFileNamed(const std::string& name, const std::string& bytes) {
  std::ofstream(pathFromUtf8(name), std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh directory, removed with everything in it at the end of the scope.
class ScopedTempDir {
 public:
  ScopedTempDir() {
    static std::atomic<int> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("trellin-test-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(path_);
  }
  ~ScopedTempDir() {
    // Windows deletes no read-only file or directory, so give write back first.
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(path_, ignored);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The names of the entries of a directory, sorted.
inline std::vector<std::string> fileNamesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The lines of a text, without their line ends; for problem reports.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// `text`, a file of CR LF lines, with the first line that starts with
// `start` (the file's own first line aside) replaced by `line`. Fails the
// test when there is none, so that a fixture cannot silently stay as it was.
inline std::string withLine(std::string text, const std::string& start, const std::string& line) {
  const std::size_t at = text.find("\r\n" + start);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no line starts with \"" << start << "\"";
    return text;
  }
  const std::size_t end = text.find("\r\n", at + 2);
  return text.replace(at + 2, end == std::string::npos ? std::string::npos : end - at - 2, line);
}

// Makes a directory the working directory for the length of a scope.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::filesystem::path& directory)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~ScopedWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// A fresh directory that is the working directory for the length of a
// test, and a reporter whose lines the test can read: for every test that
// touches files.
class WorkspaceTest : public ::testing::Test {
 protected:
  const std::filesystem::path& dir() const { return directory_.path(); }
  std::vector<std::string> problemLines() const { return linesOf(errors_.str()); }

  ScopedTempDir directory_;
  ScopedWorkingDirectory inside_{directory_.path()};
  std::ostringstream errors_;
  ProblemLines problems_{errors_, "trellin-convert"};
};

// The console text of a run over `count` records, with or without the
// line that says config.ini was opened.
inline std::string consoleText(const std::string& countText, int marks, bool configOpened = true) {
  std::string text = configOpened ? "Config Opened\r\n" : "";
  text +=
      "Trellin Data Converter\r\nConverts Ambrix Coach HR data to '.hrm' files.\r\n\r\n\r\n\r\n"
      "Please Wait\r\nNumber of Files: " +
      countText + "\r\n";
  text.append(static_cast<std::size_t>(marks), '-');
  return text;
}
inline std::string consoleText(int count, int marks, bool configOpened = true) {
  return consoleText(std::to_string(count), marks, configOpened);
}

}  // namespace trellin

#endif  // TRELLIN_TESTS_TEST_SUPPORT_H_

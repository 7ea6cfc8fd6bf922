// Faults of the environment and hostile dumps, with the real program in a
// fresh directory: whatever fails, every exercise file that can be written
// is written whole, nothing partial or temporary is left, each problem is
// said on standard error and the exit status is 0.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "dump_builder.h"
#include "process_runner.h"
#include "run/config_reader.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

// Name to content of every entry below a directory, folders walked into
// (their entries named "folder/name"), so that files written into a
// subfolder are compared too; another kind of entry or a huge file shows as
// a marker.
void addEntriesIn(const fs::path& directory, const std::string& prefix,
                  std::map<std::string, std::string>& entries) {
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = prefix + entry.path().filename().string();
    if (entry.is_symlink()) {
      entries[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
    } else if (entry.is_regular_file()) {
      entries[name] = entry.file_size() > (1u << 20)
                          ? "<" + std::to_string(entry.file_size()) + " bytes>"
                          : readFile(entry.path());
    } else if (entry.is_directory()) {
      entries[name] = "<directory>";
      addEntriesIn(entry.path(), name + "/", entries);
    } else {
      entries[name] = "<other>";
    }
  }
}

std::map<std::string, std::string> entriesIn(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  addEntriesIn(directory, "", entries);
  return entries;
}

// The names whose entries differ between two directories, for a short
// message where the files themselves would fill pages.
std::string differences(const std::map<std::string, std::string>& actual,
                        const std::map<std::string, std::string>& expected) {
  std::string names;
  for (const auto& [name, content] : actual) {
    const auto other = expected.find(name);
    if (other == expected.end()) {
      names += name + " (not expected) ";
    } else if (other->second != content) {
      names += name + " (differs) ";
    }
  }
  for (const auto& [name, content] : expected) {
    if (!actual.contains(name)) names += name + " (missing) ";
  }
  return names;
}

std::size_t exerciseFilesIn(const fs::path& directory) {
  std::size_t count = 0;
  for (const auto& [name, content] : entriesIn(directory)) {
    count += name.ends_with(".hrm");
  }
  return count;
}

long problemLines(const ProcessOutcome& outcome) {
  return std::count(outcome.standardError.begin(), outcome.standardError.end(), '\n');
}

// Exercises with dates that repeat, some on one day, some coming back.
std::vector<RecordBuilder> records(int count) {
  std::vector<RecordBuilder> result;
  for (int i = 0; i < count; ++i) {
    result.push_back(sampleRecord(i, (i * 5) % 45, (i * 7) % 61).date(4, 1 + i % 3));
  }
  return result;
}

// A directory with config.ini and the dump `dump.bin`.
class Workspace {
 public:
  explicit Workspace(const std::string& dump) {
    writeFile(path() / kConfigFileName, configText("dump.bin", 7, 48));
    writeFile(path() / "dump.bin", dump);
  }
  const fs::path& path() const { return directory_.path(); }
  ProcessOutcome run(const ProcessOptions& options = {}) const {
    return runConverterIn(path(), options);
  }

 private:
  ScopedTempDir directory_;
};

TEST(FaultTest, StandardOutputThatFailsCostsNoExerciseFile) {
  const std::string dump = makeDump(records(40));
  Workspace reference(dump);
  const ProcessOutcome clean = reference.run();
  ASSERT_EQ(clean.standardOutput, consoleText(40, 40));
  const auto expected = entriesIn(reference.path());

  const struct {
    const char* label;
    OutputKind kind;
    const char* outputPath;
    const char* errorPath;  // empty: captured
    bool failureCertain;    // the run must meet the failure and say so
  } cases[] = {
      {"> /dev/full", OutputKind::kCaptured, "/dev/full", "", true},
      {"> /dev/full 2> /dev/full", OutputKind::kCaptured, "/dev/full", "/dev/full", true},
      {"standard output closed", OutputKind::kClosed, "", "", true},
      {"pipe whose reader has gone", OutputKind::kPipeWithoutReader, "", "", true},
      {"| head -c 1", OutputKind::kPipeReadingOneByte, "", "", false},
  };
  for (const auto& c : cases) {
    Workspace workspace(dump);
    ProcessOptions options;
    options.standardOutput = c.kind;
    options.standardOutputPath = c.outputPath;
    options.standardErrorPath = c.errorPath;
    const ProcessOutcome outcome = workspace.run(options);
    EXPECT_EQ(outcome.signal, 0) << c.label;
    EXPECT_EQ(outcome.exitStatus, 0) << c.label;
    EXPECT_EQ(differences(entriesIn(workspace.path()), expected), "") << c.label;
    if (c.kind == OutputKind::kPipeReadingOneByte) {
      EXPECT_EQ(outcome.standardOutput, "C");
    }
    if (c.failureCertain && std::string(c.errorPath).empty()) {
      EXPECT_TRUE(
          outcome.standardError.starts_with("trellin-convert: standard output cannot be written ("))
          << c.label << ": " << outcome.standardError;
      EXPECT_TRUE(outcome.standardError.ends_with(")\r\n")) << c.label;
      EXPECT_EQ(problemLines(outcome), 1) << c.label;
    }
  }
}

// A dump that cannot be read at once and never could be: a FIFO would hold
// the run until some writer came, and a device has no records.
TEST(FaultTest, ADumpThatIsNoFileIsRefusedWithoutWaiting) {
  for (const char* target : {"fifo", "/dev/zero"}) {
    Workspace workspace("");
    const fs::path dump = workspace.path() / "dump.bin";
    fs::remove(dump);
    if (std::string(target) == "fifo") {
      ASSERT_EQ(mkfifo(dump.c_str(), 0644), 0);
    } else {
      fs::create_symlink(target, dump);
    }
    ProcessOptions options;
    options.timeLimitSeconds = 20;
    const ProcessOutcome outcome = workspace.run(options);
    EXPECT_EQ(outcome.signal, 0) << target;
    EXPECT_EQ(outcome.exitStatus, 0) << target;
    EXPECT_EQ(outcome.standardOutput, consoleText(0, 0)) << target;
    EXPECT_NE(outcome.standardError.find("is not a regular file"), std::string::npos)
        << target << ": " << outcome.standardError;
    EXPECT_EQ(problemLines(outcome), 1) << target;
  }
}

// What stands at a temporary name is the remains of an earlier run, never
// something to write through: a FIFO there would hold the run, a link there
// would have the file written into whatever it points at.
TEST(FaultTest, WhatStandsBesideTheNamesIsLeftAlone) {
  const std::string dump = makeDump(records(3));
  Workspace reference(dump);
  reference.run();
  auto expected = entriesIn(reference.path());
  std::vector<std::string> names;
  for (const auto& [name, content] : expected) {
    if (name.ends_with(".hrm")) names.push_back(name);
  }
  ASSERT_EQ(names.size(), 3u);

  // A FIFO, a link to a file elsewhere and a file, at the temporary names
  // of earlier versions and at names of the current pattern: none of them
  // is opened, removed or written through.
  Workspace workspace(dump);
  ScopedTempDir elsewhere;
  const fs::path outside = elsewhere.path() / "other";
  writeFile(outside, "not an exercise file");
  for (const std::string& suffix :
       {std::string(".tmp"), std::string(".trellin-0000000000000000-0.tmp")}) {
    ASSERT_EQ(mkfifo((workspace.path() / (names[0] + suffix)).c_str(), 0644), 0);
    fs::create_symlink(outside, workspace.path() / (names[1] + suffix));
    writeFile(workspace.path() / (names[2] + suffix), std::string(100000, 'x'));
  }
  const auto planted = entriesIn(workspace.path());
  for (const auto& [name, content] : planted) {
    if (name.ends_with(".tmp")) expected[name] = content;
  }
  ProcessOptions options;
  options.timeLimitSeconds = 20;
  const ProcessOutcome outcome = workspace.run(options);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(differences(entriesIn(workspace.path()), expected), "");
  EXPECT_EQ(readFile(outside), "not an exercise file");
}

// A file this user may not write keeps its content, although the rename
// that replaces files would not ask: here another user's file, in a
// directory everyone may write.
TEST(FaultTest, AFileThisUserMayNotWriteKeepsItsContent) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the converter as another user";
  const std::string dump = makeDump(records(2));
  Workspace reference(dump);
  reference.run();
  std::string theirs;
  for (const auto& [name, content] : entriesIn(reference.path())) {
    if (name.ends_with(".hrm") && theirs.empty()) theirs = name;
  }

  Workspace workspace(dump);
  writeFile(workspace.path() / theirs, "root's own file");
  fs::permissions(workspace.path(), fs::perms::all);
  fs::permissions(workspace.path() / theirs, fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
  ProcessOptions options;
  options.userId = 65534;  // nobody
  const ProcessOutcome outcome = workspace.run(options);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(readFile(workspace.path() / theirs), "root's own file");
  EXPECT_NE(outcome.standardError.find(theirs), std::string::npos) << outcome.standardError;
  EXPECT_EQ(std::count(outcome.standardError.begin(), outcome.standardError.end(), '\n'), 1)
      << outcome.standardError;
}

// A folder this user may write in but not list (a drop box) is written
// as any other: the folder is held open only to work in it.
TEST(FaultTest, AFolderThatMayNotBeListedIsWrittenAllTheSame) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the converter as another user";
  const std::string dump = makeDump(records(2));
  Workspace reference(dump);
  reference.run();
  Workspace workspace(dump);
  for (const char* input : {"config.ini", "dump.bin"}) {
    fs::permissions(workspace.path() / input, fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
  }
  fs::permissions(workspace.path(), fs::perms::owner_all | fs::perms::group_write |
                                        fs::perms::group_exec | fs::perms::others_write |
                                        fs::perms::others_exec);
  ProcessOptions options;
  options.userId = 65534;  // nobody
  const ProcessOutcome outcome = workspace.run(options);
  fs::permissions(workspace.path(), fs::perms::all);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(entriesIn(workspace.path()), entriesIn(reference.path()));
}

// When no file can be written at all, the run still goes to its end: every
// record is reported, no file is left, and an older file keeps its content.
TEST(FaultTest, ARunWhereNoFileFitsGoesToItsEnd) {
  std::vector<RecordBuilder> big;
  for (int i = 0; i < 5; ++i) big.push_back(sampleRecord(i, kLapRows, kSampleSlots));
  const std::string dump = makeDump(big);
  Workspace workspace(dump);
  Workspace reference(dump);
  reference.run();
  std::string older;
  for (const auto& [name, content] : entriesIn(reference.path())) {
    if (name.ends_with(".hrm") && older.empty()) older = name;
  }
  writeFile(workspace.path() / older, "older");
  const auto before = entriesIn(workspace.path());

  // Room for the console text and the problem lines, which go to files
  // here, but not for any exercise file.
  ProcessOptions options;
  options.fileSizeLimit = 1500;
  const ProcessOutcome outcome = workspace.run(options);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.standardOutput, consoleText(5, 5));
  EXPECT_EQ(problemLines(outcome), 5) << outcome.standardError;
  EXPECT_EQ(differences(entriesIn(workspace.path()), before), "");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A 4 GiB dump, sparse, with three records at its start and the count byte
// near its end: converted like the same records in a small dump, with
// memory that does not grow with the file, and reading past the records
// only the 255 records after them that standard error may speak of.
TEST(FaultTest, AHugeDumpIsReadOnlyAsFarAsItsCount) {
  const std::string small = makeDump(records(3));
  Workspace reference(small);
  const ProcessOutcome smallRun = reference.run();

  Workspace workspace(small.substr(0, 3 * kRecordSize));
  const std::uintmax_t size = std::uintmax_t{4} << 30;
  const fs::path dump = workspace.path() / "dump.bin";
  fs::resize_file(dump, size);
  {
    std::fstream file(dump, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(size - kCountOffsetFromEnd));
    file.put('\x03');
    ASSERT_TRUE(file.good());
  }

  const ProcessOutcome outcome = workspace.run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.standardOutput, consoleText(3, 3));
  EXPECT_EQ(outcome.standardError, "");
  auto converted = entriesIn(workspace.path());
  auto expected = entriesIn(reference.path());
  converted.erase("dump.bin");
  expected.erase("dump.bin");
  EXPECT_EQ(differences(converted, expected), "");

  // A run that held the file would need thousands of MiB; the sanitizers'
  // own memory makes their ceiling higher.
  const long ceilingKilobytes = (kSanitized ? 512 : 64) * 1024;
  EXPECT_LT(outcome.maxResidentKilobytes, ceilingKilobytes);
  // Both runs read the same records and count byte, and the huge one the
  // 255 records after them besides; reading on further, even by one 64 KiB
  // block, would show here. The sanitizers' runtime reads files of its own
  // (the process's maps), more under load.
  const std::int64_t tolerance = kSanitized ? 32 * 1024 : 4096;
  const std::int64_t readOn = std::int64_t{255} * kRecordSize;
  if (outcome.bytesRead >= 0 && smallRun.bytesRead >= 0) {
    EXPECT_LT(std::abs(outcome.bytesRead - smallRun.bytesRead - readOn), tolerance)
        << outcome.bytesRead << " bytes read against " << smallRun.bytesRead;
  }
}

TEST(FaultTest, RunningTwiceGivesTheSameFiles) {
  Workspace workspace(makeDump(records(12)));
  const ProcessOutcome first = workspace.run();
  const auto afterFirst = entriesIn(workspace.path());
  EXPECT_EQ(exerciseFilesIn(workspace.path()), 12u);
  const ProcessOutcome second = workspace.run();
  EXPECT_EQ(second.standardOutput, first.standardOutput);
  EXPECT_EQ(second.standardError, "");
  EXPECT_EQ(differences(entriesIn(workspace.path()), afterFirst), "");
}

}  // namespace
}  // namespace trellin

#endif  // _WIN32

// The whole program as a process, in a fresh directory: exact console
// bytes, the files it leaves, what it says on standard error.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>

#include "dump_builder.h"
#include "output/hrm_render.h"
#include "process_runner.h"
#include "run/config_reader.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test {
 protected:
  void writeConfig(const std::string& text) { writeFile(dir() / kConfigFileName, text); }
  void writeDump(const std::string& bytes) { writeFile(dir() / "dump.bin", bytes); }
  const fs::path& dir() const { return directory_.path(); }

  ScopedTempDir directory_;
};

std::vector<RecordBuilder> sampleRecords(int count) {
  std::vector<RecordBuilder> records;
  for (int i = 0; i < count; ++i) records.push_back(sampleRecord(i, i % 45, i % 61));
  return records;
}

TEST_F(ProcessTest, PrintsTheConsoleTextForAnyCount) {
  for (const int count : {0, 1, 255}) {
    ScopedTempDir directory;
    writeFile(directory.path() / kConfigFileName, configText("dump.bin"));
    writeFile(directory.path() / "dump.bin", makeDump(sampleRecords(count)));

    const ProcessOutcome outcome = runConverterIn(directory.path());
    EXPECT_EQ(outcome.exitStatus, 0) << count << " records";
    EXPECT_EQ(outcome.standardOutput, consoleText(count, count)) << count << " records";
    EXPECT_EQ(outcome.standardError, "") << count << " records";
    // config.ini, the dump and one file per record.
    EXPECT_EQ(fileNamesIn(directory.path()).size(), static_cast<std::size_t>(count) + 2);
  }
}

// Arguments never change the run; they only earn one note, first on
// standard error.
TEST_F(ProcessTest, ArgumentsChangeNothingButAddANote) {
  const std::string dump = makeDump(sampleRecords(2));
  const auto runWith = [&](const std::vector<std::string>& arguments, ScopedTempDir& directory) {
    writeFile(directory.path() / kConfigFileName, configText("dump.bin"));
    writeFile(directory.path() / "dump.bin", dump);
    ProcessOptions options;
    options.arguments = arguments;
    return runConverterIn(directory.path(), options);
  };
  ScopedTempDir plainDirectory;
  const ProcessOutcome plain = runWith({}, plainDirectory);
  ASSERT_EQ(plain.standardOutput, consoleText(2, 2));
  ASSERT_EQ(plain.standardError, "");

  const std::vector<std::string> argumentLists[] = {
      {"--help"}, {"-h"}, {"--version"}, {"x.dmp", "-v"}, {""}};
  for (const auto& arguments : argumentLists) {
    const std::string label = arguments.front().empty() ? "an empty argument" : arguments.front();
    ScopedTempDir directory;
    const ProcessOutcome outcome = runWith(arguments, directory);
    EXPECT_EQ(outcome.exitStatus, 0) << label;
    EXPECT_EQ(outcome.standardOutput, plain.standardOutput) << label;
    EXPECT_EQ(outcome.standardError,
              "trellin-convert: takes no arguments and ignores them; it converts the dump that "
              "config.ini in this folder names (manual: man trellin-convert, or README.txt on "
              "Windows; exporting: trellin-export --help)\r\n")
        << label;
    const std::vector<std::string> names = fileNamesIn(directory.path());
    EXPECT_EQ(names, fileNamesIn(plainDirectory.path())) << label;
    for (const std::string& name : names) {
      EXPECT_EQ(readFile(directory.path() / name), readFile(plainDirectory.path() / name))
          << label << ": " << name;
    }
  }
}

TEST_F(ProcessTest, WritesOneFilePerRecordAndReplacesEarlierFilesWholly) {
  writeConfig(configText("dump.bin", 9));
  RecordBuilder first;
  first.date(3, 14).laps({{}, {}, {}}).set(offset::kSampleCount, 5);
  RecordBuilder sameDay;
  sameDay.date(3, 20);
  RecordBuilder sameDayAgain;
  sameDayAgain.date(3, 20);
  writeDump(makeDump({first, sameDay, sameDayAgain}));
  writeFile(dir() / "09031401.hrm", std::string(10000, 'x'));  // longer than the new file

  const ProcessOutcome outcome = runConverterIn(dir());
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.standardOutput, consoleText(3, 3));
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(fileNamesIn(dir()),
            (std::vector<std::string>{"09031401.hrm", "09032001.hrm", "09032002.hrm", "config.ini",
                                      "dump.bin"}));
  const std::string replaced = readFile(dir() / "09031401.hrm");
  EXPECT_EQ(replaced.substr(0, 10), "[Params]\r\n");
  EXPECT_EQ(std::count(replaced.begin(), replaced.end(), '\n'), exerciseFileLineCount(3, 5));
}

// A file that cannot be put in place costs only its own record: no partial
// or temporary file is left, an older file keeps its content, and the run
// goes on with a mark for every record.
TEST_F(ProcessTest, AFileThatCannotBeWrittenCostsOnlyItsRecord) {
  enum Fault { kDirectoryInTheWay, kFileSizeLimit };
  for (const Fault fault : {kDirectoryInTheWay, kFileSizeLimit}) {
    for (int blocked = 0; blocked < 3; ++blocked) {
      ScopedTempDir directory;
      const std::string label = (fault == kDirectoryInTheWay ? "directory" : "size limit") +
                                std::string(", record ") + std::to_string(blocked + 1);
      writeFile(directory.path() / kConfigFileName, configText("dump.bin", 1));
      std::vector<RecordBuilder> records;
      for (int i = 0; i < 3; ++i) {
        const bool big = fault == kFileSizeLimit && i == blocked;
        records.push_back(sampleRecord(i, big ? 44 : 0, big ? 60 : 0).date(6, 1 + i));
      }
      writeFile(directory.path() / "dump.bin", makeDump(records));
      const std::string blockedName = "01060" + std::to_string(blocked + 1) + "01.hrm";
      if (fault == kDirectoryInTheWay) {
        fs::create_directory(directory.path() / blockedName);
      } else {
        writeFile(directory.path() / blockedName, "old content");
      }

      ProcessOptions options;
      if (fault == kFileSizeLimit) options.fileSizeLimit = 2000;
      const ProcessOutcome outcome = runConverterIn(directory.path(), options);
      EXPECT_EQ(outcome.exitStatus, 0) << label;
      EXPECT_EQ(outcome.standardOutput, consoleText(3, 3)) << label;
      EXPECT_NE(outcome.standardError.find(blockedName), std::string::npos)
          << label << ": " << outcome.standardError;
      EXPECT_EQ(fileNamesIn(directory.path()).size(), 5u) << label;  // no temporary file
      for (int i = 0; i < 3; ++i) {
        const fs::path file = directory.path() / ("01060" + std::to_string(i + 1) + "01.hrm");
        if (i != blocked) {
          EXPECT_EQ(readFile(file).substr(0, 8), "[Params]") << label << ", file " << file;
        } else if (fault == kFileSizeLimit) {
          EXPECT_EQ(readFile(file), "old content") << label;
        } else {
          EXPECT_TRUE(fs::is_directory(file)) << label;
        }
      }
    }
  }
}

// What a run shows on a pseudo-terminal, and what it wrote to the streams
// that were not on it.
struct TerminalRun {
  bool hadTerminal = false;
  std::string terminal;
  std::string standardOutput;  // when not on the terminal
  std::string standardError;   // when not on the terminal
};

TerminalRun runConverterOnTerminal(const fs::path& directory, bool outputOnTerminal,
                                   bool errorsOnTerminal) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    if (master >= 0) close(master);
    return run;
  }
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  termios raw{};
  if (slave < 0 || tcgetattr(slave, &raw) != 0) {
    close(master);
    return run;
  }
  // Bytes as written: no LF to CR LF on the way.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  run.hadTerminal = true;

  ScopedTempDir captures;
  const std::string outPath = (captures.path() / "stdout").string();
  const std::string errPath = (captures.path() / "stderr").string();
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    const int out = outputOnTerminal ? slave : open(outPath.c_str(), O_WRONLY | O_CREAT, 0644);
    const int err = errorsOnTerminal ? slave : open(errPath.c_str(), O_WRONLY | O_CREAT, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(121);
    if (chdir(directory.c_str()) != 0) _exit(120);
    std::string program = TRELLIN_CONVERT_PATH;
    char* argv[] = {program.data(), nullptr};
    execv(program.c_str(), argv);
    _exit(123);
  }
  close(slave);
  // Read until the last holder of the terminal's other end has gone (EIO).
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) {
      run.terminal.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  if (!outputOnTerminal) run.standardOutput = readFile(outPath);
  if (!errorsOnTerminal) run.standardError = readFile(errPath);
  return run;
}

// A problem line that comes while the progress marks stand unended starts
// on a line of its own when both streams are one terminal; the line break
// goes to standard error, and nothing changes when either is redirected.
TEST_F(ProcessTest, AProblemAmongTheMarksStartsOnANewLineOnASharedTerminal) {
  writeConfig(configText("dump.bin"));
  RecordBuilder tooManyLaps = plausibleRecord();
  tooManyLaps.set(offset::kLapCount, 50);
  writeDump(makeDump({plausibleRecord(), tooManyLaps, plausibleRecord().date(2, 2)}));
  const std::string problem =
      "trellin-convert: dump file \"dump.bin\", record 2 (exercise file \"02030802.hrm\"): lap "
      "count 50 is more than 44; converted with 44 laps\r\n";
  const std::string marksBefore = consoleText(3, 1);

  const TerminalRun shared = runConverterOnTerminal(dir(), true, true);
  if (!shared.hadTerminal) GTEST_SKIP() << "no pseudo-terminal here";
  EXPECT_EQ(shared.terminal, marksBefore + "\r\n" + problem + "--");

  const TerminalRun errorsRedirected = runConverterOnTerminal(dir(), true, false);
  EXPECT_EQ(errorsRedirected.terminal, consoleText(3, 3));
  EXPECT_EQ(errorsRedirected.standardError, problem);

  const TerminalRun outputRedirected = runConverterOnTerminal(dir(), false, true);
  EXPECT_EQ(outputRedirected.standardOutput, consoleText(3, 3));
  EXPECT_EQ(outputRedirected.terminal, problem);
}

}  // namespace
}  // namespace trellin

#endif  // _WIN32

#include "base/safe_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace trellin {
namespace {

namespace fs = std::filesystem;

using SafeFileTest = WorkspaceTest;

TEST_F(SafeFileTest, ReplacesAnEarlierFileWhollyAndLeavesNothingElse) {
  SafeFileWriter writer;
  for (const WriteUnit unit : {WriteUnit::kLine, WriteUnit::kWhole}) {
    writeFile("a.hrm", std::string(5000, 'x') + "\r\n");
    const std::string content = "[Params]\r\n\r\nno line end at the end";
    EXPECT_TRUE(writer.writeAtPath("a.hrm", content, unit).ok());
    EXPECT_EQ(readFile("a.hrm"), content);
    EXPECT_EQ(fileNamesIn(dir()), std::vector<std::string>{"a.hrm"});
  }
}

// Every name this writer tries is its own: exclusive, unpredictable, and
// never one that the output's patterns match.
TEST_F(SafeFileTest, TemporaryNamesAreRecognisableAndMatchNoOutputPattern) {
  SafeFileWriter writer;
  SafeFileWriter other;
  const std::string name = writer.nextTemporaryName("05031401.hrm");
  EXPECT_TRUE(name.starts_with("05031401.hrm.trellin-")) << name;
  EXPECT_TRUE(isTemporaryName(name)) << name;
  EXPECT_NE(name, other.nextTemporaryName("05031401.hrm"));
  for (const char* output : {".hrm", ".tcx", ".csv", ".HRM"}) EXPECT_FALSE(name.ends_with(output));

  for (const char* notOurs :
       {"05031401.hrm", "05031401.hrm.tmp", "a.trellin-0123-1.tmp",
        "a.trellin-0123456789abcdeg-1.tmp", "a.trellin-0123456789abcdef-.tmp"}) {
    EXPECT_FALSE(isTemporaryName(notOurs)) << notOurs;
  }
}

TEST(TemporaryNameTest, ShortensTheFinalPartAtACharacterBoundaryKeepingTheTail) {
  const std::string tail = ".trellin-0123456789abcdef-0.tmp";  // 31 bytes
  const std::string e = "\xc3\xa9";                            // two bytes, one character
  std::string accents;
  for (int i = 0; i < 112; ++i) accents += e;  // 224 bytes
  const std::string x = "x";
  const struct {
    std::string path;
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"a.hrm", 255, "a.hrm" + tail},
      {"out/" + std::string(224, 'x'), 255, "out/" + std::string(224, 'x') + tail},
      {"out/" + std::string(255, 'x'), 255, "out/" + std::string(224, 'x') + tail},
      {std::string(300, 'd') + "/" + std::string(240, 'x'), 255,
       std::string(300, 'd') + "/" + std::string(224, 'x') + tail},
      {x + accents, 255, x + accents.substr(0, 222) + tail},  // not into a character
      {accents + "x", 255, accents + tail},
      {"abc", 20, "abc" + tail},  // a limit the tail alone exceeds
  };
  for (const auto& c : cases) {
    EXPECT_EQ(temporaryNameFor(c.path, tail, c.limit), c.expected) << c.path.size();
  }
}

// The longest name a file may have gets a temporary name that fits too.
TEST_F(SafeFileTest, AFinalNameOfTheLongestLengthCanBeWritten) {
  FileSystem& system = systemFileSystem();
  const Result<std::size_t> told = system.nameLimit(system.workingDirectory());
  const std::size_t limit = std::max<std::size_t>(told ? *told : 255, 16);
  std::string ascii(limit, 'n');
  ascii.replace(limit - 4, 4, ".hrm");
  std::vector<std::string> names = {ascii};
#ifndef _WIN32
  // On Windows these bytes are two characters of the code page, which Wine
  // stores in four bytes: the final name itself is then too long there.
  names.push_back(ascii);
  names.back().replace(limit - 6, 2, "\xc3\xa9");
#endif
  for (const std::string& name : names) {
    SafeFileWriter writer;
    EXPECT_TRUE(writer.writeAtPath(name, "x\r\n", WriteUnit::kWhole).ok()) << name.size();
    EXPECT_EQ(fileNamesIn(dir()).size(), 1u);
    fs::remove(name);
  }
}

// Whatever stands at the name the writer tries first (a file, a link to a
// file elsewhere, a directory) is left as it is; the writer draws another.
TEST_F(SafeFileTest, ANameTakenBeforeTheCreateIsNeverOpened) {
  writeFile("outside", "outside content");
  SafeFileWriter writer;
  const std::string planted = writer.nextTemporaryName("a.hrm");
#ifdef _WIN32
  writeFile(planted, "planted");
#else
  fs::create_symlink(fs::absolute("outside"), planted);
#endif
  EXPECT_TRUE(writer.writeAtPath("a.hrm", "new\r\n", WriteUnit::kLine).ok());
  EXPECT_EQ(readFile("a.hrm"), "new\r\n");
  EXPECT_EQ(readFile("outside"), "outside content");
  EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));
  EXPECT_EQ(fileNamesIn(dir()).size(), 3u);
}

#ifndef _WIN32
// A link at the name is replaced by the new file, not written through, and
// the new file has the permissions asked for, less the umask.
TEST_F(SafeFileTest, ALinkAtTheNameIsReplacedNotFollowed) {
  writeFile("outside", "outside content");
  fs::create_symlink(fs::absolute("outside"), "a.hrm");
  const mode_t previous = ::umask(022);
  SafeFileWriter writer;
  const Result<> written = writer.writeAtPath("a.hrm", "new\r\n", WriteUnit::kLine);
  const Result<> privately = writer.writeAtPath("b.hrm", "new\r\n", WriteUnit::kLine, 0600);
  ::umask(previous);
  EXPECT_TRUE(written.ok());
  EXPECT_TRUE(privately.ok());
  EXPECT_FALSE(fs::is_symlink("a.hrm"));
  EXPECT_EQ(readFile("a.hrm"), "new\r\n");
  EXPECT_EQ(readFile("outside"), "outside content");
  EXPECT_EQ(fs::status("a.hrm").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(fs::status("b.hrm").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}
#endif

// The real system's reasons reach the caller: a directory at the name, a
// folder that does not exist.
TEST_F(SafeFileTest, AFailedWriteSaysWhyAndLeavesNoTemporaryFile) {
  SafeFileWriter writer;
  fs::create_directory("taken.hrm");
  const Result<> taken = writer.writeAtPath("taken.hrm", "x\r\n", WriteUnit::kLine);
  ASSERT_FALSE(taken.ok());
  EXPECT_FALSE(taken.error().reason.empty());
  EXPECT_TRUE(fs::is_directory("taken.hrm"));

  const Result<> missingFolder =
      writer.writeAtPath("no-such-folder/a.hrm", "x\r\n", WriteUnit::kWhole);
  ASSERT_FALSE(missingFolder.ok());
  EXPECT_EQ(missingFolder.error().operation, "created");
  EXPECT_FALSE(missingFolder.error().reason.empty());
  EXPECT_EQ(fileNamesIn(dir()), std::vector<std::string>{"taken.hrm"});
}

// Each failure a real system can give at each step, in memory: the name
// keeps what it held, no temporary file is left, and the error says which
// step failed and why.
TEST(SafeFileFaultTest, EachFailedStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const struct {
    const char* label;
    std::function<void(MemoryFileSystem&)> fault;
    const char* operation;
    const char* reason;
  } cases[] = {
      {"full disk after 10 bytes", [](MemoryFileSystem& m) { m.diskSpace = 10; }, "written",
       MemoryFileSystem::kDiskFull},
      {"refused create",
       [](MemoryFileSystem& m) {
         m.refuse = [](const std::string& op, const std::string&) {
           return op == "create" ? std::optional<std::string>("Read-only file system")
                                 : std::nullopt;
         };
       },
       "created", "Read-only file system"},
      {"refused rename",
       [](MemoryFileSystem& m) {
         m.refuse = [](const std::string& op, const std::string&) {
           return op == "rename" ? std::optional<std::string>("Permission denied") : std::nullopt;
         };
       },
       "put in place", "Permission denied"},
      {"failed close",
       [](MemoryFileSystem& m) {
         m.refuse = [](const std::string& op, const std::string&) {
           return op == "close" ? std::optional<std::string>("Disk quota exceeded") : std::nullopt;
         };
       },
       "written", "Disk quota exceeded"},
      {"a directory at the name",
       [](MemoryFileSystem& m) {
         m.removeFile(m.workingDirectory(), "a.hrm").value();
         m.addDirectory("a.hrm");
       },
       "put in place", MemoryFileSystem::kIsADirectory},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.addFile("a.hrm", "old");
    c.fault(files);
    const std::vector<std::string> before = files.names();
    SafeFileWriter writer(files);
    const Result<> written = writer.write(files.workingDirectory(), "a.hrm",
                                          "line one\r\nline two\r\n", WriteUnit::kLine);
    ASSERT_FALSE(written.ok()) << c.label;
    EXPECT_EQ(written.error().operation, c.operation) << c.label;
    EXPECT_EQ(written.error().reason, c.reason) << c.label;
    EXPECT_EQ(files.names(), before) << c.label;
    if (files.find("a.hrm")->type == MemoryFileSystem::Type::kFile) {
      EXPECT_EQ(files.contentOf("a.hrm"), "old") << c.label;
    }
  }
}

// Files this user may not replace are left alone before anything is made.
TEST(SafeFileFaultTest, AFileThatMayNotBeReplacedIsNotTouched) {
  for (const bool markedOnly : {false, true}) {
    MemoryFileSystem files;
    files.addFile("a.hrm", "old");
    MemoryFileSystem::Node* old = files.find("a.hrm");
    if (markedOnly) {
      old->markedReadOnly = true;
    } else {
      old->writable = false;
    }
    SafeFileWriter writer(files);
    const Result<> written =
        writer.write(files.workingDirectory(), "a.hrm", "x", WriteUnit::kWhole);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind,
              markedOnly ? FileErrorKind::kMarkedReadOnly : FileErrorKind::kNotWritable);
    EXPECT_EQ(files.calls, std::vector<std::string>{"access a.hrm"});
  }
}

// A folder whose limit the system tells wrongly, or not at all, still takes
// a name of the longest length it allows: once the create says the name is
// too long, the temporary name is made no longer than the final one.
TEST(SafeFileFaultTest, ATemporaryNameTooLongForTheFolderIsShortenedOnce) {
  const std::string name = std::string(96, 'n') + ".hrm";  // the folder takes 100
  const struct {
    std::optional<std::size_t> told;
    std::size_t creates;
  } cases[] = {{100, 1}, {std::nullopt, 2}, {200, 2}};
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.nameLimitInBytes = 100;
    files.toldNameLimit = c.told;
    SafeFileWriter writer(files);
    ASSERT_TRUE(writer.write(files.workingDirectory(), name, "x", WriteUnit::kWhole).ok());
    EXPECT_EQ(files.names(), std::vector<std::string>{name});
    EXPECT_EQ(std::count_if(files.calls.begin(), files.calls.end(),
                            [](const std::string& call) { return call.starts_with("create "); }),
              static_cast<std::ptrdiff_t>(c.creates));
  }
}

// Short writes are carried on to the end, one line handed over before the
// next is begun; a link planted at the temporary name is left standing.
TEST(SafeFileFaultTest, ShortWritesAndAPlantedLinkStillGiveTheWholeFile) {
  for (const WriteUnit unit : {WriteUnit::kLine, WriteUnit::kWhole}) {
    MemoryFileSystem files;
    files.maxBytesPerWrite = 3;
    files.addFile("outside", "outside content");
    SafeFileWriter writer(files);
    const std::string planted = writer.nextTemporaryName("a.hrm");
    files.addLink(planted, "outside");
    const std::string content = "first line\r\nsecond\r\nend";
    ASSERT_TRUE(writer.write(files.workingDirectory(), "a.hrm", content, unit).ok());
    EXPECT_EQ(files.contentOf("a.hrm"), content);
    EXPECT_EQ(files.contentOf("outside"), "outside content");
    EXPECT_EQ(files.names(), (std::vector<std::string>{"a.hrm", planted, "outside"}));
  }
}

}  // namespace
}  // namespace trellin

#include "base/safe_file.h"

#include <gtest/gtest.h>

#include <filesystem>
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
  SafeFileWriter privateWriter(systemFileSystem(), 0600);
  const Result<> privately = privateWriter.writeAtPath("b.hrm", "new\r\n", WriteUnit::kLine);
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

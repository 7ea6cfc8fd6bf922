#include "base/safe_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/platform.h"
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
    EXPECT_EQ(writer.write("a.hrm", content, unit), std::nullopt);
    EXPECT_EQ(readFile("a.hrm"), content);
    EXPECT_EQ(fileNamesIn(dir()), std::vector<std::string>{"a.hrm"});
  }
}

// Every name this writer tries is its own: exclusive, unpredictable, and
// never one that the output's patterns match.
TEST_F(SafeFileTest, TemporaryNamesAreRecognisableAndMatchNoOutputPattern) {
  const SafeFileWriter writer;
  const SafeFileWriter other;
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
  const std::size_t limit = std::max<std::size_t>(nameLimitIn("").value_or(255), 16);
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
    EXPECT_EQ(writer.write(name, "x\r\n", WriteUnit::kWhole), std::nullopt) << name.size();
    EXPECT_EQ(fileNamesIn(dir()).size(), 1u);
    removeFile(name);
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
  EXPECT_EQ(writer.write("a.hrm", "new\r\n", WriteUnit::kLine), std::nullopt);
  EXPECT_EQ(readFile("a.hrm"), "new\r\n");
  EXPECT_EQ(readFile("outside"), "outside content");
  EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));
  EXPECT_EQ(fileNamesIn(dir()).size(), 3u);
}

#ifndef _WIN32
// A link at the name is replaced by the new file, not written through, and
// the new file has the permissions of any new file.
TEST_F(SafeFileTest, ALinkAtTheNameIsReplacedNotFollowed) {
  writeFile("outside", "outside content");
  fs::create_symlink(fs::absolute("outside"), "a.hrm");
  const mode_t previous = ::umask(022);
  SafeFileWriter writer;
  const auto error = writer.write("a.hrm", "new\r\n", WriteUnit::kLine);
  ::umask(previous);
  EXPECT_EQ(error, std::nullopt);
  EXPECT_FALSE(fs::is_symlink("a.hrm"));
  EXPECT_EQ(readFile("a.hrm"), "new\r\n");
  EXPECT_EQ(readFile("outside"), "outside content");
  EXPECT_EQ(fs::status("a.hrm").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
}
#endif

// A failure keeps the name's old state and leaves no temporary file.
TEST_F(SafeFileTest, AFailedWriteSaysWhyAndLeavesNoTemporaryFile) {
  SafeFileWriter writer;
  fs::create_directory("taken.hrm");
  const auto error = writer.write("taken.hrm", "x\r\n", WriteUnit::kLine);
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->starts_with("cannot")) << *error;
  EXPECT_NE(error->find('('), std::string::npos) << *error;  // the system's reason
  EXPECT_TRUE(fs::is_directory("taken.hrm"));

  const auto missingFolder = writer.write("no-such-folder/a.hrm", "x\r\n", WriteUnit::kWhole);
  ASSERT_TRUE(missingFolder.has_value());
  EXPECT_NE(missingFolder->find("cannot be created ("), std::string::npos) << *missingFolder;
  EXPECT_EQ(fileNamesIn(dir()), std::vector<std::string>{"taken.hrm"});
}

}  // namespace
}  // namespace trellin

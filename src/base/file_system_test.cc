#include "base/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace trellin {
namespace {

TEST(SplitPathTest, TheFolderKeepsItsSeparator) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"dump.bin", ".", "dump.bin"},
      {"data/dump.bin", "data/", "dump.bin"},
      {"/dump.bin", "/", "dump.bin"},
      {"a/b/", "a/b/", ""},
      {"", ".", ""},
#ifdef _WIN32
      {"C:\\data\\dump.bin", "C:\\data\\", "dump.bin"},
      {"C:dump.bin", "C:", "dump.bin"},
      {"C:\\dump.bin", "C:\\", "dump.bin"},
#else
      {"a\\b.bin", ".", "a\\b.bin"},  // a backslash is part of a POSIX name
#endif
  };
  for (const auto& c : cases) {
    const PathParts parts = splitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
  }
}

// Hands out its bytes `step` at a time, then fails when `failAt` is reached.
class SteppedFile : public ReadableFile {
 public:
  SteppedFile(std::string bytes, std::size_t step, std::size_t failAt = std::string::npos)
      : bytes_(std::move(bytes)), step_(step), failAt_(failAt) {}
  Result<std::size_t> readSome(char* to, std::size_t size) override {
    if (at_ >= failAt_) return FileError{FileErrorKind::kOther, "read", "f", "Input/output error"};
    const std::size_t n = std::min({size, step_, bytes_.size() - at_});
    std::copy_n(bytes_.data() + at_, n, to);
    at_ += n;
    return n;
  }
  Result<std::int64_t> seek(std::int64_t, SeekFrom) override { return FileError{}; }
  Result<FileIdentity> identity() const override { return FileError{}; }
  Result<FileMode> mode() const override { return FileError{}; }

 private:
  std::string bytes_;
  std::size_t step_;
  std::size_t failAt_;
  std::size_t at_ = 0;
};

// Short reads are gathered up to the limit, never past it, and a failure
// keeps what came before it.
TEST(ReadAtMostTest, GathersShortReadsUpToTheLimit) {
  const std::string bytes(200000, 'x');  // more than one block
  {
    SteppedFile file(bytes, 7);
    std::string out = "kept";
    ASSERT_TRUE(readAtMost(file, 1000000, out));
    EXPECT_EQ(out, "kept" + bytes);
  }
  {
    SteppedFile file(bytes, 70000);
    std::string out;
    ASSERT_TRUE(readAtMost(file, 100001, out));
    EXPECT_EQ(out.size(), 100001u);
  }
  {
    SteppedFile file(bytes, 10, 30);
    std::string out;
    const Result<> read = readAtMost(file, 1000, out);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().reason, "Input/output error");
    EXPECT_EQ(out, std::string(30, 'x'));
  }
}

}  // namespace
}  // namespace trellin

/*
 * Runs DumpReader in the order it needs: open or openInMemory first, then recordCount, which sets
 * how many bytes may be read, and only then nextByte. The count and byte tests feed it dumps held
 * in memory, while the open tests use real files in a workspace directory or a MemoryFileSystem
 * whose contents change between the two opens. In both, a failed open must leave a count of 0.
 */
#include "dump/dump_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dump_builder.h"
#include "memory_file_system.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace trellin {
namespace {

TEST(DumpReaderTest, CountIsTheByteFourBeforeTheEnd) {
  // The explicit lengths keep NUL bytes in the strings. In the 8-byte dump the count is at index 8
  // - 4 = 4, where 0xFF must come out as 255 and not be taken for end of file.
  const struct {
    std::string dump;
    int count;
    std::int64_t size;
  } cases[] = {
      {std::string("\x05\xAA\xBB\xCC", 4), 5, 4},
      {std::string("junk\xFF\x01\x02\x03", 8), 255, 8},
      {std::string("\x0A\x00\x00\x00", 4), 10, 4},  // line feed
      {std::string("\x1A\x0D\x0A\x1A", 4), 26, 4},  // end-of-file character
      {std::string("\x01\x02\x03", 3), 0, 3},       // too short for a count
      {std::string(), 0, 0},
  };
  for (const auto& c : cases) {
    DumpReader reader;
    openInMemory(reader, c.dump);
    EXPECT_EQ(reader.recordCount(), c.count) << "dump of " << c.dump.size() << " bytes";
    // Checked after recordCount, which measures the file; until then the size is -1. A dump too
    // short for a count still has its size reported.
    EXPECT_EQ(reader.fileSize(), c.size);
  }
}

TEST(DumpReaderTest, YieldsOnlyTheBytesTheCountCovers) {
  RecordBuilder first;
  first.set(0, 1).set(kRecordSize - 1, 2);
  RecordBuilder second;
  second.set(0, 3);
  DumpReader reader;
  // Two records are stored but the count is 1, so the reader may hand out 1 * 666 bytes.
  openInMemory(reader, makeDump({first, second}, 1));
  ASSERT_EQ(reader.recordCount(), 1);

  EXPECT_EQ(reader.nextByte(), 1);
  for (int i = 1; i < kRecordSize - 1; ++i) reader.nextByte();
  EXPECT_EQ(reader.nextByte(), 2);
  // Taking the last counted byte does not set the flag; only asking for one more does. That next
  // call must give 0, not the 3 that opens the second record.
  EXPECT_FALSE(reader.exhausted());
  EXPECT_EQ(reader.nextByte(), 0);  // the second record is not counted
  EXPECT_TRUE(reader.exhausted());
}

// 255 records are 169830 bytes, read as blocks of 65536, 65536 and 38758. The boundaries fall
// inside records 98 (byte 268) and 196 (byte 536), and since neighbouring bytes differ, one lost
// or repeated at a boundary shows.
TEST(DumpReaderTest, ReadsAcrossBlockBoundaries) {
  std::vector<RecordBuilder> records;
  for (int i = 0; i < 255; ++i) {
    RecordBuilder record;
    for (int b = 0; b < kRecordSize; ++b) record.set(b, (i + b) % 256);
    records.push_back(record);
  }
  DumpReader reader;
  openInMemory(reader, makeDump(records));
  ASSERT_EQ(reader.recordCount(), 255);
  for (int i = 0; i < 255; ++i) {
    for (int b = 0; b < kRecordSize; ++b) {
      ASSERT_EQ(reader.nextByte(), (i + b) % 256) << "record " << i << ", byte " << b;
    }
  }
  EXPECT_FALSE(reader.exhausted());
}

class DumpReaderFileTest : public WorkspaceTest {
 protected:
  std::string path(const std::string& name) const { return (dir() / name).string(); }
};

TEST_F(DumpReaderFileTest, OpenTellsWhyADumpCannotBeRead) {
  std::filesystem::create_directory(path("folder"));
  // The name with a NUL would, if cut short there, mean the folder and give kIsDirectory;
  // kCannotOpen shows it was refused as a whole.
  const struct {
    std::string name;
    DumpOpenStatus status;
  } cases[] = {
      {"", DumpOpenStatus::kNoName},
      {path("missing.dmp"), DumpOpenStatus::kCannotOpen},
      {path("folder"), DumpOpenStatus::kIsDirectory},
      {path("folder") + std::string(1, '\0') + "x", DumpOpenStatus::kCannotOpen},
  };
  for (const auto& c : cases) {
    DumpReader reader;
    EXPECT_EQ(reader.open(c.name), c.status) << c.name;
    EXPECT_EQ(reader.recordCount(), 0) << c.name;
    // The flag is set by a read that finds nothing, so one byte must be asked for first.
    reader.nextByte();
    EXPECT_TRUE(reader.exhausted()) << c.name;
  }
  DumpReader missing;
  missing.open(path("missing.dmp"));
  EXPECT_EQ(missing.openError().kind, FileErrorKind::kNotFound);
  EXPECT_FALSE(missing.openError().reason.empty());
#ifndef _WIN32
  // Refused without waiting for a writer.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  DumpReader fifo;
  EXPECT_EQ(fifo.open(path("fifo")), DumpOpenStatus::kNotRegularFile);
#endif
}

// The count and the records must come from one file: a dump replaced
// between the two opens (a sync tool, a second download) is not converted.
TEST_F(DumpReaderFileTest, ADumpReplacedBetweenTheOpensIsRefused) {
  // Different record counts, 2 and 1, tell which of the files was read.
  writeFile(path("dump.bin"), makeDump({RecordBuilder(), RecordBuilder()}));
  writeFile(path("new.bin"), makeDump({RecordBuilder()}));
  {
    // The inner scope destroys the reader, and with it the record handle, before the rename below
    // is tried again.
    DumpReader reader;
    bool replaced = false;
    reader.betweenOpensForTesting = [&] {
      std::error_code error;
      std::filesystem::rename(path("new.bin"), path("dump.bin"), error);
      replaced = !error;
    };
    const DumpOpenStatus status = reader.open(path("dump.bin"));
    if (replaced) {
      EXPECT_EQ(status, DumpOpenStatus::kChanged);
      EXPECT_EQ(reader.recordCount(), 0);
    } else {
      // Windows keeps a file that is open from being replaced at all.
      EXPECT_EQ(status, DumpOpenStatus::kOpened);
      EXPECT_EQ(reader.recordCount(), 2);
    }
  }
  // Still there only if the rename inside the hook failed. Either way dump.bin now holds one
  // record.
  if (std::filesystem::exists(path("new.bin"))) {
    std::filesystem::rename(path("new.bin"), path("dump.bin"));
  }

  DumpReader unchanged;
  unchanged.betweenOpensForTesting = [] {};
  EXPECT_EQ(unchanged.open(path("dump.bin")), DumpOpenStatus::kOpened);
  EXPECT_EQ(unchanged.recordCount(), 1);
}

// The same in memory, where the replacement always happens, and with the
// second open refused or finding a directory.
TEST(DumpReaderFaultTest, TheTwoOpensMustFindOneFile) {
  // "replaced" puts back the same contents, so only the file's identity can give it away. A
  // directory found by the second open counts as a change, not as kIsDirectory, because the first
  // open had found a regular file.
  const struct {
    const char* label;
    std::function<void(MemoryFileSystem&)> betweenOpens;
    DumpOpenStatus status;
  } cases[] = {
      {"untouched", [](MemoryFileSystem&) {}, DumpOpenStatus::kOpened},
      {"replaced", [](MemoryFileSystem& m) { m.replaceFile("dump.bin", m.contentOf("dump.bin")); },
       DumpOpenStatus::kChanged},
      {"a directory now",
       [](MemoryFileSystem& m) {
         m.removeFile(m.workingDirectory(), "dump.bin").value();
         m.addDirectory("dump.bin");
       },
       DumpOpenStatus::kChanged},
      {"refused",
       [](MemoryFileSystem& m) {
         // Set from the hook, so the first open succeeds and only the second is refused.
         m.refuse = [](const std::string&, const std::string&) {
           return std::optional<std::string>("Too many open files");
         };
       },
       DumpOpenStatus::kCannotOpen},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.addFile("dump.bin", makeDump({RecordBuilder()}));
    DumpReader reader(files);
    reader.betweenOpensForTesting = [&] { c.betweenOpens(files); };
    EXPECT_EQ(reader.open("dump.bin"), c.status) << c.label;
    EXPECT_EQ(reader.recordCount(), c.status == DumpOpenStatus::kOpened ? 1 : 0) << c.label;
  }
}

TEST_F(DumpReaderFileTest, ReadsAFileAsRawBytes) {
  RecordBuilder record;
  // In text mode Windows would turn the first two bytes into one line feed and take 26 as the end
  // of the file.
  record.set(0, '\r').set(1, '\n').set(2, 26);
  const std::string dump = makeDump({record});
  writeFile(path("dump.bin"), dump);

  DumpReader reader;
  ASSERT_EQ(reader.open(path("dump.bin")), DumpOpenStatus::kOpened);
  ASSERT_EQ(reader.recordCount(), 1);
  EXPECT_EQ(reader.fileSize(), static_cast<std::int64_t>(dump.size()));
  EXPECT_EQ(reader.nextByte(), '\r');
  EXPECT_EQ(reader.nextByte(), '\n');
  EXPECT_EQ(reader.nextByte(), 26);
}

}  // namespace
}  // namespace trellin

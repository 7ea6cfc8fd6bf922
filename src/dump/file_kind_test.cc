/*
 * Hands recogniseFileKind the opening bytes of many sorts of file and checks which kind comes
 * back. A table of short literal headers covers the signatures and some near misses, while whole
 * dumps from the shared builders must match no kind. A last loop walks the enum's values and asks
 * both naming functions for words. The tests share no state and can run in any order.
 */
#include "dump/file_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundled_sample.h"
#include "dump_builder.h"

namespace trellin {
namespace {

using namespace std::string_literals;

TEST(FileKindTest, EachSignatureNamesItsKind) {
  // The s suffix keeps the zero bytes, at which a plain literal turned into a string would end.
  // The kUnknown row that also starts with BM differs only at offset 6, 01 for 00, so two matching
  // letters are not enough for a bitmap.
  const std::string bmpHeader =
      "BM\x36\x00\x0c\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00"s;
  const struct {
    std::string bytes;
    FileKind kind;
  } cases[] = {
      {"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n", FileKind::kPdf},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, FileKind::kPng},
      {"\xff\xd8\xff\xe0\0\x10JFIF"s, FileKind::kJpeg},
      {"GIF89a\x01\0\x01\0"s, FileKind::kGif},
      {"GIF87a\x01\0\x01\0"s, FileKind::kGif},
      {bmpHeader, FileKind::kBmp},
      {"BMP is a word a text may start with\n", FileKind::kText},
      {"BM\x36\x00\x0c\x00\x01\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00"s, FileKind::kUnknown},
      {"RIFF\x24\0\0\0WEBPVP8 "s, FileKind::kWebp},
      {"RIFF\x24\0\0\0WAVEfmt "s, FileKind::kUnknown},
      {"PK\x03\x04\x14\0\0\0"s, FileKind::kZip},
      {"PK\x05\x06\0\0\0\0"s, FileKind::kZip},
      {"\x1f\x8b\x08\0\0\0\0\0"s, FileKind::kGzip},
      {"7z\xbc\xaf\x27\x1c\0\x04"s, FileKind::kSevenZip},
      {"Rar!\x1a\x07\x01\0"s, FileKind::kRar},
      {"ID3\x04\0\0\0\0\0\0"s, FileKind::kMp3},
      {"\0\0\0 ftypisom"s, FileKind::kMp4},
      {"<!DOCTYPE html>\n<html lang=\"en\">", FileKind::kHtml},
      {"\xef\xbb\xbf  \r\n<HTML><head>", FileKind::kHtml},
      {"<!DOCTYPE bookmarks>\n<META HTTP-EQUIV=\"Content-Type\">\n<TITLE>B</TITLE>",
       FileKind::kHtml},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", FileKind::kText},
      {"<?xml version=\"1.0\"?>\n<a/>", FileKind::kXml},
      {"[Params]\r\nVersion=106\r\n", FileKind::kExerciseFile},
      {"DumpFile=dump.bin\r\nStartYear=5\r\nRestHR=52\r\n", FileKind::kText},
      {"Gr\xc3\xbc\xc3\x9f\x65\tund\r\nmehr\n", FileKind::kText},
      // Cut inside its last character, as the first bytes of a longer text are.
      {"caf\xc3", FileKind::kText},
      {"text with a bell\a", FileKind::kUnknown},
      {"not UTF-8 \xff\xfe", FileKind::kUnknown},
      {"\x7f\x45LF\x02\x01\x01"s, FileKind::kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recogniseFileKind(c.bytes), c.kind) << c.bytes;
  }
}

TEST(FileKindTest, DumpsAreNamedNothing) {
  // 44 and 60 are the sizes of the lap and sample tables, so these records are as full as they
  // get.
  std::vector<RecordBuilder> full;
  for (int i = 0; i < 255; ++i) full.push_back(sampleRecord(i, 44, 60));
  for (const std::string& dump : {makeDump(bundledSampleRecords()), makeDump(full)}) {
    // 4096 bytes hold six records of 666 and the first 100 bytes of a seventh; substr simply stops
    // early when a dump is shorter.
    EXPECT_EQ(recogniseFileKind(std::string_view(dump).substr(0, 4096)), FileKind::kUnknown);
  }
}

TEST(FileKindTest, EveryKindHasNamesOfItsOwn) {
  // Starts at 1 because kUnknown is 0 and its names are empty. kText is the last enumerator, so a
  // kind added after it is covered only once this bound moves.
  for (int k = 1; k <= static_cast<int>(FileKind::kText); ++k) {
    const auto kind = static_cast<FileKind>(k);
    EXPECT_FALSE(fileKindName(kind).empty()) << k;
    EXPECT_FALSE(fileKindWords(kind).empty()) << k;
  }
}

}  // namespace
}  // namespace trellin

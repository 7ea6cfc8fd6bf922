/*
 * Tells what kind of file some first bytes come from, and gives each kind a short name and a
 * phrase. Binary signatures are tried first, then the bytes must pass as text, and only then are
 * the openings of text formats compared. Those comparisons run on the text after its byte-order
 * mark and leading white space. The result rests on the bytes alone, with no file name and no
 * state kept between calls.
 */
#include "dump/file_kind.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/unicode.h"

namespace trellin {

namespace {

// The size test must come first: substr throws when `at` lies past the end. "WEBP" at 8, for
// example, needs 12 bytes.
bool startsWith(std::string_view bytes, std::string_view signature, std::size_t at = 0) {
  return bytes.size() >= at + signature.size() && bytes.substr(at, signature.size()) == signature;
}

// Only the letters of `bytes` are folded, so a capital in `lowerSignature` would never match.
bool startsWithNoCase(std::string_view bytes, std::string_view lowerSignature) {
  if (bytes.size() < lowerSignature.size()) return false;
  return std::equal(
      lowerSignature.begin(), lowerSignature.end(), bytes.begin(),
      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : b); });
}

// "BM" alone is two letters any file may start with: its reserved bytes
// must be zero and its second header one of the sizes pictures use.
bool isBmp(std::string_view bytes) {
  // The header size read below ends at byte 17, hence at least 18 bytes.
  if (!startsWith(bytes, "BM") || bytes.size() < 18) return false;
  // The length 4 is spelled out because a view made from the bare literal would end at its first
  // NUL and be empty.
  if (bytes.substr(6, 4) != std::string_view("\0\0\0\0", 4)) return false;
  // Going through unsigned char keeps a byte from 0x80 up from being sign-extended into the higher
  // bits.
  const auto byte = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
  };
  // Lowest byte first: 28 00 00 00 in hex gives 40, which is in the list.
  const std::uint32_t headerSize = byte(14) | byte(15) << 8U | byte(16) << 16U | byte(17) << 24U;
  constexpr std::uint32_t kHeaderSizes[] = {12, 40, 52, 56, 64, 108, 124};
  return std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), headerSize) !=
         std::end(kHeaderSizes);
}

bool isText(std::string_view bytes) {
  // The first bytes may stop inside a character, so an unfinished one at the end is left out:
  // "a\xd0" is judged as "a". Empty input passes as text.
  const std::string_view whole = bytes.substr(0, completeUtf8Length(bytes));
  const bool controlFree = std::none_of(whole.begin(), whole.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7f;
  });
  return controlFree && isValidUtf8(whole);
}

// A text that starts with a tag and has one of those every page starts
// with near its start (old pages have no doctype, or one of their own).
bool isHtml(std::string_view text) {
  // Expects what textStart returns; a leading space or byte-order mark would fail here.
  if (!startsWith(text, "<")) return false;
  if (startsWithNoCase(text, "<!doctype html")) return true;
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  // The tags are sought anywhere in the bytes given, so a comment may precede them, and are left
  // unclosed so that attributes may follow.
  return lower.find("<html") != std::string::npos || lower.find("<head") != std::string::npos ||
         lower.find("<title") != std::string::npos || lower.find("<body") != std::string::npos;
}

// The text after a UTF-8 byte-order mark and white space.
std::string_view textStart(std::string_view bytes) {
  // The mark has to go before the white space, since the search would otherwise stop at its first
  // byte. Text of nothing but white space gives an empty view.
  if (startsWith(bytes, "\xef\xbb\xbf")) bytes.remove_prefix(3);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first == std::string_view::npos ? std::string_view() : bytes.substr(first);
}

// Signatures are passed as plain literals, which works because none contains a NUL; one that did
// would be cut short there and match too much.
FileKind binaryKind(std::string_view bytes) {
  if (startsWith(bytes, "%PDF-")) return FileKind::kPdf;
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) return FileKind::kPng;
  if (startsWith(bytes, "\xff\xd8\xff")) return FileKind::kJpeg;
  if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return FileKind::kGif;
  if (isBmp(bytes)) return FileKind::kBmp;
  // RIFF is a container shared by other formats, so the type at offset 8 decides; the four size
  // bytes between are not compared.
  if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8)) return FileKind::kWebp;
  if (startsWith(bytes, "PK\x03\x04") || startsWith(bytes, "PK\x05\x06") ||
      startsWith(bytes, "PK\x07\x08")) {
    return FileKind::kZip;
  }
  if (startsWith(bytes, "\x1f\x8b\x08")) return FileKind::kGzip;
  if (startsWith(bytes, "7z\xbc\xaf\x27\x1c")) return FileKind::kSevenZip;
  if (startsWith(bytes, "Rar!\x1a\x07")) return FileKind::kRar;
  if (startsWith(bytes, "ID3")) return FileKind::kMp3;
  // The first four bytes hold a length that varies, so the signature is looked for after them.
  if (startsWith(bytes, "ftyp", 4)) return FileKind::kMp4;
  return FileKind::kUnknown;
}

}  // namespace

FileKind recogniseFileKind(std::string_view firstBytes) {
  // This has to precede the text test: "%PDF-", "GIF89a" and "ID3" are plain ASCII and could pass
  // as text.
  const FileKind binary = binaryKind(firstBytes);
  if (binary != FileKind::kUnknown) return binary;
  if (!isText(firstBytes)) return FileKind::kUnknown;
  const std::string_view text = textStart(firstBytes);
  if (startsWith(text, "[Params]")) return FileKind::kExerciseFile;
  // Tested before isHtml, so a page that opens with an XML declaration is reported as XML.
  if (startsWith(text, "<?xml")) return FileKind::kXml;
  if (isHtml(text)) return FileKind::kHtml;
  return FileKind::kText;
}

// No default branch: a new kind without its names does not build.
std::string_view fileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::kUnknown:
      return "";
    case FileKind::kPdf:
      return "pdf";
    case FileKind::kPng:
      return "png";
    case FileKind::kJpeg:
      return "jpeg";
    case FileKind::kGif:
      return "gif";
    case FileKind::kBmp:
      return "bmp";
    case FileKind::kWebp:
      return "webp";
    case FileKind::kZip:
      return "zip";
    case FileKind::kGzip:
      return "gzip";
    case FileKind::kSevenZip:
      return "7z";
    case FileKind::kRar:
      return "rar";
    case FileKind::kMp3:
      return "mp3";
    case FileKind::kMp4:
      return "mp4";
    case FileKind::kHtml:
      return "html";
    case FileKind::kXml:
      return "xml";
    case FileKind::kExerciseFile:
      return "exercise-file";
    case FileKind::kText:
      return "text";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

// Each phrase but the empty one brings its own article, ready for use inside a sentence. A new
// kind needs a case here as well as in fileKindName.
std::string_view fileKindWords(FileKind kind) {
  switch (kind) {
    case FileKind::kUnknown:
      return "";
    case FileKind::kPdf:
      return "a PDF document";
    case FileKind::kPng:
      return "a PNG picture";
    case FileKind::kJpeg:
      return "a JPEG picture";
    case FileKind::kGif:
      return "a GIF picture";
    case FileKind::kBmp:
      return "a BMP picture";
    case FileKind::kWebp:
      return "a WebP picture";
    case FileKind::kZip:
      return "a zip archive (or an office document)";
    case FileKind::kGzip:
      return "a gzip archive";
    case FileKind::kSevenZip:
      return "a 7z archive";
    case FileKind::kRar:
      return "a RAR archive";
    case FileKind::kMp3:
      return "an MP3 file";
    case FileKind::kMp4:
      return "an MP4 file";
    case FileKind::kHtml:
      return "an HTML file";
    case FileKind::kXml:
      return "an XML file";
    case FileKind::kExerciseFile:
      return "an exercise file converted earlier";
    case FileKind::kText:
      return "a text file";
  }
  return "";
}

}  // namespace trellin

// What a file chosen as the dump is, told by its first bytes, so that a
// picture, a document or an exercise file is named for what it is rather
// than read as a damaged dump.
#ifndef TRELLIN_DUMP_FILE_KIND_H_
#define TRELLIN_DUMP_FILE_KIND_H_

#include <string_view>

namespace trellin {

enum class FileKind {
  kUnknown,  // none of the kinds below: perhaps a dump
  kPdf,
  kPng,
  kJpeg,
  kGif,
  kBmp,
  kWebp,
  kZip,  // office documents too
  kGzip,
  kSevenZip,
  kRar,
  kMp3,
  kMp4,
  kHtml,
  kXml,
  kExerciseFile,  // "[Params]": an exercise file the converter wrote
  kText,          // valid UTF-8, no control byte but tab, CR and LF
};

// The kind `firstBytes`, the start of a file, shows. A text that is cut
// inside its last character counts as text, since the start may end
// anywhere. Only signatures at the very start are taken (HTML, XML and the
// exercise file after a byte-order mark and white space), so a dump, whose
// first bytes are an exercise record, is of none of these kinds but by
// chance; the caller asks only about files whose records already look
// impossible.
FileKind recogniseFileKind(std::string_view firstBytes);

// Names for front ends, fixed once given: "pdf", "exercise-file"; "" for
// kUnknown.
std::string_view fileKindName(FileKind kind);

// The kind in words after "is": "a PDF document", "a PNG picture"; "" for
// kUnknown.
std::string_view fileKindWords(FileKind kind);

}  // namespace trellin

#endif  // TRELLIN_DUMP_FILE_KIND_H_

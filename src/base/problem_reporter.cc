/*
 * Writes problems to a stream as single lines and supplies wording for their texts. A reported
 * problem is formatted by problemLine, framed with line ends, then written and flushed at once.
 * Quoting and failure descriptions are separate helpers: report escapes nothing itself, so a file
 * name has to pass through quoteName before it goes into a problem's text.
 */
#include "base/problem_reporter.h"

#include "base/text_forms.h"
#include "base/unicode.h"

namespace trellin {

namespace {

// Characters that are valid and yet must not reach a terminal as they are:
// C1 controls, the line and paragraph separators, and the marks that
// reorder or hide the text around them (a name could otherwise show its
// end as its start).
bool isMisleading(char32_t c) {
  return (c >= 0x80 && c <= 0x9f) || c == 0x2028 || c == 0x2029 || c == 0x061c || c == 0x200e ||
         c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

void appendByteEscape(unsigned char byte, std::string& text) {
  text += "\\x";
  appendHexByte(text, byte);
}

// Writes exactly four digits, enough because isMisleading accepts nothing above 0x2069. Shifts 12,
// 8, 4 and 0 turn 0x202e into 2, 0, 2, e.
void appendCharacterEscape(char32_t c, std::string& text) {
  text += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) text += kHexDigits[(c >> shift) & 15];
}

}  // namespace

void ProblemLines::report(const Problem& problem) {
  line_.assign(startOnNewLine_ ? lineEnd_ : "")
      .append(problemLine(program_, problem))
      .append(lineEnd_);
  // The extra line end is owed once; later reports follow a line this reporter ended itself.
  startOnNewLine_ = false;
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  out_.flush();
}

std::string describeFailure(const FileError& error) {
  switch (error.kind) {
    case FileErrorKind::kIsDirectory:
      return "is a directory";
    case FileErrorKind::kNotRegularFile:
      return "is not a regular file";
    case FileErrorKind::kMarkedReadOnly:
      return "is marked read-only; left unchanged";
    case FileErrorKind::kNotWritable:
      return "cannot be replaced (" + error.reason + "); left unchanged";
    case FileErrorKind::kChanged:
      return "was replaced while it was being opened";
    // These kinds have no wording of their own and share the general sentence below, built from
    // the operation and reason.
    case FileErrorKind::kOther:
    case FileErrorKind::kExists:
    case FileErrorKind::kNotFound:
    case FileErrorKind::kNameTooLong:
      break;
  }
  return "cannot be " + error.operation + " (" + error.reason + ")";
}

std::string quoteName(std::string_view name) {
  std::string text = "\"";
  while (!name.empty()) {
    const auto byte = static_cast<unsigned char>(name[0]);
    if (byte < 0x80) {
      // Escaping the backslash too keeps a name that literally contains \x1b distinct from one
      // holding that control byte.
      if (byte == '"' || byte == '\\') {
        text += '\\';
        text += name[0];
      } else if (byte < 0x20 || byte == 0x7f) {
        appendByteEscape(byte, text);
      } else {
        text += name[0];
      }
      name.remove_prefix(1);
      continue;
    }
    const std::optional<DecodedCharacter> decoded = decodeUtf8(name);
    if (!decoded) {
      appendByteEscape(byte, text);
      // Dropping one byte, not the rest, lets decoding resume at the next: "\xff\xfea" shows two
      // escapes and then a plain a.
      name.remove_prefix(1);
    } else {
      if (isMisleading(decoded->codePoint)) {
        appendCharacterEscape(decoded->codePoint, text);
      } else {
        text.append(name.substr(0, decoded->length));
      }
      name.remove_prefix(decoded->length);
    }
  }
  text += '"';
  return text;
}

}  // namespace trellin

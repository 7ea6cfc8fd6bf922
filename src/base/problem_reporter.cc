#include "base/problem_reporter.h"

#include "base/text_forms.h"

namespace trellin {

void ProblemReporter::report(std::string_view message) {
  line_.assign(startOnNewLine_ ? lineEnd_ : "").append(prefix_).append(message).append(lineEnd_);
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
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      text += "\\x";
      appendHexByte(text, byte);
    } else {
      text += c;
    }
  }
  text += '"';
  return text;
}

}  // namespace trellin

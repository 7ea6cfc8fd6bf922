#include "base/problem_reporter.h"

namespace trellin {

void ProblemReporter::report(std::string_view message) {
  line_.assign(startOnNewLine_ ? lineEnd_ : "").append(prefix_).append(message).append(lineEnd_);
  startOnNewLine_ = false;
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  out_.flush();
}

std::string quoteName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    } else {
      text += c;
    }
  }
  text += '"';
  return text;
}

}  // namespace trellin

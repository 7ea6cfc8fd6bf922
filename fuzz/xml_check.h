// A small well-formedness check of XML text for the export fuzz target: the
// declaration first, one root element, matching start and end tags, quoted
// attribute values, and text and attributes free of '<' and of '&' outside
// the five predefined entities and character references. Enough for what
// the TCX writer produces; no DTD, comment, CDATA or processing instruction
// beyond the declaration is accepted.
#ifndef TRELLIN_FUZZ_XML_CHECK_H_
#define TRELLIN_FUZZ_XML_CHECK_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trellin {

class XmlCheck {
 public:
  explicit XmlCheck(std::string_view text) : text_(text) {}

  // True when the whole text is one well-formed document.
  bool wellFormed() {
    if (!skip("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) return false;
    skipSpace();
    if (!element()) return false;
    skipSpace();
    return at_ == text_.size();
  }

 private:
  static bool nameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
  }
  static bool nameChar(char c) {
    return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }
  bool more() const { return at_ < text_.size(); }
  char peek() const { return more() ? text_[at_] : '\0'; }
  bool skip(std::string_view piece) {
    if (text_.substr(at_, piece.size()) != piece) return false;
    at_ += piece.size();
    return true;
  }
  void skipSpace() {
    while (more() && (peek() == ' ' || peek() == '\n' || peek() == '\t' || peek() == '\r')) ++at_;
  }
  bool name(std::string& out) {
    if (!nameStart(peek())) return false;
    const std::size_t start = at_;
    while (more() && nameChar(peek())) ++at_;
    out.assign(text_.substr(start, at_ - start));
    return true;
  }
  // At '&': one predefined entity or character reference.
  bool reference() {
    for (std::string_view entity : {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"}) {
      if (skip(entity)) return true;
    }
    if (!skip("&#")) return false;
    const bool hex = skip("x");
    std::size_t digits = 0;
    while (more() &&
           ((peek() >= '0' && peek() <= '9') ||
            (hex && ((peek() >= 'a' && peek() <= 'f') || (peek() >= 'A' && peek() <= 'F'))))) {
      ++at_;
      ++digits;
    }
    return digits > 0 && skip(";");
  }
  bool attributes(std::vector<std::string>& seen) {
    for (;;) {
      const std::size_t before = at_;
      skipSpace();
      if (peek() == '>' || peek() == '/') return true;
      if (at_ == before) return false;  // attributes need space before them
      std::string attribute;
      if (!name(attribute)) return false;
      for (const std::string& other : seen) {
        if (other == attribute) return false;
      }
      seen.push_back(attribute);
      skipSpace();
      if (!skip("=")) return false;
      skipSpace();
      const char quote = peek();
      if (quote != '"' && quote != '\'') return false;
      ++at_;
      while (more() && peek() != quote) {
        if (peek() == '<') return false;
        if (peek() == '&') {
          if (!reference()) return false;
        } else {
          ++at_;
        }
      }
      if (!skip(std::string_view(&quote, 1))) return false;
    }
  }
  // One element and everything in it.
  bool element() {
    if (!skip("<")) return false;
    std::string tag;
    if (!name(tag)) return false;
    std::vector<std::string> seen;
    if (!attributes(seen)) return false;
    if (skip("/>")) return true;
    if (!skip(">")) return false;
    for (;;) {
      if (!more()) return false;
      if (skip("</")) {
        std::string closing;
        if (!name(closing) || closing != tag) return false;
        skipSpace();
        return skip(">");
      }
      if (peek() == '<') {
        if (!element()) return false;
      } else if (peek() == '&') {
        if (!reference()) return false;
      } else if (peek() == ']' && skip("]]>")) {
        return false;
      } else {
        ++at_;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace trellin

#endif  // TRELLIN_FUZZ_XML_CHECK_H_

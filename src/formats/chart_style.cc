/*
 * Builds the strings an SVG chart is made of, and the integer arithmetic that places them. The
 * append functions add to the end of the caller's string and keep no state, so the order of calls
 * is the order of the output. Elements carry the light colours as attributes, while the size and
 * dark-scheme functions write CSS that overrides them by class.
 */
#include "formats/chart_style.h"

#include "base/text_forms.h"

namespace trellin {

// Sums widths in thousandths of the text size, counting a UTF-8 character once, at its first byte.
// "9:15" at size 28 gives (3 * 640 + 340) * 28 = 63280, rounded up to 64 units.
int textWidth(std::string_view text, int size) {
  int thousandths = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xC0) continue;  // the rest of a character
    if (c >= '0' && c <= '9') {
      thousandths += 640;
    } else if (c == ' ' || c == ':' || c == '.' || c == ',') {
      thousandths += 340;
    } else if (c >= 'A' && c <= 'Z') {
      thousandths += 740;
    } else {
      thousandths += 620;
    }
  }
  return (thousandths * size + 999) / 1000;
}

int drawnTextWidth(std::string_view text, int size) {
  constexpr std::string_view kNarrow = "ijl.,:;!'|";
  constexpr std::string_view kSlim = " ftrI()[]-/";
  int thousandths = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xC0) continue;  // the rest of a character
    if (kNarrow.find(c) != std::string_view::npos) {
      thousandths += 300;
    } else if (kSlim.find(c) != std::string_view::npos) {
      thousandths += c == ' ' ? 320 : 410;
    } else if (c == 'm' || c == 'w' || c == 'M' || c == 'W') {
      thousandths += 980;
    } else if ((c >= 'A' && c <= 'Z') || byte >= 0x80) {
      thousandths += 760;
    } else {
      thousandths += 620;
    }
  }
  return (thousandths * size + 999) / 1000;
}

int scaled(std::int64_t value, std::int64_t range, int length) {
  // Only a damaged file comes near this; a coarser scale cannot overflow.
  while (range > (std::int64_t{1} << 52)) {
    value >>= 1;
    range >>= 1;
  }
  if (range <= 0) return 0;
  // Adding half the range rounds to the nearest unit: 1 of 3 over 800 is 801 / 3 = 267.
  return static_cast<int>((value * length + range / 2) / range);
}

void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

void appendAttribute(std::string& out, std::string_view name, std::int64_t value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendDecimal(out, value);
  out += '"';
}

void appendLine(std::string& out, int x1, int y1, int x2, int y2) {
  out += "<line";
  appendAttribute(out, "x1", x1);
  appendAttribute(out, "y1", y1);
  appendAttribute(out, "x2", x2);
  appendAttribute(out, "y2", y2);
  out += "/>\n";
}

void appendText(std::string& out, int x, int y, std::string_view extra, std::string_view content) {
  out += "<text";
  appendAttribute(out, "x", x);
  appendAttribute(out, "y", y);
  // Written as it stands, unlike the content, so its values must already be escaped.
  out += extra;
  out += '>';
  appendEscaped(out, content);
  out += "</text>\n";
}

void appendColour(std::string& out, std::string_view attribute, const SchemeColour& colour) {
  out += ' ';
  out += attribute;
  out += "=\"";
  out += colour.light;
  out += '"';
}

// Leaves the @media block open for the caller to add rules and close. Append the steps in rising
// order: at 400 px both the 720 and the 480 rule match, and the later one wins.
void appendTextSizeRules(std::string& out, std::size_t step, std::string_view rootClass) {
  out += "@media (max-width: ";
  appendDecimal(out, kTextSizeSteps[step].maxWidth);
  out += "px) {\n  .";
  out += rootClass;
  out += " text { font-size: ";
  appendDecimal(out, kTextSizeSteps[step].size);
  out += "px }\n";
}

namespace {

struct DarkRule {
  std::string_view selector;  // the class, with what is drawn in it when it matters
  std::string_view property;
  const SchemeColour* colour;
};

// CSS outranks the light scheme's presentation attributes, so these rules
// are all the dark scheme needs.
constexpr DarkRule kDarkRules[] = {
    {".bg", "fill", &kBackground},  {".ink", "fill", &kInk},        {".axis", "stroke", &kAxis},
    {".grid", "stroke", &kGrid},    {".laps", "stroke", &kLaps},    {".hr", "stroke", &kHeartRate},
    {".hr", "fill", &kHeartRate},   {".rest", "stroke", &kRest},    {".rl", "fill", &kRest},
    {".hg", "fill", &kHatchGround}, {".hs", "fill", &kHatchStripe}, {".bar", "fill", &kBar},
};

}  // namespace

// With rootClass "c" the first rule reads `.c .bg { fill: #121212 }`, so only elements inside that
// class change.
void appendDarkScheme(std::string& out, std::string_view rootClass) {
  out += "@media (prefers-color-scheme: dark) {\n";
  for (const DarkRule& rule : kDarkRules) {
    out += "  .";
    out += rootClass;
    out += ' ';
    out += rule.selector;
    out += " { ";
    out += rule.property;
    out += ": ";
    out += rule.colour->dark;
    out += " }\n";
  }
  out += "}\n";
}

}  // namespace trellin

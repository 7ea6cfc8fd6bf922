// What every chart shares: the viewBox's width, the text sizes for the
// widths a chart is shown at, the colours of the light and the dark scheme,
// the font, a text's estimated width, and the small pieces of SVG the charts
// are written with. Pure; every coordinate an integer.
#ifndef TRELLIN_FORMATS_CHART_STYLE_H_
#define TRELLIN_FORMATS_CHART_STYLE_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace trellin {

// Every chart's viewBox is this many units wide, at width 100 %: one unit
// is the shown width / 800 px.
inline constexpr int kChartWidth = 800;

// The text's size in user units up to a shown width (CSS px; 0: any
// width), largest width first. Each size is at least 11 px tall from the
// width where the next step ends (the last from 320 px) up to its own:
// 13 units from 677 px, 19 from 463 px, 26 from 339 px, 28 from 315 px.
struct TextSizeStep {
  int size = 0;
  int maxWidth = 0;
};
inline constexpr TextSizeStep kTextSizeSteps[] = {{13, 0}, {19, 720}, {26, 480}, {28, 338}};
inline constexpr std::size_t kTextSizeStepCount = std::size(kTextSizeSteps);
// The size a chart's layout is made for, so that it keeps its places at
// every width.
inline constexpr int kLargestTextSize = 28;
// The narrowest shown width the sizes are made for.
inline constexpr int kNarrowestChartPx = 320;

inline constexpr std::string_view kFontFamily =
    "system-ui, 'Segoe UI', Roboto, 'Helvetica Neue', Arial, 'Liberation Sans', "
    "'DejaVu Sans', sans-serif";

// A colour for the light scheme (written as the element's attribute, so a
// viewer without CSS shows it) and its dark-scheme twin, which has at least
// the same contrast against the dark background as the light one against
// the light background.
struct SchemeColour {
  std::string_view light;
  std::string_view dark;
};
inline constexpr SchemeColour kBackground = {"#ffffff", "#121212"};
inline constexpr SchemeColour kInk = {"#222222", "#eeeeee"};  // text
inline constexpr SchemeColour kAxis = {"#999999", "#5e5e5e"};
inline constexpr SchemeColour kGrid = {"#e2e2e2", "#2c2c2c"};
inline constexpr SchemeColour kHeartRate = {"#c62828", "#ff6b6b"};
inline constexpr SchemeColour kRest = {"#1f5fa8", "#7eaaf0"};
inline constexpr SchemeColour kLaps = {"#555555", "#a8a8a8"};
inline constexpr SchemeColour kHatchGround = {"#f4f4f4", "#1c1c1c"};
inline constexpr SchemeColour kHatchStripe = {"#cfcfcf", "#404040"};
inline constexpr SchemeColour kBar = {"#1f5fa8", "#6a9ae0"};

// How wide `text` (UTF-8) is at `size` units, erring wide for the usual
// sans-serif fonts (their digits are 0.55 to 0.64 em), so that labels kept
// apart by it never touch.
int textWidth(std::string_view text, int size);

// How wide `text` (UTF-8) is drawn at `size` units in the widest of the
// usual sans-serif fonts, by its letters' shapes (narrow i, l, t, f, r and
// spaces; wide m, w and capitals; any letter outside ASCII as a capital),
// closer than textWidth: for deciding whether a row of words still fits
// before the chart's edge, where textWidth's margin would move a row that
// fits.
int drawnTextWidth(std::string_view text, int size);

// `value` of `range` as a share of `length` units, rounded; 0 when the range
// is empty. 0 <= value <= range; any range of 64 bits.
int scaled(std::int64_t value, std::int64_t range, int length);

// Appends `text` with &, <, > and " escaped for XML.
void appendEscaped(std::string& out, std::string_view text);

// Appends ` NAME="VALUE"` for a number.
void appendAttribute(std::string& out, std::string_view name, std::int64_t value);

// Appends a <line> from (x1, y1) to (x2, y2).
void appendLine(std::string& out, int x1, int y1, int x2, int y2);

// Appends a <text> at (x, y) with the attributes `extra` (each with a space
// before it) and `content`, escaped.
void appendText(std::string& out, int x, int y, std::string_view extra, std::string_view content);

// Appends ` ATTRIBUTE="COLOUR"` with the light scheme's colour.
void appendColour(std::string& out, std::string_view attribute, const SchemeColour& colour);

// Appends the opening of `@media (max-width: ...) {` for step `step` (1 to
// kTextSizeStepCount - 1) of kTextSizeSteps, and the rule that sets every
// text of the charts of class `rootClass` to that step's size.
void appendTextSizeRules(std::string& out, std::size_t step, std::string_view rootClass);

// Appends the dark scheme as one `@media (prefers-color-scheme: dark)`
// block for the charts of class `rootClass`: the classes below take their
// colours' dark twins, as fill or stroke as each is drawn.
//   bg (fill kBackground), ink (fill kInk), axis, grid, laps (stroke),
//   hr (stroke and fill kHeartRate), rest (stroke kRest), rl (fill kRest),
//   hg, hs (fill kHatchGround, kHatchStripe), bar (fill kBar).
void appendDarkScheme(std::string& out, std::string_view rootClass);

}  // namespace trellin

#endif  // TRELLIN_FORMATS_CHART_STYLE_H_

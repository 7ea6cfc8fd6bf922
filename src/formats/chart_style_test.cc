/*
 * Checks the sizes, colours and dark rules by arithmetic and text search, without drawing a chart.
 * The colour test turns hex colours into luminances and compares contrasts between the schemes, so
 * changing a light colour may call for a new dark twin.
 */
#include "formats/chart_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace trellin {
namespace {

TEST(ChartStyleTest, EveryTextIsElevenPixelsTallFromTheNarrowestWidthOn) {
  // Step i's size holds from its own widest width down to the next step's;
  // the last down to the narrowest width the charts are made for.
  for (std::size_t i = 0; i < kTextSizeStepCount; ++i) {
    const int narrowest =
        i + 1 < kTextSizeStepCount ? kTextSizeSteps[i + 1].maxWidth + 1 : kNarrowestChartPx;
    // A size shows as size * width / 800 px; multiplying out keeps this in integers. The tightest
    // step is 26 at 339 px: 8814 against 8800.
    EXPECT_GE(kTextSizeSteps[i].size * narrowest, 11 * kChartWidth) << "step " << i;
    EXPECT_LE(kTextSizeSteps[i].size, kLargestTextSize) << "step " << i;
    if (i > 0) {
      // Step 0's maxWidth of 0 means any width, so step 1 is compared with a large number instead.
      EXPECT_LT(kTextSizeSteps[i].maxWidth, i > 1 ? kTextSizeSteps[i - 1].maxWidth : 100000);
      EXPECT_GT(kTextSizeSteps[i].size, kTextSizeSteps[i - 1].size) << "step " << i;
    }
  }
}

// Expects "#rrggbb": channel i is the two digits at 1 + 2 * i, made linear before weighting, so
// white gives 1 and black 0.
double luminance(std::string_view hex) {
  double total = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (std::size_t i = 0; i < 3; ++i) {
    const double c = std::stoi(std::string(hex.substr(1 + 2 * i, 2)), nullptr, 16) / 255.0;
    total += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return total;
}

// The order of the two does not matter: equal colours give 1, black and white 21.
double contrast(std::string_view a, std::string_view b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ChartStyleTest, TheDarkSchemeKeepsEveryColoursContrast) {
  const struct {
    const char* name;
    SchemeColour colour;
  } colours[] = {{"ink", kInk},
                 {"axis", kAxis},
                 {"grid", kGrid},
                 {"heart rate", kHeartRate},
                 {"rest", kRest},
                 {"laps", kLaps},
                 {"hatch stripe", kHatchStripe},
                 {"bar", kBar}};
  for (const auto& c : colours) {
    const double light = contrast(c.colour.light, kBackground.light);
    const double dark = contrast(c.colour.dark, kBackground.dark);
    EXPECT_GE(dark, light) << c.name;
    // As much, not a louder chart: a grid line stays faint.
    EXPECT_LT(dark, light * 1.5) << c.name;
  }
  EXPECT_GE(contrast(kHatchStripe.dark, kHatchGround.dark),
            contrast(kHatchStripe.light, kHatchGround.light));
}

TEST(ChartStyleTest, TheDarkSchemeRulesAreScopedToTheRootsClass) {
  std::string style;
  appendDarkScheme(style, "trellin-weeks");
  EXPECT_TRUE(style.starts_with("@media (prefers-color-scheme: dark) {\n"));
  EXPECT_TRUE(style.ends_with("}\n"));
  EXPECT_NE(style.find("  .trellin-weeks .bg { fill: #121212 }\n"), std::string::npos);
  EXPECT_NE(style.find("  .trellin-weeks .bar { fill: " + std::string(kBar.dark) + " }\n"),
            std::string::npos);
  for (std::size_t at = style.find("\n  "); at != std::string::npos;
       at = style.find("\n  ", at + 1)) {
    // The rule starts 3 characters after the match, and ".trellin-weeks " is 15 long. The closing
    // brace is not indented, so the search skips it.
    EXPECT_EQ(style.compare(at + 3, 15, ".trellin-weeks "), 0) << style.substr(at);
  }
}

}  // namespace
}  // namespace trellin

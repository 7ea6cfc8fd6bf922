#include "formats/svg_chart.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "checks/chart_check.h"
#include "exercise/utc_time.h"

namespace trellin {
namespace {

// 2005-03-05 9:00:00 by the monitor's clock.
const std::int64_t kStart = daysFromCivil({2005, 3, 5}) * kSecondsPerDay + 9 * 3600;

Exercise exerciseOf(std::vector<int> samples, std::int64_t interval, std::vector<Lap> laps,
                    int rest = 0) {
  Exercise exercise;
  exercise.localStart = kStart;
  exercise.interval = interval;
  exercise.samples = std::move(samples);
  exercise.laps = std::move(laps);
  exercise.restHeartRate = rest;
  return exercise;
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

bool hasText(const std::string& svg, const std::string& content) {
  for (const std::string& t : chartTexts(svg)) {
    if (t == content) return true;
  }
  return false;
}

// The y of each point of the heart-rate path, and the number of subpaths.
struct PathShape {
  std::size_t subpaths = 0;
  std::vector<int> ys;
};

PathShape heartRatePath(const std::string& svg) {
  PathShape shape;
  std::smatch path;
  if (!std::regex_search(svg, path, std::regex("<path[^>]* d=\"([^\"]*)\""))) return shape;
  const std::string d = path[1];
  shape.subpaths = count(d, "M");
  const std::regex point("(\\d+) (\\d+)");
  for (auto it = std::sregex_iterator(d.begin(), d.end(), point); it != std::sregex_iterator();
       ++it) {
    shape.ys.push_back(std::stoi((*it)[2]));
  }
  return shape;
}

std::string styleOf(const std::string& svg) {
  const std::size_t start = svg.find("<style");
  return svg.substr(start, svg.find("</style>") - start);
}

// Each sample has its own heart rate, the gaps between readings included,
// so that the chart shows where the gaps are.
const Exercise kWithGaps = exerciseOf({120, 130, 0, 140, 0, 0, 150, 160, 170}, 30,
                                      {{0, 1200, 125}, {1200, 2400, 150}}, 52);

TEST(SvgChartTest, IsAStandaloneChartThatScalesAndHoldsOnlyIntegers) {
  for (const Exercise& exercise :
       {kWithGaps, exerciseOf({}, 30, {}), exerciseOf({120, 0, 121}, 999'999'999, {{0, 5, 0}}),
        exerciseOf({255, 1}, 5, {{0, 100'000'000'000, 0}}, 255)}) {
    const std::string svg = renderSvg(exercise);
    EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_NE(svg.find(" width=\"100%\" viewBox=\"0 0 800 450\""), std::string::npos);
    EXPECT_NE(svg.find("<title>"), std::string::npos);
    EXPECT_NE(svg.find("<desc>"), std::string::npos);
    // The text grows down to 320 px wide, and the dark scheme has its colours.
    EXPECT_NE(svg.find("@media (max-width: 480px)"), std::string::npos);
    EXPECT_NE(svg.find("@media (max-width: 338px) {\n  .trellin-chart text { font-size: 28px }"),
              std::string::npos);
    EXPECT_NE(svg.find("@media (prefers-color-scheme: dark) {\n  .trellin-chart .bg { fill: "),
              std::string::npos);
    // Nothing outside the file: no script, no link, no font file.
    for (const char* outside : {"<script", "href", "@import", "@font-face", "url(http"}) {
      EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
    }
    EXPECT_EQ(svg.find('\r'), std::string::npos);
    EXPECT_EQ(renderSvg(exercise), svg);
    // The style is every chart's, so that a page can hold several inline.
    EXPECT_EQ(styleOf(svg), styleOf(renderSvg(kWithGaps)));
    EXPECT_NE(styleOf(svg).find(".trellin-chart "), std::string::npos);
    // Every coordinate an integer inside the viewBox.
    EXPECT_EQ(badCoordinate(svg, 800), "");
  }
}

TEST(SvgChartTest, TitleLineNamesStartLengthLapsAndTheHeartRates) {
  const std::string svg = renderSvg(kWithGaps);
  // 9 samples of 30 s after the last split at 4:00: a tail lap to 4:30.
  EXPECT_TRUE(hasText(svg, "2005-03-05 9:00:00 \u00b7 0:04:30 \u00b7 3 laps"));
  // (120 + 130 + 140 + 150 + 160 + 170) / 6 = 145; the gaps do not count.
  EXPECT_TRUE(hasText(svg, "average 145 bpm \u00b7 highest 170 bpm"));
  EXPECT_NE(svg.find("<title>Heart rate, 2005-03-05 9:00:00 \u00b7 0:04:30 \u00b7 3 laps</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("Lap 3 (after the last split): 9:04:00 to 9:04:30."), std::string::npos);
  EXPECT_NE(svg.find("resting heart rate 52 bpm"), std::string::npos);
  // One lap, and an average that rounds up.
  EXPECT_TRUE(hasText(renderSvg(exerciseOf({120, 121}, 5, {})),
                      "2005-03-05 9:00:00 \u00b7 0:00:10 \u00b7 1 lap"));
  EXPECT_TRUE(
      hasText(renderSvg(exerciseOf({120, 121}, 5, {})), "average 121 bpm \u00b7 highest 121 bpm"));
  // A recording that ends on tenths lasts to the second after, as the
  // exported files end it: a split at 1:00.3 is 0:01:01.
  EXPECT_TRUE(hasText(renderSvg(exerciseOf({120, 121}, 30, {{0, 603, 0}})),
                      "2005-03-05 9:00:00 \u00b7 0:01:01 \u00b7 1 lap"));
}

TEST(SvgChartTest, HeartRateLineBreaksWhereASampleHasNoReading) {
  const std::string svg = renderSvg(kWithGaps);
  const PathShape path = heartRatePath(svg);
  // Runs 120-130 and 150-160-170 are lines, the lone 140 a dot; no point
  // stands for a sample of 0.
  EXPECT_EQ(path.subpaths, 2u);
  EXPECT_EQ(path.ys.size(), 5u);
  EXPECT_EQ(count(svg, "<circle"), 1u);
  // The axis runs from 120 to 170 (step 10): 120 on the plot's bottom
  // edge, 170 on its top one, nothing below.
  EXPECT_EQ(path.ys.front(), 364);
  EXPECT_EQ(path.ys.back(), 104);
  for (const int y : path.ys) EXPECT_LE(y, 364);
  for (const char* label : {"120", "130", "140", "150", "160", "170", "9:00:00", "9:04:30"}) {
    EXPECT_TRUE(hasText(svg, label)) << label;
  }
}

TEST(SvgChartTest, LapsAreNumberedAndTheTailLapIsHatched) {
  const std::string withTail = renderSvg(kWithGaps);
  for (const char* number : {"1", "2", "3"}) EXPECT_TRUE(hasText(withTail, number)) << number;
  EXPECT_EQ(count(withTail, "fill=\"url(#trellin-tail)\""), 2u);  // the band and the legend
  EXPECT_TRUE(hasText(withTail, "after the last split"));
  EXPECT_TRUE(hasText(withTail, "split"));
  // Laps to the last sample's end: no tail lap, no hatching.
  const std::string withoutTail =
      renderSvg(exerciseOf({120, 130, 140}, 30, {{0, 600}, {600, 900}}));
  EXPECT_EQ(withoutTail.find("url(#"), std::string::npos);
  EXPECT_FALSE(hasText(withoutTail, "3"));
  // 44 laps of 10 s: numbers that would crowd are left out, more of them on
  // narrower screens, and the first lap's always stays.
  std::vector<Lap> many;
  for (std::int64_t i = 0; i < 44; ++i) many.push_back({i * 100, (i + 1) * 100, 0});
  const std::string crowded = renderSvg(exerciseOf(std::vector<int>(44, 130), 10, many));
  const std::size_t shown = count(crowded, "y=\"94\"");
  EXPECT_GT(shown, 10u);
  EXPECT_LT(shown, 44u);
  EXPECT_GT(count(crowded, "y=\"94\" class=\"ls\""), 0u);
  EXPECT_TRUE(hasText(crowded, "1"));
}

TEST(SvgChartTest, RestLineOnlyWhereTheAxisReachesIt) {
  const auto withRest = [](int bpm) {
    return renderSvg(exerciseOf({60, 170}, 60, {}, bpm));  // the axis is 60 to 180
  };
  for (const int bpm : {60, 120, 180}) {  // 180 at the top: the label below the line
    EXPECT_TRUE(hasText(withRest(bpm), "rest " + std::to_string(bpm))) << bpm;
    EXPECT_EQ(count(withRest(bpm), "class=\"rest\""), 1u) << bpm;
  }
  for (const int bpm : {0, 59, 181}) {
    EXPECT_EQ(withRest(bpm).find("class=\"rest\""), std::string::npos) << bpm;
    EXPECT_FALSE(hasText(withRest(bpm), "rest " + std::to_string(bpm))) << bpm;
  }
}

TEST(SvgChartTest, WithoutPlacedSamplesTheLapsAloneAndTheWords) {
  const struct {
    const char* label;
    Exercise exercise;
    const char* words;
  } cases[] = {
      {"no samples", exerciseOf({}, 5, {{0, 3000, 128}, {3000, 7500, 137}}, 52),
       "no heart-rate samples"},
      {"interval 0", exerciseOf({118, 124}, 0, {{0, 2400, 122}}, 52), "no heart-rate samples"},
      {"none with a reading", exerciseOf({0, 0, 0}, 5, {{0, 100, 0}}, 52),
       "no heart-rate readings"},
  };
  for (const auto& c : cases) {
    const std::string svg = renderSvg(c.exercise);
    EXPECT_TRUE(hasText(svg, c.words)) << c.label;
    EXPECT_EQ(svg.find("<path"), std::string::npos) << c.label;
    EXPECT_EQ(svg.find("class=\"rest\""), std::string::npos) << c.label;
    EXPECT_FALSE(hasText(svg, "heart rate (bpm)")) << c.label;
    EXPECT_TRUE(hasText(svg, "1")) << c.label;
  }
  // A recording of 0 s has one tick, at its start.
  const std::string empty = renderSvg(exerciseOf({}, 0, {}));
  EXPECT_TRUE(hasText(empty, "9:00:00"));
  EXPECT_TRUE(hasText(empty, "2005-03-05 9:00:00 \u00b7 0:00:00 \u00b7 1 lap"));
}

// In another language (the tests' fixture catalog, with long legend
// words): its words, its code on the root, and the legend in more rows
// where the words need them, the chart taller by each; the numbers as in
// English.
TEST(SvgChartTest, AnotherLanguageTakesItsWordsAndLaysTheLegendOutByThem) {
  const words::Language* polish = words::languageNamed("pl-x-test");
  ASSERT_NE(polish, nullptr);
  const std::string svg = renderSvg(kWithGaps, *polish);
  EXPECT_NE(svg.find("viewBox=\"0 0 800 522\" role=\"img\" xml:lang=\"pl-x-test\">"),
            std::string::npos);
  for (const char* words : {"tętno (uderzenia na minutę)", "międzyczas okrążenia",
                            "po ostatnim międzyczasie", "170", "9:00:00"}) {
    EXPECT_TRUE(hasText(svg, words)) << words;
  }
  EXPECT_FALSE(hasText(svg, "split"));
  EXPECT_TRUE(badCoordinate(svg, 800).empty()) << badCoordinate(svg, 800);
  // One row at the smallest text; the third entry on a second row as the
  // text grows, then each entry on its own.
  const std::string style = styleOf(svg);
  EXPECT_EQ(svg.find("translate(12 36)"), std::string::npos);
  for (const char* move : {".k2 { transform: translate(12px, 36px) }",
                           ".k1 { transform: translate(12px, 36px) }",
                           ".k2 { transform: translate(12px, 72px) }"}) {
    EXPECT_NE(style.find(move), std::string::npos) << move;
  }
  // Only the rows of the entries a chart shows make it taller: without a
  // tail lap the third entry's rows go, without laps or readings every one's.
  const struct {
    const char* label;
    Exercise exercise;
    const char* viewBox;
  } fewer[] = {
      {"no tail lap", exerciseOf({120, 130, 140}, 30, {{0, 600}, {600, 900}}), "0 0 800 486"},
      {"one lap, no readings", exerciseOf({0, 0, 0}, 30, {}), "0 0 800 450"},
  };
  for (const auto& c : fewer) {
    const std::string drawn = renderSvg(c.exercise, *polish);
    std::smatch viewBox;
    ASSERT_TRUE(std::regex_search(drawn, viewBox, std::regex("viewBox=\"([^\"]*)\""))) << c.label;
    EXPECT_EQ(viewBox[1], c.viewBox) << c.label;
    EXPECT_FALSE(hasText(drawn, "po ostatnim międzyczasie")) << c.label;
  }
  // English keeps one row at every size.
  const std::string english = renderSvg(kWithGaps);
  EXPECT_NE(english.find("viewBox=\"0 0 800 450\" role=\"img\" xml:lang=\"en\">"),
            std::string::npos);
  EXPECT_EQ(styleOf(english).find("px, 36px)"), std::string::npos);
}

}  // namespace
}  // namespace trellin

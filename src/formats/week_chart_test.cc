#include "formats/week_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "checks/chart_check.h"
#include "exercise/utc_time.h"
#include "formats/training_summary.h"

namespace trellin {
namespace {

// An exercise that starts at `hour` on the day and lasts `minutes`, its
// length given by one lap as a file without samples has it.
Exercise exerciseAt(CivilDate day, std::int64_t hour, std::int64_t minutes) {
  Exercise exercise;
  exercise.localStart = daysFromCivil(day) * kSecondsPerDay + hour * 3600;
  exercise.laps = {{0, minutes * 600, 0}};
  return exercise;
}

// 1 March 2005 (a Tuesday) to 19 June 2006: an hour on most days, none in
// August 2005, and a long week in May 2006.
std::vector<Exercise> history() {
  std::vector<Exercise> exercises;
  for (std::int64_t day = daysFromCivil({2005, 3, 1}); day <= daysFromCivil({2006, 6, 19});
       day += 2) {
    const CivilDate date = civilFromDays(day);
    if (date.year == 2005 && date.month == 8) continue;
    exercises.push_back(exerciseAt(date, 7, date.year == 2006 && date.month == 5 ? 150 : 60));
  }
  return exercises;
}

std::string render(const std::vector<Exercise>& exercises) { return renderWeekChart(exercises); }

struct Bar {
  int x, y, width, height;
};

std::vector<Bar> bars(const std::string& svg) {
  std::vector<Bar> found;
  const std::size_t group = svg.find("<g class=\"bar\"");
  if (group == std::string::npos) return found;
  const std::string inside = svg.substr(group, svg.find("</g>", group) - group);
  const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)"/>)re");
  for (auto it = std::sregex_iterator(inside.begin(), inside.end(), rect);
       it != std::sregex_iterator(); ++it) {
    found.push_back(
        {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
  }
  return found;
}

// The <text> elements with their x and the class that hides them, if any.
struct Label {
  int x;
  std::string hidden;  // "", "h1", "h2" or "h3"
  std::string text;
};

std::vector<Label> labels(const std::string& svg) {
  std::vector<Label> found;
  const std::regex text(R"re(<text x="(\d+)" y="\d+"[^>]*?(?: class="(h\d)")?>([^<]*)</text>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
       ++it) {
    found.push_back({std::stoi((*it)[1]), (*it)[2], (*it)[3]});
  }
  return found;
}

const Label* labelOf(const std::vector<Label>& all, const std::string& text) {
  const auto it =
      std::find_if(all.begin(), all.end(), [&](const Label& l) { return l.text == text; });
  return it == all.end() ? nullptr : &*it;
}

std::string between(const std::string& svg, const std::string& open, const std::string& close) {
  const std::size_t start = svg.find(open);
  if (start == std::string::npos) return "";
  return svg.substr(start + open.size(), svg.find(close, start) - start - open.size());
}

TEST(WeekChartTest, IsAStandaloneChartThatScalesAndHoldsOnlyIntegers) {
  Exercise endless = exerciseAt({2005, 3, 1}, 0, 0);
  endless.interval = 999'999'999;
  endless.samples = std::vector<int>(60, 120);
  const std::vector<std::vector<Exercise>> cases = {
      {},
      {exerciseAt({2005, 3, 5}, 9, 45)},
      history(),
      {exerciseAt({2005, 3, 1}, 9, 60), exerciseAt({2015, 3, 1}, 9, 60)},
      {exerciseAt({1, 1, 1}, 0, 10), exerciseAt({9999, 12, 31}, 23, 10), endless},
  };
  for (const std::vector<Exercise>& exercises : cases) {
    const std::string svg = render(exercises);
    SCOPED_TRACE(exercises.size());
    EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_NE(svg.find(" width=\"100%\" viewBox=\"0 0 800 400\" role=\"img\""), std::string::npos);
    EXPECT_TRUE(between(svg, "<title>", "</title>").starts_with("Training time per week"));
    EXPECT_TRUE(between(svg, "<desc>", "</desc>").starts_with("Training time per week: "));
    // The page's text alternative is the <desc>'s words (none of them needs escaping here).
    EXPECT_EQ(weekChartDescription(exercises), between(svg, "<desc>", "</desc>"));
    // Without the summary line, which a page shows just before the chart,
    // the rest of it word for word.
    const std::string line = summaryLine(summarizeTraining(exercises));
    const std::string details = weekChartDetails(exercises);
    if (exercises.empty()) {
      EXPECT_EQ(details, weekChartDescription(exercises));
    } else {
      EXPECT_EQ(details.find(line), std::string::npos) << details;
      EXPECT_EQ("Training time per week: " + line + ", " + details.substr(24),
                weekChartDescription(exercises));
    }
    for (const char* outside : {"<script", "href", "@import", "@font-face", "url("}) {
      EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
    }
    EXPECT_EQ(svg.find('\r'), std::string::npos);
    EXPECT_NE(svg.find("@media (max-width: 338px)"), std::string::npos);
    EXPECT_NE(svg.find("@media (prefers-color-scheme: dark)"), std::string::npos);
    EXPECT_EQ(badCoordinate(svg, 800), "");
    // The same bytes twice, and in any order of the exercises.
    EXPECT_EQ(render(exercises), svg);
    std::vector<Exercise> reversed(exercises.rbegin(), exercises.rend());
    EXPECT_EQ(render(reversed), svg);
  }
}

TEST(WeekChartTest, ABarForEachWeekWithTrainingAndGapsBetween) {
  // Monday 7 March 2005 to Sunday 27 March: two exercises in the first week
  // (its Monday at midnight and its Sunday just before the next), none in
  // the second, an hour in the third.
  const std::vector<Exercise> exercises = {
      exerciseAt({2005, 3, 7}, 0, 30),
      exerciseAt({2005, 3, 13}, 23, 90),
      exerciseAt({2005, 3, 27}, 10, 60),
  };
  const std::string svg = render(exercises);
  const std::vector<Bar> found = bars(svg);
  ASSERT_EQ(found.size(), 2u);
  // Three weeks across the plot: each bar in the middle of its week, the
  // two a week's span apart with the empty week between them, the last
  // week ending at the plot's right edge.
  EXPECT_EQ(found[0].width, found[1].width);
  const int middle0 = found[0].x + found[0].width / 2;
  const int middle1 = found[1].x + found[1].width / 2;
  const int week = (middle1 - middle0) / 2;
  EXPECT_NEAR(middle1 + week / 2, 788, 2);
  EXPECT_GT(middle0 - week / 2, 12);
  // 2 h and 1 h: the axis is 0 to 2 h, the first bar as tall as the plot.
  EXPECT_EQ(found[0].y + found[0].height, 300);
  EXPECT_EQ(found[0].height, 2 * found[1].height);
  EXPECT_TRUE(labelOf(labels(svg), "2 h"));
  EXPECT_NE(svg.find("in 2 of 3 weeks; the most in one week 2 h, in the week from Monday 7 March "
                     "2005. March 2005: 3 exercises, 3 h."),
            std::string::npos);
  // Only exercises of 0 s: still a sliver, not a gap.
  const std::vector<Bar> sliver = bars(render({exerciseAt({2005, 3, 7}, 9, 0)}));
  ASSERT_EQ(sliver.size(), 1u);
  EXPECT_EQ(sliver[0].height, 2);
}

TEST(WeekChartTest, TheTimeAxisStepsInMinutesThenHours) {
  const struct {
    std::int64_t minutes;  // the busiest week's
    std::vector<std::string> labels;
  } cases[] = {
      {45, {"0", "10 min", "20 min", "30 min", "40 min", "50 min"}},
      {60, {"0", "15 min", "30 min", "45 min", "1 h"}},
      {61, {"0", "1 h", "2 h"}},
      {12 * 60, {"0", "5 h", "10 h", "15 h"}},
      {101 * 60, {"0", "50 h", "100 h", "150 h"}},
  };
  for (const auto& c : cases) {
    const std::string svg = render({exerciseAt({2005, 3, 7}, 9, c.minutes)});
    const std::string axis = between(svg, "<g text-anchor=\"end\">\n", "</g>");
    std::vector<std::string> found;
    for (const Label& label : labels(axis)) found.push_back(label.text);
    EXPECT_EQ(found, c.labels) << c.minutes;
  }
}

TEST(WeekChartTest, MonthAndYearTicksThinAsTheTextGrows) {
  const std::string svg = render(history());
  const std::vector<Label> all = labels(svg);
  // The span starts in the week of Monday 28 February 2005: "Feb" would
  // crowd March's label, so the months begin with March; the start's year
  // stands at the left, and 2006 at its first of January.
  const auto firstMonth = std::find_if(all.begin(), all.end(), [](const Label& l) {
    return l.text.size() == 3 && std::isupper(static_cast<unsigned char>(l.text[0]));
  });
  ASSERT_NE(firstMonth, all.end());
  EXPECT_EQ(firstMonth->text, "Mar");
  ASSERT_TRUE(labelOf(all, "2005"));
  ASSERT_TRUE(labelOf(all, "2006"));
  ASSERT_TRUE(labelOf(all, "Jan"));
  EXPECT_EQ(labelOf(all, "2006")->x, labelOf(all, "Jan")->x);
  EXPECT_LT(labelOf(all, "2005")->x, labelOf(all, "Mar")->x);
  EXPECT_EQ(labelOf(all, "2005")->hidden, "");
  EXPECT_EQ(labelOf(all, "2006")->hidden, "");
  // Every month at the widest; from the next size on, every third (Jan,
  // Apr, Jul, Oct), and what a size hides the larger ones hide too.
  int months = 0;
  for (auto label = firstMonth; label != all.end() && label->text.size() == 3; ++label) {
    ++months;
    const bool quarter = label->text == "Jan" || label->text == "Apr" || label->text == "Jul" ||
                         label->text == "Oct";
    EXPECT_EQ(label->hidden, quarter ? "" : "h1") << label->text;
  }
  EXPECT_EQ(months, 16);  // March 2005 to June 2006
}

TEST(WeekChartTest, OneExerciseIsOneBarNamedByItsMonthAndYear) {
  const std::string svg = render({exerciseAt({2005, 3, 16}, 18, 45)});
  const std::vector<Bar> found = bars(svg);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].width, 40);  // as wide as a bar among many weeks
  const std::vector<Label> all = labels(svg);
  EXPECT_TRUE(labelOf(all, "Mar"));
  EXPECT_TRUE(labelOf(all, "2005"));
  EXPECT_TRUE(labelOf(all, "16 Mar 2005 \u00b7 45 min"));
  EXPECT_EQ(between(svg, "<title>", "</title>"), "Training time per week, 16 March 2005");
  EXPECT_NE(svg.find("in 1 of 1 week;"), std::string::npos);
}

TEST(WeekChartTest, YearsApartAreTwoBarsOnAThinnedYearAxis) {
  const std::string svg =
      render({exerciseAt({2005, 3, 1}, 9, 60), exerciseAt({2015, 3, 1}, 9, 120)});
  EXPECT_EQ(bars(svg).size(), 2u);
  EXPECT_NE(svg.find("in 2 of 522 weeks;"), std::string::npos);
  // The weeks' figure as it has always been written, however many.
  const std::vector<Exercise> decades = {exerciseAt({1995, 3, 1}, 9, 60),
                                         exerciseAt({2079, 3, 1}, 9, 60)};
  EXPECT_NE(weekChartDescription(decades).find("in 2 of 4384 weeks;"), std::string::npos);
  const std::vector<Label> all = labels(svg);
  // No month labels over ten years; every year's at the widest, only the
  // even ones at the largest text. 2015's would pass the right edge.
  for (const char* month : {"Jan", "Mar", "Apr", "Jul"}) EXPECT_FALSE(labelOf(all, month)) << month;
  EXPECT_FALSE(labelOf(all, "2015"));
  for (int year = 2006; year <= 2014; ++year) {
    const Label* label = labelOf(all, std::to_string(year));
    ASSERT_TRUE(label) << year;
    EXPECT_EQ(label->hidden.empty(), year % 2 == 0) << year;
  }
}

TEST(WeekChartTest, AnEmptyListSaysSo) {
  const std::string svg = render({});
  EXPECT_TRUE(bars(svg).empty());
  EXPECT_EQ(chartTexts(svg), (std::vector<std::string>{"Training time per week", "no exercises"}));
  EXPECT_EQ(between(svg, "<desc>", "</desc>"), "Training time per week: no exercises.");
}

}  // namespace
}  // namespace trellin

#include "formats/week_chart.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text_forms.h"
#include "exercise/utc_time.h"
#include "formats/chart_style.h"
#include "formats/training_summary.h"
#include "words/words.h"

namespace trellin {

namespace {

using words::PhraseId;
using words::PhraseValue;

// The layout, in user units of the 800 x 400 viewBox, made for the largest
// text (kLargestTextSize) so that it keeps its places at every width; the
// plot's left edge alone depends on the chart, on its widest time label.
constexpr int kWidth = kChartWidth;
constexpr int kHeight = 400;
constexpr int kMargin = 12;
constexpr int kPlotRight = kWidth - kMargin;
constexpr int kPlotTop = 96;
constexpr int kPlotBottom = 300;
constexpr int kTitleBaseline = 34;
constexpr int kSubtitleBaseline = 70;
// The month and the year labels hang from these, so they stay close to the
// axis whatever their size.
constexpr int kMonthLabelTop = 312;
constexpr int kYearLabelTop = 352;
// Labels start this far right of their tick.
constexpr int kLabelOffset = 5;
constexpr int kLabelSize = kTextSizeSteps[0].size;
constexpr int kTitleSize = 16;
constexpr std::string_view kRootClass = "trellin-weeks";
constexpr std::int64_t kDaysPerWeek = 7;
// Labels in a row never come closer than this, so no more of them are
// ever looked at.
constexpr std::int64_t kMaxRowLabels = (kPlotRight - kMargin) / 10 + 1;

// The Monday (days from 1970-01-01, a Thursday) of the week that holds `day`.
std::int64_t mondayOf(std::int64_t day) {
  return floorDiv(day + 3, kDaysPerWeek) * kDaysPerWeek - 3;
}

std::int64_t startDay(const Exercise& exercise) {
  return floorDiv(exercise.localStart, kSecondsPerDay);
}

struct WeekTotal {
  std::int64_t week = 0;  // from the first week
  std::int64_t seconds = 0;
};

// The time axis: ticks at 0, step, ..., top (seconds).
struct TimeSteps {
  std::int64_t step = 0;
  std::int64_t top = 0;
};

// The first step that covers `highest` in at most 5 steps: 10, 15 or 30 min
// while the axis stays within an hour (so the labels are all minutes or all
// hours), then 1, 2 and 5 times a power of ten hours.
TimeSteps timeSteps(std::int64_t highest) {
  highest = std::max<std::int64_t>(highest, 1);
  constexpr std::int64_t kMaxSteps = 5;
  for (const std::int64_t minutes : {10, 15, 30}) {
    const std::int64_t step = minutes * 60;
    const std::int64_t steps = (highest + step - 1) / step;
    if (steps <= kMaxSteps && steps * step <= 3600) return {step, steps * step};
  }
  for (std::int64_t hours = 1;; hours *= 10) {
    for (const std::int64_t times : {1, 2, 5}) {
      const std::int64_t step = hours * times * 3600;
      const std::int64_t steps = (highest + step - 1) / step;
      if (steps <= kMaxSteps) return {step, steps * step};
    }
  }
}

// "2 h", "30 min": the figure as it is, ungrouped, so the axis stays short.
std::string timeLabel(std::int64_t seconds, words::Language language) {
  if (seconds == 0) return "0";
  std::string figure;
  appendDecimal(figure, seconds % 3600 == 0 ? seconds / 3600 : seconds / 60);
  return seconds % 3600 == 0
             ? words::say(language, PhraseId::kDurationHours, {PhraseValue::of("hours", figure)})
             : words::say(language, PhraseId::kDurationMinutes, {PhraseValue::of("minutes", figure)});
}

// The training time of each week from `firstMonday` on that holds the
// start of one of `exercises`, in rising weeks.
std::vector<WeekTotal> weekTotals(std::span<const Exercise> exercises, std::int64_t firstMonday) {
  std::vector<WeekTotal> each;
  for (const Exercise& e : exercises) {
    each.push_back({(mondayOf(startDay(e)) - firstMonday) / kDaysPerWeek, trainingSeconds(e)});
  }
  std::sort(each.begin(), each.end(),
            [](const WeekTotal& a, const WeekTotal& b) { return a.week < b.week; });
  std::vector<WeekTotal> totals;
  for (const WeekTotal& one : each) {
    if (totals.empty() || totals.back().week != one.week) {
      totals.push_back(one);
    } else {
      totals.back().seconds = std::min(totals.back().seconds + one.seconds, kMaxTrainingSeconds);
    }
  }
  return totals;
}

// What the chart is drawn from, worked out once.
struct Chart {
  words::Language language;
  TrainingSummary summary;
  std::int64_t firstMonday = 0;
  std::int64_t weeks = 0;
  std::vector<WeekTotal> totals;  // rising, the weeks with an exercise
  std::size_t busiest = 0;        // the index in totals of the week with the most
  TimeSteps time;
  int plotLeft = 0;

  Chart(std::span<const Exercise> exercises, words::Language l)
      : language(l), summary(summarizeTraining(exercises)) {
    if (exercises.empty()) return;
    firstMonday = mondayOf(summary.firstDay);
    weeks = (mondayOf(summary.lastDay) - firstMonday) / kDaysPerWeek + 1;
    totals = weekTotals(exercises, firstMonday);
    for (std::size_t i = 0; i < totals.size(); ++i) {
      if (totals[i].seconds > totals[busiest].seconds) busiest = i;
    }
    time = timeSteps(totals[busiest].seconds);
    int widest = 0;
    for (std::int64_t tick = 0; tick <= time.top; tick += time.step) {
      widest = std::max(widest, textWidth(timeLabel(tick, language), kLargestTextSize));
    }
    plotLeft = kMargin + widest + 10;
  }

  std::int64_t endDay() const { return firstMonday + weeks * kDaysPerWeek; }
  int xAtDay(std::int64_t day) const {
    return plotLeft + scaled(day - firstMonday, weeks * kDaysPerWeek, kPlotRight - plotLeft);
  }
  int yAt(std::int64_t seconds) const {
    return kPlotBottom - scaled(seconds, time.top, kPlotBottom - kPlotTop);
  }
};

// A label of the month or the year row, left-aligned beside its tick, and
// the first step of kTextSizeSteps at which it is hidden (0: never shown;
// kTextSizeStepCount: shown at every size).
struct RowLabel {
  std::int64_t unit = 0;  // a monthIndex, or a year
  int x = 0;
  std::string text;
  std::size_t hiddenFrom = kTextSizeStepCount;
  bool isStart = false;  // the span's start, not a tick
};

// The ticks of one row on the multiples of `step` units within the span,
// or none when there would be more than kMaxRowLabels.
using TicksOn = std::optional<std::vector<RowLabel>> (*)(const Chart&, std::int64_t step);

std::optional<std::vector<RowLabel>> monthTicks(const Chart& chart, std::int64_t step) {
  const CivilDate first = civilFromDays(chart.firstMonday);
  std::int64_t unit = monthIndex(first.year, first.month) + (first.day == 1 ? 0 : 1);
  unit = -floorDiv(-unit, step) * step;
  std::vector<RowLabel> ticks;
  for (;; unit += step) {
    const CivilDate date = firstDayOfMonth(unit);
    const std::int64_t day = daysFromCivil(date);
    if (day >= chart.endDay()) break;
    if (static_cast<std::int64_t>(ticks.size()) == kMaxRowLabels) return std::nullopt;
    ticks.push_back(
        {unit, chart.xAtDay(day), std::string(monthName(date.month, true, chart.language))});
  }
  return ticks;
}

std::optional<std::vector<RowLabel>> yearTicks(const Chart& chart, std::int64_t step) {
  const CivilDate first = civilFromDays(chart.firstMonday);
  std::int64_t year = first.year + (first.month == 1 && first.day == 1 ? 0 : 1);
  year = -floorDiv(-year, step) * step;
  std::vector<RowLabel> ticks;
  for (;; year += step) {
    const std::int64_t day = daysFromCivil({year, 1, 1});
    if (day >= chart.endDay()) break;
    if (static_cast<std::int64_t>(ticks.size()) == kMaxRowLabels) return std::nullopt;
    std::string text;
    appendDecimal(text, year);
    ticks.push_back({year, chart.xAtDay(day), std::move(text)});
  }
  return ticks;
}

// Whether each label ends, at `size`, far enough before the next begins.
bool standApart(const std::vector<RowLabel>& labels, int size) {
  for (std::size_t i = 1; i < labels.size(); ++i) {
    if (labels[i].x - labels[i - 1].x <
        kLabelOffset + textWidth(labels[i - 1].text, size) + size / 2) {
      return false;
    }
  }
  return true;
}

// For each step of kTextSizeSteps, the first of `steps` (each a multiple
// of the one before) whose labels stand apart at its size; 0 when none does.
std::vector<std::int64_t> rowStepsBySize(const Chart& chart, TicksOn ticksOn,
                                         const std::vector<std::int64_t>& steps) {
  std::vector<std::int64_t> stepAt(kTextSizeStepCount, 0);
  std::size_t k = 0;
  for (std::size_t tier = 0; tier < kTextSizeStepCount; ++tier) {
    // A larger text never stands apart where a smaller one does not.
    for (; k < steps.size(); ++k) {
      const auto ticks = ticksOn(chart, steps[k]);
      if (ticks && standApart(*ticks, kTextSizeSteps[tier].size)) {
        stepAt[tier] = steps[k];
        break;
      }
    }
  }
  return stepAt;
}

// The labels of one row, with `start` (the row's name for where the span
// begins) at the plot's left. At each size, the ticks are those of
// rowStepsBySize, none when it has none; whatever is hidden at a size is
// hidden at the larger ones too. A label that would pass the chart's right
// edge, or the start's that would reach the first label shown, is hidden at
// that size.
std::vector<RowLabel> rowLabels(const Chart& chart, TicksOn ticksOn,
                                const std::vector<std::int64_t>& steps, RowLabel start) {
  const std::vector<std::int64_t> stepAt = rowStepsBySize(chart, ticksOn, steps);
  std::vector<RowLabel> labels;
  if (stepAt[0] != 0) labels = ticksOn(chart, stepAt[0]).value_or(std::vector<RowLabel>{});
  start.x = chart.plotLeft;
  start.isStart = true;
  if (labels.empty() || labels.front().x > start.x) labels.insert(labels.begin(), start);
  for (std::size_t tier = 0; tier < kTextSizeStepCount; ++tier) {
    const int size = kTextSizeSteps[tier].size;
    for (RowLabel& label : labels) {
      const bool onStep = stepAt[tier] != 0 && (label.isStart || label.unit % stepAt[tier] == 0);
      const bool inside =
          label.x + kLabelOffset + textWidth(label.text, size) <= kWidth - kMargin / 2;
      if (label.hiddenFrom > tier && !(onStep && inside)) label.hiddenFrom = tier;
    }
    // The start gives way to the first tick's label shown.
    RowLabel& first = labels.front();
    if (!first.isStart || first.hiddenFrom <= tier) continue;
    for (std::size_t i = 1; i < labels.size(); ++i) {
      if (labels[i].hiddenFrom <= tier) continue;
      if (labels[i].x - first.x < kLabelOffset + textWidth(first.text, size) + size / 2) {
        first.hiddenFrom = tier;
      }
      break;
    }
  }
  return labels;
}

std::vector<std::int64_t> yearSteps() {
  // 1, 2, 10, 20, 100, ...: each a multiple of the one before.
  std::vector<std::int64_t> steps;
  for (std::int64_t power = 1; power <= 1'000'000'000'000; power *= 10) {
    steps.push_back(power);
    steps.push_back(power * 2);
  }
  return steps;
}

RowLabel startMonth(const Chart& chart) {
  const CivilDate first = civilFromDays(chart.firstMonday);
  return {monthIndex(first.year, first.month), 0,
          std::string(monthName(first.month, true, chart.language))};
}

RowLabel startYear(const Chart& chart) {
  const CivilDate first = civilFromDays(chart.firstMonday);
  std::string text;
  appendDecimal(text, first.year);
  return {first.year, 0, std::move(text)};
}

// The classes the style hides from each step on, by RowLabel::hiddenFrom.
constexpr std::string_view kHiddenClass[] = {"", "h1", "h2", "h3", ""};
static_assert(std::size(kHiddenClass) == kTextSizeStepCount + 1);

void appendStyle(std::string& out) {
  // Rules only for the root's class, so that a page holding the chart
  // inline keeps its own look; the attributes give the light look at any
  // width.
  out += "<style type=\"text/css\">\n";
  for (std::size_t step = 1; step < kTextSizeStepCount; ++step) {
    appendTextSizeRules(out, step, kRootClass);
    out += "  .trellin-weeks .";
    out += kHiddenClass[step];
    out += " { display: none }\n}\n";
  }
  appendDarkScheme(out, kRootClass);
  out += "</style>\n";
}

std::string titleText(const Chart& chart) {
  if (chart.summary.exercises == 0) {
    return std::string(words::phrase(chart.language, PhraseId::kChartWeekTitle));
  }
  std::string span;
  appendDaySpan(span, chart.summary, false, chart.language);
  return words::say(chart.language, PhraseId::kChartWeekLabel,
                    {PhraseValue::of("span", std::move(span))});
}

// The span and the time in all, short enough for the largest text.
std::string subtitle(const Chart& chart) {
  std::string span;
  appendDaySpan(span, chart.summary, true, chart.language);
  std::string time;
  appendTrainingTime(time, chart.summary.seconds, chart.language);
  return words::say(chart.language, PhraseId::kChartWeekSubtitle,
                    {PhraseValue::of("span", std::move(span)), PhraseValue::of("time", std::move(time))});
}

// The words a screen reader gives: the summary, how many weeks hold
// training, the busiest week, and each month's figures.
// With `withSummary` the summary line first; without, "in 40 of 68
// weeks" stands alone, for a page that shows the line just before.
std::string description(const Chart& chart, std::span<const Exercise> exercises,
                        bool withSummary = true) {
  const words::Language language = chart.language;
  if (chart.summary.exercises == 0) {
    return words::say(language, PhraseId::kChartWeekDescriptionEmpty,
                      {PhraseValue::of("summary", summaryLine(chart.summary, language))});
  }
  std::string most;
  appendTrainingTime(most, chart.totals[chart.busiest].seconds, language);
  std::string monday;
  appendLongDate(monday, chart.firstMonday + chart.totals[chart.busiest].week * kDaysPerWeek, false,
                 language);
  std::string desc = words::say(
      language, withSummary ? PhraseId::kChartWeekDescription : PhraseId::kChartWeekDetails,
      {PhraseValue::of("summary", withSummary ? summaryLine(chart.summary, language) : ""),
       PhraseValue::plain("weeksWithTraining", static_cast<std::int64_t>(chart.totals.size())),
       PhraseValue::plain("weeks", chart.weeks), PhraseValue::of("most", std::move(most)),
       PhraseValue::of("monday", std::move(monday))});
  for (const MonthTotal& month : monthTotals(exercises)) {
    std::string name;
    appendMonthAndYear(name, month.month, language);
    std::string time;
    appendTrainingTime(time, month.seconds, language);
    desc += ' ';
    desc += words::say(language, PhraseId::kChartMonthFigures,
                       {PhraseValue::of("month", std::move(name)),
                        PhraseValue::plain("exercises", month.exercises),
                        PhraseValue::of("time", std::move(time))});
  }
  return desc;
}

void appendGrid(std::string& out, const Chart& chart, const std::vector<RowLabel>& years) {
  out += "<g class=\"grid\"";
  appendColour(out, "stroke", kGrid);
  out += " stroke-width=\"1\">\n";
  for (std::int64_t tick = chart.time.step; tick <= chart.time.top; tick += chart.time.step) {
    appendLine(out, chart.plotLeft - 6, chart.yAt(tick), kPlotRight, chart.yAt(tick));
  }
  for (const RowLabel& year : years) {
    if (year.hiddenFrom > 0 && !year.isStart) {
      appendLine(out, year.x, kPlotTop, year.x, kPlotBottom);
    }
  }
  out += "</g>\n";
}

// Bars are never so thin that a phone cannot show them (1.6 px at 320 px),
// nor wider than a bar among many weeks would be.
constexpr int kMinBarWidth = 4;
constexpr int kMaxBarWidth = 40;

// One bar per week with an exercise, in the middle of the week's span;
// weeks whose bars would overlap share one, the tallest.
void appendBars(std::string& out, const Chart& chart) {
  struct Bar {
    int x = 0, width = 0, height = 0;
  };
  std::vector<Bar> bars;
  for (const WeekTotal& total : chart.totals) {
    const std::int64_t monday = chart.firstMonday + total.week * kDaysPerWeek;
    const int left = chart.xAtDay(monday);
    const int span = chart.xAtDay(monday + kDaysPerWeek) - left;
    const int width = std::clamp(span - span / 5, kMinBarWidth, kMaxBarWidth);
    const int x = std::clamp(left + (span - width) / 2, chart.plotLeft, kPlotRight - width);
    const Bar bar{x, width, std::max(2, kPlotBottom - chart.yAt(total.seconds))};
    if (!bars.empty() && bars.back().x + bars.back().width > bar.x) {
      bars.back().height = std::max(bars.back().height, bar.height);
    } else {
      bars.push_back(bar);
    }
  }
  out += "<g class=\"bar\"";
  appendColour(out, "fill", kBar);
  out += ">\n";
  for (const Bar& bar : bars) {
    out += "<rect";
    appendAttribute(out, "x", bar.x);
    appendAttribute(out, "y", kPlotBottom - bar.height);
    appendAttribute(out, "width", bar.width);
    appendAttribute(out, "height", bar.height);
    out += "/>\n";
  }
  out += "</g>\n";
}

// The axis lines, a short tick at each month shown and a long one at each
// year shown, down to its label.
void appendAxes(std::string& out, const Chart& chart, const std::vector<RowLabel>& months,
                const std::vector<RowLabel>& years) {
  out += "<g class=\"axis\"";
  appendColour(out, "stroke", kAxis);
  out += " stroke-width=\"1\">\n";
  appendLine(out, chart.plotLeft, kPlotBottom, kPlotRight, kPlotBottom);
  appendLine(out, chart.plotLeft, kPlotTop, chart.plotLeft, kPlotBottom);
  for (const RowLabel& month : months) {
    if (month.hiddenFrom > 0 && !month.isStart)
      appendLine(out, month.x, kPlotBottom, month.x, kPlotBottom + 10);
  }
  for (const RowLabel& year : years) {
    if (year.hiddenFrom > 0 && !year.isStart)
      appendLine(out, year.x, kPlotBottom, year.x, kYearLabelTop + 8);
  }
  out += "</g>\n";
}

void appendRow(std::string& out, const std::vector<RowLabel>& labels, int top) {
  for (const RowLabel& label : labels) {
    if (label.hiddenFrom == 0) continue;
    std::string extra = " dominant-baseline=\"text-before-edge\"";
    if (!kHiddenClass[label.hiddenFrom].empty()) {
      extra += " class=\"";
      extra += kHiddenClass[label.hiddenFrom];
      extra += '"';
    }
    appendText(out, label.x + kLabelOffset, top, extra, label.text);
  }
}

void appendTimeLabels(std::string& out, const Chart& chart) {
  // dominant-baseline is not inherited in SVG 1.1, so each label has it.
  out += "<g text-anchor=\"end\">\n";
  for (std::int64_t tick = 0; tick <= chart.time.top; tick += chart.time.step) {
    appendText(out, chart.plotLeft - 10, chart.yAt(tick), " dominant-baseline=\"central\"",
               timeLabel(tick, chart.language));
  }
  out += "</g>\n";
}

}  // namespace

std::string weekChartDescription(std::span<const Exercise> exercises, words::Language language) {
  return description(Chart(exercises, language), exercises);
}

std::string weekChartDetails(std::span<const Exercise> exercises, words::Language language) {
  return description(Chart(exercises, language), exercises, false);
}

std::string renderWeekChart(std::span<const Exercise> exercises, words::Language language) {
  const Chart chart(exercises, language);
  std::string out;
  out.reserve(4000 + 80 * chart.totals.size());
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" class=\"trellin-weeks\" "
      "width=\"100%\" viewBox=\"0 0 ";
  appendDecimal(out, kWidth);
  out += ' ';
  appendDecimal(out, kHeight);
  out += "\" role=\"img\" xml:lang=\"";
  out += language.code();
  out += "\">\n<title>";
  appendEscaped(out, titleText(chart));
  out += "</title>\n<desc>";
  appendEscaped(out, description(chart, exercises));
  out += "</desc>\n";
  appendStyle(out);
  out += "<rect";
  appendAttribute(out, "width", kWidth);
  appendAttribute(out, "height", kHeight);
  out += " class=\"bg\"";
  appendColour(out, "fill", kBackground);
  out += "/>\n";

  std::vector<RowLabel> months;
  std::vector<RowLabel> years;
  if (chart.weeks > 0) {
    months = rowLabels(chart, monthTicks, {1, 3, 6}, startMonth(chart));
    years = rowLabels(chart, yearTicks, yearSteps(), startYear(chart));
    appendGrid(out, chart, years);
    appendBars(out, chart);
    appendAxes(out, chart, months, years);
  }

  out += "<g font-family=\"";
  out += kFontFamily;
  out += "\" font-size=\"";
  appendDecimal(out, kLabelSize);
  out += "\" class=\"ink\"";
  appendColour(out, "fill", kInk);
  out += ">\n";
  std::string titleSize = " font-size=\"";
  appendDecimal(titleSize, kTitleSize);
  titleSize += '"';
  appendText(out, kMargin, kTitleBaseline, titleSize + " font-weight=\"bold\"",
             words::phrase(language, PhraseId::kChartWeekTitle));
  if (chart.weeks == 0) {
    appendText(out, kWidth / 2, (kPlotTop + kPlotBottom) / 2, titleSize + " text-anchor=\"middle\"",
               words::phrase(language, PhraseId::kHistoryNone));
  } else {
    appendText(out, kMargin, kSubtitleBaseline, titleSize, subtitle(chart));
    appendTimeLabels(out, chart);
    appendRow(out, months, kMonthLabelTop);
    appendRow(out, years, kYearLabelTop);
  }
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace trellin

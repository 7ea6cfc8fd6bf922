#include "formats/svg_chart.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "base/text_forms.h"
#include "exercise/utc_time.h"
#include "formats/chart_axes.h"
#include "formats/chart_style.h"
#include "words/words.h"

namespace trellin {

namespace {

using words::PhraseId;
using words::PhraseValue;

// The layout, in user units of the 800 x 450 viewBox. It is laid out for
// the largest text (kLargestTextSize) and keeps its places at every width;
// only the text's size and what is hidden change.
constexpr int kWidth = kChartWidth;
constexpr int kHeight = 450;
constexpr int kMargin = 12;
constexpr int kPlotLeft = 72;    // room for "225" at kLargestTextSize
constexpr int kPlotRight = 736;  // room for half of "10:00:00" at kLargestTextSize
constexpr int kPlotTop = 104;
constexpr int kPlotBottom = 364;
constexpr int kTitleBaseline = 30;
constexpr int kSubtitleBaseline = 62;
constexpr int kLapNumberBaseline = 94;
// The time labels hang from here, so they stay close to the axis whatever
// their size.
constexpr int kTimeLabelTop = 380;
// The legend's middle: its text is centred on it, at any size; a row more
// below it is kLegendRowStep lower, the chart taller by as much.
constexpr int kLegendMiddle = 429;
constexpr int kLegendRowStep = 36;

// The labels' size at the widest, and the title's there; narrower, every
// text takes the size of kTextSizeSteps.
constexpr int kLabelSize = kTextSizeSteps[0].size;
constexpr int kTitleSize = 16;
constexpr std::string_view kRootClass = "trellin-chart";
constexpr std::string_view kTailPatternId = "trellin-tail";

// H:MM:SS of a time of day, with the language's decimal sign and the
// tenth when there are tenths ("7:23:22.4", "7:23:22,4").
void appendClock(std::string& out, std::int64_t clockTenths, words::Language language) {
  const std::int64_t seconds = floorDiv(clockTenths, 10);
  appendHoursMinutesSeconds(out, seconds - floorDiv(seconds, kSecondsPerDay) * kSecondsPerDay);
  if (const std::int64_t tenth = clockTenths - seconds * 10; tenth != 0) {
    out += words::phrase(language, PhraseId::kCldrDecimal);
    appendDecimal(out, tenth);
  }
}

// What the chart is drawn from, worked out once.
struct Chart {
  const Exercise& exercise;
  words::Language language;
  std::vector<Lap> laps;  // as lapsForExport gives them
  bool hasTailLap = false;
  std::int64_t durationTenths = 0;
  // Samples placed in time: none when the interval is 0.
  bool placed = false;
  Readings readings;
  HeartRateAxis heartRate;
  TimeAxis time;

  Chart(const Exercise& e, words::Language l)
      : exercise(e), language(l), laps(lapsForExport(e)), readings(readingsOf(e)) {
    hasTailLap = !e.laps.empty() && laps.size() > e.laps.size();
    durationTenths = recordingEndTenths(e);
    placed = e.interval > 0 && !e.samples.empty();
    if (readings.count > 0) heartRate = heartRateAxis(readings.lowest, readings.highest);
    time = timeAxis(e.localStart, durationTenths);
  }

  int xAt(std::int64_t tenths) const {
    return kPlotLeft + scaled(tenths, durationTenths, kPlotRight - kPlotLeft);
  }
  int yAt(int bpm) const {
    return kPlotBottom -
           scaled(bpm - heartRate.low, heartRate.high - heartRate.low, kPlotBottom - kPlotTop);
  }
  bool showsRest() const {
    const int rest = exercise.restHeartRate;
    return readings.count > 0 && rest > 0 && rest >= heartRate.low && rest <= heartRate.high;
  }
};

std::string clockText(std::int64_t clockTenths, words::Language language) {
  std::string text;
  appendClock(text, clockTenths, language);
  return text;
}

// The start by the monitor's clock, in the language's numeric date order
// (chart.startPattern: "2005-03-08 9:05:00" in English, "08.03.2005
// 09:05:00" in German). Its width changes with the language and the date,
// since a pattern may leave the day, month or hour unpadded (Czech
// "d. M. y H:mm:ss"): the title line is not wrapped, and the browser check
// of every language's charts is what keeps it inside the chart.
std::string startText(const Exercise& e, words::Language language) {
  const std::int64_t days = floorDiv(e.localStart, kSecondsPerDay);
  const std::int64_t secondOfDay = e.localStart - days * kSecondsPerDay;
  const CivilDate date = civilFromDays(days);
  words::DateTimeParts parts;
  parts.year = date.year;
  parts.month = static_cast<int>(date.month);
  parts.day = static_cast<int>(date.day);
  parts.weekday = static_cast<int>(days + 4 - floorDiv(days + 4, 7) * 7);  // 1970-01-01: a Thursday
  parts.hour = static_cast<int>(secondOfDay / 3600);
  parts.minute = static_cast<int>(secondOfDay / 60 % 60);
  parts.second = static_cast<int>(secondOfDay % 60);
  return words::formatDate(language, PhraseId::kChartStartPattern, parts);
}

std::string titleLine(const Chart& chart) {
  const Exercise& e = chart.exercise;
  std::string start = startText(e, chart.language);
  std::string length;
  appendHoursMinutesSeconds(length, lastElapsedSeconds(e));
  return words::say(chart.language, PhraseId::kChartExerciseTitle,
                    {PhraseValue::of("start", std::move(start)),
                     PhraseValue::of("length", std::move(length)),
                     PhraseValue::plain("laps", static_cast<std::int64_t>(chart.laps.size()))});
}

std::string heartRateLine(const Chart& chart) {
  return words::say(chart.language, PhraseId::kChartHeartRates,
                    {PhraseValue::plain("average", chart.readings.average),
                     PhraseValue::plain("highest", chart.readings.highest)});
}

std::string_view missingWords(const Chart& chart) {
  return words::phrase(chart.language,
                       chart.placed ? PhraseId::kChartNoReadings : PhraseId::kChartNoSamples);
}

// The words a screen reader gives: the title line, the heart rates, the
// resting heart rate and each lap's times.
std::string description(const Chart& chart) {
  const Exercise& e = chart.exercise;
  const words::Language language = chart.language;
  std::string desc = words::say(
      language,
      e.restHeartRate > 0 ? PhraseId::kChartExerciseDescriptionRest
                          : PhraseId::kChartExerciseDescription,
      {PhraseValue::of("title", titleLine(chart)),
       PhraseValue::of("heartRates", chart.readings.count > 0 ? heartRateLine(chart)
                                                              : std::string(missingWords(chart))),
       PhraseValue::plain("rest", e.restHeartRate)});
  for (std::size_t i = 0; i < chart.laps.size(); ++i) {
    const Lap& lap = chart.laps[i];
    const bool tail = chart.hasTailLap && i + 1 == chart.laps.size();
    const std::string name =
        words::say(language, tail ? PhraseId::kChartTailLapName : PhraseId::kChartLapName,
                   {PhraseValue::plain("number", static_cast<std::int64_t>(i) + 1)});
    desc += ' ';
    desc += words::say(
        language, lap.averageHeartRate > 0 ? PhraseId::kChartLapTimesAverage : PhraseId::kChartLapTimes,
        {PhraseValue::of("lap", name),
         PhraseValue::of("from", clockText(e.localStart * 10 + lap.startTenths, language)),
         PhraseValue::of("to", clockText(e.localStart * 10 + lap.endTenths, language)),
         PhraseValue::plain("average", lap.averageHeartRate)});
  }
  return desc;
}

// In the middle of the plot, on a clear ground so that no split or grid
// line runs through the words.
void appendMissingWords(std::string& out, const Chart& chart, std::string_view size) {
  const std::string_view words = missingWords(chart);
  const int x = (kPlotLeft + kPlotRight) / 2;
  const int baseline = (kPlotTop + kPlotBottom) / 2;
  const int width = textWidth(words, kLargestTextSize) + 24;
  out += "<rect";
  appendAttribute(out, "x", x - width / 2);
  appendAttribute(out, "y", baseline - kLargestTextSize - 2);
  appendAttribute(out, "width", width);
  appendAttribute(out, "height", kLargestTextSize + 12);
  out += " class=\"bg\"";
  appendColour(out, "fill", kBackground);
  out += "/>\n";
  appendText(out, x, baseline, " text-anchor=\"middle\"" + std::string(size), words);
}

// The legend's entries: what each line style and the hatching mean. Each
// has its place whether the chart shows it or not, so that the style is the
// same in every chart and a page may hold several inline; only the rows
// holding an entry the chart shows make it taller.
enum class Swatch { kHeartRate, kSplit, kTail };
struct LegendEntry {
  Swatch swatch;
  PhraseId label;
};
constexpr LegendEntry kLegend[] = {
    {Swatch::kHeartRate, PhraseId::kChartLegendHeartRate},
    {Swatch::kSplit, PhraseId::kChartLegendSplit},
    {Swatch::kTail, PhraseId::kChartLegendTail},
};
constexpr std::size_t kLegendEntries = std::size(kLegend);
constexpr int kSwatchWidth = 32;
// A row of the legend ends before here as drawn (drawnTextWidth); its
// entries stand apart by textWidth, which errs wide.
constexpr int kLegendRight = kWidth - kMargin / 2;

bool shows(const Chart& chart, Swatch swatch) {
  switch (swatch) {
    case Swatch::kHeartRate:
      return chart.readings.count > 0;
    case Swatch::kSplit:
      return chart.laps.size() > 1;
    case Swatch::kTail:
      break;
  }
  return chart.hasTailLap;
}

// Where each legend entry stands at each step of kTextSizeSteps: its x and
// its row (0 the first). The entries follow each other from the left, kept
// apart by textWidth; one whose words would be drawn past kLegendRight
// starts the next row.
struct LegendPlace {
  int x = kMargin;
  int row = 0;
};
struct LegendLayout {
  LegendPlace at[kTextSizeStepCount][kLegendEntries];
  int rows = 1;  // the most at any step that an entry the chart shows is on
};

LegendLayout legendLayout(const Chart& chart) {
  LegendLayout layout;
  for (std::size_t step = 0; step < kTextSizeStepCount; ++step) {
    const int size = kTextSizeSteps[step].size;
    int x = kMargin;
    int row = 0;
    for (std::size_t i = 0; i < kLegendEntries; ++i) {
      const std::string_view label = words::phrase(chart.language, kLegend[i].label);
      if (i > 0 && x + kSwatchWidth + 8 + drawnTextWidth(label, size) > kLegendRight) {
        ++row;
        x = kMargin;
      }
      layout.at[step][i] = {x, row};
      if (shows(chart, kLegend[i].swatch)) layout.rows = std::max(layout.rows, row + 1);
      x += kSwatchWidth + 8 + textWidth(label, size) + 24;
    }
  }
  return layout;
}

// The chart's height: a row of the legend more makes it taller.
int chartHeight(const LegendLayout& legend) { return kHeight + (legend.rows - 1) * kLegendRowStep; }

// Moves the legend's entries (class "kN" for entry N) as its text grows.
void appendLegendMoves(std::string& out, const LegendPlace (&places)[kLegendEntries]) {
  for (std::size_t i = 1; i < kLegendEntries; ++i) {
    std::string move = "  .trellin-chart .k";
    appendDecimal(move, static_cast<std::int64_t>(i));
    move += " { transform: translate(";
    appendDecimal(move, places[i].x);
    move += "px, ";
    appendDecimal(move, places[i].row * kLegendRowStep);
    move += "px) }\n";
    out += move;
  }
}

// What each narrower step of kTextSizeSteps hides and thickens, beyond the
// steps before it: time labels and crowding lap numbers first, then the
// heart-rate labels too, then the lap numbers that crowd at the largest size.
constexpr std::string_view kStepRules[] = {
    "",
    "  .trellin-chart .xo, .trellin-chart .lm { display: none }\n"
    "  .trellin-chart .hr { stroke-width: 3 }\n",
    "  .trellin-chart .yo, .trellin-chart .ls { display: none }\n"
    "  .trellin-chart .hr { stroke-width: 4 }\n"
    "  .trellin-chart .rest, .trellin-chart .grid, .trellin-chart .laps { stroke-width: 2 }\n",
    "  .trellin-chart .ln { display: none }\n",
};
static_assert(std::size(kStepRules) == kTextSizeStepCount);

void appendStyle(std::string& out, const LegendLayout& legend) {
  // Rules only for the root's class, so that a page holding the chart
  // inline keeps its own look; the attributes give the light look at any
  // width, and only narrow screens and the dark scheme need these.
  out += "<style type=\"text/css\">\n";
  for (std::size_t step = 1; step < kTextSizeStepCount; ++step) {
    appendTextSizeRules(out, step, kRootClass);
    out += kStepRules[step];
    appendLegendMoves(out, legend.at[step]);
    out += "}\n";
  }
  appendDarkScheme(out, kRootClass);
  out += "</style>\n";
}

void appendTailPattern(std::string& out) {
  out += "<defs>\n<pattern id=\"";
  out += kTailPatternId;
  out +=
      "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" "
      "patternTransform=\"rotate(45)\">\n"
      "<rect class=\"hg\" width=\"8\" height=\"8\"";
  appendColour(out, "fill", kHatchGround);
  out += "/>\n<rect class=\"hs\" width=\"3\" height=\"8\"";
  appendColour(out, "fill", kHatchStripe);
  out += "/>\n</pattern>\n</defs>\n";
}

void appendGrid(std::string& out, const Chart& chart) {
  out += "<g class=\"grid\"";
  appendColour(out, "stroke", kGrid);
  out += " stroke-width=\"1\">\n";
  for (const std::int64_t tick : chart.time.ticks) {
    const int x = chart.xAt((tick - chart.exercise.localStart) * 10);
    appendLine(out, x, kPlotTop, x, kPlotBottom + 6);
  }
  if (chart.readings.count > 0) {
    for (int bpm = chart.heartRate.low; bpm <= chart.heartRate.high; bpm += chart.heartRate.step) {
      const int y = chart.yAt(bpm);
      appendLine(out, kPlotLeft - 6, y, kPlotRight, y);
    }
  }
  out += "</g>\n";
}

// A lap number, where it stands, and the first step of kTextSizeSteps at
// which it is left out because it would crowd its neighbour: 0 (never
// shown) to kTextSizeStepCount (shown at every size).
struct LapNumber {
  std::string text;
  int x = 0;
  std::size_t hiddenFrom = kTextSizeStepCount;
};

// Each lap's number over the middle of the lap, kept inside the plot's
// width at the largest size; at each size, from the left, a number that
// would come too close to the one before it shown is left out, and
// whatever is left out at a size is left out at the larger ones too.
std::vector<LapNumber> lapNumbers(const Chart& chart) {
  std::vector<LapNumber> numbers;
  for (std::size_t i = 0; i < chart.laps.size(); ++i) {
    LapNumber number;
    appendDecimal(number.text, static_cast<std::int64_t>(i) + 1);
    const int half = textWidth(number.text, kLargestTextSize) / 2;
    const int middle =
        (chart.xAt(chart.laps[i].startTenths) + chart.xAt(chart.laps[i].endTenths)) / 2;
    number.x = std::clamp(middle, kPlotLeft + half, kPlotRight - half);
    numbers.push_back(number);
  }
  for (std::size_t tier = 0; tier < kTextSizeStepCount; ++tier) {
    const int size = kTextSizeSteps[tier].size;
    int lastRight = -kWidth;
    for (LapNumber& number : numbers) {
      if (number.hiddenFrom < tier) continue;
      const int half = (textWidth(number.text, size) + 1) / 2;
      if (number.x - half >= lastRight + size / 2) {
        lastRight = number.x + half;
      } else {
        number.hiddenFrom = tier;
      }
    }
  }
  return numbers;
}

void appendTailBand(std::string& out, const Chart& chart) {
  const int x = chart.xAt(chart.laps.back().startTenths);
  out += "<rect";
  appendAttribute(out, "x", x);
  appendAttribute(out, "y", kPlotTop);
  appendAttribute(out, "width", kPlotRight - x);
  appendAttribute(out, "height", kPlotBottom - kPlotTop);
  out += " fill=\"url(#";
  out += kTailPatternId;
  out += ")\"/>\n";
}

// A dotted line at each split; one line for splits too close to tell apart.
void appendSplits(std::string& out, const Chart& chart) {
  out += "<g class=\"laps\"";
  appendColour(out, "stroke", kLaps);
  out += " stroke-width=\"1\" stroke-dasharray=\"3 4\">\n";
  int previous = kPlotLeft;
  for (std::size_t i = 1; i < chart.laps.size(); ++i) {
    const int x = chart.xAt(chart.laps[i].startTenths);
    if (x == previous) continue;
    appendLine(out, x, kPlotTop - 4, x, kPlotBottom);
    previous = x;
  }
  out += "</g>\n";
}

void appendLapNumbers(std::string& out, const Chart& chart) {
  out += "<g text-anchor=\"middle\">\n";
  for (const LapNumber& number : lapNumbers(chart)) {
    if (number.hiddenFrom == 0) continue;
    // The classes kStepRules hides at each step.
    constexpr std::string_view kHiddenFrom[] = {"", " class=\"lm\"", " class=\"ls\"",
                                                " class=\"ln\"", ""};
    static_assert(std::size(kHiddenFrom) == kTextSizeStepCount + 1);
    const std::string_view hide = kHiddenFrom[number.hiddenFrom];
    appendText(out, number.x, kLapNumberBaseline, hide, number.text);
  }
  out += "</g>\n";
}

// Where labels must be thinned, those on the odd multiples of the step go,
// so that the rounder times and rates stay (9:30, 10:00 of a 15 min step).
bool onOddMultiple(std::int64_t value, std::int64_t step) { return floorDiv(value, step) % 2 != 0; }

void appendTimeLabels(std::string& out, const Chart& chart) {
  out += "<g text-anchor=\"middle\">\n";
  const TimeAxis& axis = chart.time;
  for (const std::int64_t tick : axis.ticks) {
    std::string label;
    appendTickLabel(label, tick, axis.stepSeconds);
    // Up to four labels are far enough apart at any size: their steps are
    // more than a sixth of the plot's width.
    const bool thinned = axis.ticks.size() > 4 && onOddMultiple(tick, axis.stepSeconds);
    // Hung from the axis, so that the labels stay close to it at any size.
    appendText(out, chart.xAt((tick - chart.exercise.localStart) * 10), kTimeLabelTop,
               thinned ? " dominant-baseline=\"text-before-edge\" class=\"xo\""
                       : " dominant-baseline=\"text-before-edge\"",
               label);
  }
  out += "</g>\n";
}

void appendHeartRateLabels(std::string& out, const Chart& chart) {
  // dominant-baseline is not inherited in SVG 1.1, so each label has it.
  out += "<g text-anchor=\"end\">\n";
  const HeartRateAxis& axis = chart.heartRate;
  // Up to five labels are far enough apart at any size.
  const bool crowded = (axis.high - axis.low) / axis.step + 1 > 5;
  for (int bpm = axis.low; bpm <= axis.high; bpm += axis.step) {
    std::string label;
    appendDecimal(label, bpm);
    appendText(out, kPlotLeft - 10, chart.yAt(bpm),
               crowded && onOddMultiple(bpm, axis.step)
                   ? " dominant-baseline=\"central\" class=\"yo\""
                   : " dominant-baseline=\"central\"",
               label);
  }
  out += "</g>\n";
}

void appendRestLine(std::string& out, const Chart& chart) {
  const int y = chart.yAt(chart.exercise.restHeartRate);
  out += "<line class=\"rest\"";
  appendAttribute(out, "x1", kPlotLeft);
  appendAttribute(out, "y1", y);
  appendAttribute(out, "x2", kPlotRight);
  appendAttribute(out, "y2", y);
  appendColour(out, "stroke", kRest);
  out += " stroke-width=\"2\" stroke-dasharray=\"12 6\"/>\n";
}

// Above the line, or below it where the plot's top leaves no room.
void appendRestLabel(std::string& out, const Chart& chart) {
  const int y = chart.yAt(chart.exercise.restHeartRate);
  const int baseline = y - kLargestTextSize - 4 >= kPlotTop ? y - 6 : y + kLargestTextSize;
  const std::string label = words::say(chart.language, PhraseId::kChartRest,
                                       {PhraseValue::plain("rate", chart.exercise.restHeartRate)});
  std::string colour = " class=\"rl\"";
  appendColour(colour, "fill", kRest);
  appendText(out, kPlotLeft + 6, baseline, colour, label);
}

// The heart rate as one path, a subpath per run of samples with a reading
// (a point that repeats the one before left out), and a dot for a reading
// alone between gaps, which a path cannot show.
void appendHeartRate(std::string& out, const Chart& chart) {
  struct Point {
    int x, y;
  };
  std::vector<Point> run;
  std::vector<Point> dots;
  std::string path;
  const auto endRun = [&] {
    if (run.size() == 1) dots.push_back(run[0]);
    for (std::size_t i = 0; run.size() > 1 && i < run.size(); ++i) {
      path += i == 0 ? "M" : " ";
      appendDecimal(path, run[i].x);
      path += ' ';
      appendDecimal(path, run[i].y);
    }
    run.clear();
  };
  const Exercise& e = chart.exercise;
  for (std::size_t k = 0; k < e.samples.size(); ++k) {
    if (e.samples[k] == 0) {
      endRun();
      continue;
    }
    const Point point{chart.xAt(static_cast<std::int64_t>(k) * e.interval * 10),
                      chart.yAt(e.samples[k])};
    if (run.empty() || run.back().x != point.x || run.back().y != point.y) run.push_back(point);
  }
  endRun();
  out += "<g class=\"hr\"";
  appendColour(out, "stroke", kHeartRate);
  appendColour(out, "fill", kHeartRate);
  out += " stroke-width=\"2\">\n";
  if (!path.empty()) {
    out += "<path fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\" d=\"";
    out += path;
    out += "\"/>\n";
  }
  for (const Point& dot : dots) {
    out += "<circle";
    appendAttribute(out, "cx", dot.x);
    appendAttribute(out, "cy", dot.y);
    out += " r=\"3\"/>\n";
  }
  out += "</g>\n";
}

// The legend in a row, laid out for the text's size at any width: its
// entries are moved by the style as the text grows.
void appendLegend(std::string& out, const Chart& chart, const LegendLayout& legend) {
  const int y = kLegendMiddle;
  for (std::size_t i = 0; i < kLegendEntries; ++i) {
    const LegendEntry& entry = kLegend[i];
    if (!shows(chart, entry.swatch)) continue;
    out += "<g";
    if (i > 0) {
      out += " class=\"k";
      appendDecimal(out, static_cast<std::int64_t>(i));
      out += '"';
    }
    out += " transform=\"translate(";
    appendDecimal(out, legend.at[0][i].x);
    if (legend.at[0][i].row > 0) {
      out += ' ';
      appendDecimal(out, legend.at[0][i].row * kLegendRowStep);
    }
    out += ")\">\n";
    switch (entry.swatch) {
      case Swatch::kHeartRate:
        out += "<line class=\"hr\"";
        appendAttribute(out, "x1", 0);
        appendAttribute(out, "y1", y);
        appendAttribute(out, "x2", kSwatchWidth);
        appendAttribute(out, "y2", y);
        appendColour(out, "stroke", kHeartRate);
        out += " stroke-width=\"2\" stroke-linecap=\"round\"/>\n";
        break;
      case Swatch::kSplit:
        out += "<line class=\"laps\"";
        appendAttribute(out, "x1", kSwatchWidth / 2);
        appendAttribute(out, "y1", y - 10);
        appendAttribute(out, "x2", kSwatchWidth / 2);
        appendAttribute(out, "y2", y + 10);
        appendColour(out, "stroke", kLaps);
        out += " stroke-width=\"1\" stroke-dasharray=\"3 4\"/>\n";
        break;
      case Swatch::kTail:
        out += "<rect";
        appendAttribute(out, "y", y - 10);
        appendAttribute(out, "width", kSwatchWidth);
        appendAttribute(out, "height", 20);
        out += " fill=\"url(#";
        out += kTailPatternId;
        out += ")\"/>\n";
        break;
    }
    appendText(out, kSwatchWidth + 8, y, " dominant-baseline=\"central\"",
               words::phrase(chart.language, entry.label));
    out += "</g>\n";
  }
}

}  // namespace

std::string renderSvg(const Exercise& exercise, words::Language language) {
  const Chart chart(exercise, language);
  const LegendLayout legend = legendLayout(chart);
  const int height = chartHeight(legend);
  std::string out;
  out.reserve(6000 + 12 * exercise.samples.size() + 120 * chart.laps.size());
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" class=\"trellin-chart\" "
      "width=\"100%\" viewBox=\"0 0 ";
  appendDecimal(out, kWidth);
  out += ' ';
  appendDecimal(out, height);
  out += "\" role=\"img\" xml:lang=\"";
  out += language.code();
  out += "\">\n<title>";
  appendEscaped(out, words::say(language, PhraseId::kChartExerciseLabel,
                                {PhraseValue::of("title", titleLine(chart))}));
  out += "</title>\n<desc>";
  appendEscaped(out, description(chart));
  out += "</desc>\n";
  appendStyle(out, legend);
  if (chart.hasTailLap) appendTailPattern(out);
  out += "<rect";
  appendAttribute(out, "width", kWidth);
  appendAttribute(out, "height", height);
  out += " class=\"bg\"";
  appendColour(out, "fill", kBackground);
  out += "/>\n";

  // Drawn from the back to the front: what lies under the heart rate first.
  if (chart.hasTailLap) appendTailBand(out, chart);
  appendGrid(out, chart);
  out += "<g class=\"axis\"";
  appendColour(out, "stroke", kAxis);
  out += " stroke-width=\"1\">\n";
  appendLine(out, kPlotLeft, kPlotBottom, kPlotRight, kPlotBottom);
  appendLine(out, kPlotLeft, kPlotTop, kPlotLeft, kPlotBottom);
  out += "</g>\n";
  appendSplits(out, chart);
  if (chart.showsRest()) appendRestLine(out, chart);
  if (chart.readings.count > 0) appendHeartRate(out, chart);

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
  appendText(out, kMargin, kTitleBaseline, titleSize + " font-weight=\"bold\"", titleLine(chart));
  if (chart.readings.count > 0) {
    appendText(out, kMargin, kSubtitleBaseline, titleSize, heartRateLine(chart));
  }
  appendLapNumbers(out, chart);
  appendTimeLabels(out, chart);
  if (chart.readings.count > 0) {
    appendHeartRateLabels(out, chart);
    if (chart.showsRest()) appendRestLabel(out, chart);
  } else {
    appendMissingWords(out, chart, titleSize);
  }
  appendLegend(out, chart, legend);
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace trellin

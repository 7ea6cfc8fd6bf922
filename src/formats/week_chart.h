// Draws a whole history of exercises as one chart: the training time of
// every week from the first exercise's to the last one's, as bars. A
// standalone SVG 1.1 file like the exercise chart (svg_chart.h), that any
// browser opens and a page may show. Pure: the same exercises give the same
// bytes, in any order.
#ifndef TRELLIN_FORMATS_WEEK_CHART_H_
#define TRELLIN_FORMATS_WEEK_CHART_H_

#include <span>
#include <string>

#include "exercise/exercise.h"
#include "words/words.h"

namespace trellin {

// The chart's text: UTF-8, LF line ends, the XML declaration first; no
// script, no external reference and no font file; a viewBox of 800 x 400
// units at width 100 %, every coordinate an integer. It shows:
// - a title, "Training time per week", and the span's first and last days
//   with the training time in all (as summarizeTraining counts them);
// - a bar for each week (Monday to Sunday by the monitor's clock, as the
//   exercises' localStart gives it) that holds the start of an exercise, as
//   tall as the sum of their trainingSeconds; a week with only exercises of
//   0 s still has a sliver, and weeks without an exercise are gaps. A bar
//   is 4 to 40 units wide; weeks whose bars would overlap share one, the
//   tallest;
// - a time axis from 0 up (steps of 10, 15 or 30 min up to an hour, then 1,
//   2 or 5 times a power of ten hours; at most 5 steps) with grid lines;
// - month ticks and labels ("Mar"; every month, every third or every sixth
//   as they fit) and year ticks and labels, with the month and the year of
//   the span's start at its left when they fit;
// - the role "img", and a <title> and a <desc> that begin "Training time
//   per week": the summary, the weeks with training of all weeks, the
//   busiest week, and each month's exercises and training time.
// With no exercises, the title and the words "no exercises".
// As the exercise chart, the text grows at each narrower step of
// kTextSizeSteps and labels that would crowd are hidden, so that from
// 320 px on no text is under 11 px tall and none overlaps another; under
// `prefers-color-scheme: dark` it is drawn light on dark. Its <style>
// scopes every rule to the class "trellin-weeks" of its root.
// Its words, dates and times are `language`'s (the catalog's chart,
// history, date, duration and cldr sections; the root's xml:lang its
// code); the English is shown above.
std::string renderWeekChart(std::span<const Exercise> exercises,
                            words::Language language = words::english());

// The words of the chart's <desc>, unescaped: its text alternative where a
// page shows the chart as a picture.
std::string weekChartDescription(std::span<const Exercise> exercises,
                                 words::Language language = words::english());

// The same words without the summary line (summaryLine) they start with,
// for a page that shows that line just before the chart: "Training time
// per week: in 40 of 68 weeks; the most in one week ...".
std::string weekChartDetails(std::span<const Exercise> exercises,
                             words::Language language = words::english());

}  // namespace trellin

#endif  // TRELLIN_FORMATS_WEEK_CHART_H_

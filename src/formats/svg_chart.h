// Draws an Exercise as a chart that a person looks at: a standalone SVG 1.1
// file that any browser or image viewer opens, and that the page shows
// inline. Pure: the same exercise gives the same bytes.
#ifndef TRELLIN_FORMATS_SVG_CHART_H_
#define TRELLIN_FORMATS_SVG_CHART_H_

#include <string>

#include "exercise/exercise.h"
#include "words/words.h"

namespace trellin {

// The chart's text: UTF-8, LF line ends, the XML declaration first; no
// script, no external reference and no font file. Its viewBox is 800 x 450
// units, its width 100 %, so it scales to what holds it; every coordinate is
// an integer. It shows:
// - a title line: the start by the monitor's clock ("YYYY-MM-DD H:MM:SS"),
//   the length of the recording (recordingEndTenths), the number of laps
//   (lapsForExport), and the average (rounded) and highest of the samples
//   with a reading;
// - the heart rate as a line through the samples at their times, broken at
//   each sample without a reading (0);
// - a time axis in the monitor's clock time (timeAxis), a heart-rate axis
//   covering the readings (heartRateAxis) and light grid lines at the ticks;
// - the laps of lapsForExport: a dotted line at each split and each lap's
//   number above it (as many as fit without overlapping), the tail lap
//   after the last split hatched and named in the legend;
// - restHeartRate as a dashed line labelled "rest", when it is not 0 and
//   lies on the heart-rate axis;
// - a <title> and a <desc> in words, for screen readers.
// With no samples, or with an interval of 0, it is the laps alone and the
// words "no heart-rate samples" (with samples that all lack a reading, "no
// heart-rate readings").
// Its <style> scopes every rule to the class "trellin-chart" of its root, so
// that a page may hold it inline. The text grows at each narrower step of
// kTextSizeSteps (chart_style.h), so that from 320 px on no text is under
// 11 px tall, and none overlaps another: up to 720 px wide every other time
// label and lap number that would crowd is hidden; up to 480 px every other
// label of both axes too; up to 338 px the lap numbers that crowd at that
// size. Under `prefers-color-scheme: dark` it is drawn light on dark, each
// colour with at least its light contrast.
// Its words are `language`'s (the catalog's chart section; the root's
// xml:lang its code); the numbers, the date and the times stay as above in
// every language. The legend's entries follow each other in a row at each
// text size, from their words' widths (textWidth); an entry that would pass
// the chart's right edge starts a new row below, and the chart is then
// taller by a row for each (English needs none).
std::string renderSvg(const Exercise& exercise, words::Language language = words::english());

}  // namespace trellin

#endif  // TRELLIN_FORMATS_SVG_CHART_H_

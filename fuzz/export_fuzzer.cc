// Arbitrary bytes as an exercise file for trellin-export: the reader never
// fails other than by refusing the file, what it accepts holds laps that
// follow each other from 0 and heart rates of one byte, and every accepted
// file whose times fit XML dates gives a well-formed TCX file of the shape
// readers rely on (laps covering the recording, each Track from its lap's
// start to its end, every sample once, every other point a boundary point
// with the reading of its moment; tcx_shape_check.h), a CSV file of one
// CR LF row per placed sample, and, unless its times are beyond what FIT
// holds, a FIT file whose header and CRCs check (fit_walk.h) with one record
// per placed sample (one at the start when none is placed) and one lap per
// exported lap. Every accepted file, whatever its times, gives a
// well-formed chart whose coordinates are integers inside its viewBox, and
// so does a week chart of it alone and of it with a copy some weeks later,
// in a catalog's language chosen by the input's length.
// The page's engine, given the same bytes, reads the file just as the
// reader does and makes a file in exactly the formats its checks leave.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "checks/fit_walk.h"
#include "checks/tcx_shape_check.h"
#include "exercise/exercise_figures.h"
#include "exercise/exercise_reader.h"
#include "export/export_checks.h"
#include "export/export_engine.h"
#include "export/export_options.h"
#include "formats/csv_writer.h"
#include "words/words.h"
#include "formats/fit_format.h"
#include "formats/fit_writer.h"
#include "formats/svg_chart.h"
#include "formats/tcx_writer.h"
#include "formats/week_chart.h"
#include "fuzz_check.h"
#include "xml_check.h"

namespace trellin {
namespace {

std::size_t count(std::string_view text, std::string_view piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

void checkExercise(const Exercise& exercise) {
  std::int64_t start = 0;
  for (const Lap& lap : exercise.laps) {
    TRELLIN_FUZZ_CHECK(lap.startTenths == start && lap.endTenths >= lap.startTenths);
    TRELLIN_FUZZ_CHECK(lap.averageHeartRate >= 0 && lap.averageHeartRate <= 255);
    start = lap.endTenths;
  }
  for (const int sample : exercise.samples) TRELLIN_FUZZ_CHECK(sample >= 0 && sample <= 255);
  TRELLIN_FUZZ_CHECK(exercise.interval >= 0);
}

// ASCII with LF line ends only, well-formed, of the shape readers rely on,
// one Creator and one Author.
void checkTcx(const std::string& tcx, const Exercise& exercise, std::int64_t utcStart) {
  for (const char c : tcx) TRELLIN_FUZZ_CHECK(c == '\n' || (c >= ' ' && c <= '~'));
  TRELLIN_FUZZ_CHECK(XmlCheck(tcx).wellFormed());
  TRELLIN_FUZZ_CHECK(tcxShapeFaults(tcx, exercise, utcStart).empty());
  TRELLIN_FUZZ_CHECK(count(tcx, "<Lap ") == count(tcx, "<Track>"));
  TRELLIN_FUZZ_CHECK(count(tcx, "<Creator ") == 1 && count(tcx, "<Author ") == 1);
  TRELLIN_FUZZ_CHECK(count(tcx, "<Value>0<") == 0);
}

void checkCsv(const std::string& csv, const Exercise& exercise) {
  const std::size_t placed = exercise.interval == 0 ? 0 : exercise.samples.size();
  TRELLIN_FUZZ_CHECK(count(csv, "\r\n") == 1 + placed);
  TRELLIN_FUZZ_CHECK(count(csv, "\n") == 1 + placed);
  TRELLIN_FUZZ_CHECK(csv.size() >= 2 && csv.compare(csv.size() - 2, 2, "\r\n") == 0);
}

// Well-formed, LF line ends only, and every number of a coordinate
// attribute (x, y, x1, ..., d) a whole number inside the 800 x 450 viewBox.
void checkSvg(const std::string& svg) {
  TRELLIN_FUZZ_CHECK(XmlCheck(svg).wellFormed());
  TRELLIN_FUZZ_CHECK(svg.find('\r') == std::string::npos);
  for (const std::string_view name :
       {" x=\"", " y=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"", " d=\""}) {
    for (std::size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1)) {
      const std::size_t end = svg.find('"', at + name.size());
      TRELLIN_FUZZ_CHECK(end != std::string::npos);
      std::int64_t number = -1;
      for (std::size_t i = at + name.size(); i <= end; ++i) {
        const char c = svg[i];
        if (c >= '0' && c <= '9') {
          number = (number < 0 ? 0 : number * 10) + (c - '0');
          TRELLIN_FUZZ_CHECK(number <= 800);
          continue;
        }
        TRELLIN_FUZZ_CHECK(c != '.' && c != '-');
        number = -1;
      }
    }
  }
}

void checkFit(const Exercise& exercise, std::int64_t utcStart) {
  if (fitTimesProblem(exercise, utcStart)) {
    TRELLIN_FUZZ_CHECK(utcStart < fit::kEarliestTime ||
                       lastElapsedSeconds(exercise) > fit::kLatestTime - utcStart ||
                       recordingEndTenths(exercise) > fit::kLongestMilliseconds / 100);
    return;
  }
  const std::string file = renderFit(exercise, Sport::kOther, utcStart, "1.0.0");
  const FitWalk walk = walkFit(file);
  TRELLIN_FUZZ_CHECK(walk.fault.empty());
  TRELLIN_FUZZ_CHECK(walk.dataSize + fit::kHeaderSize + fit::kCrcSize == file.size());
  std::size_t records = 0;
  std::size_t laps = 0;
  for (const FitMessage& message : walk.messages) {
    records += message.global == fit::mesg::kRecord ? 1 : 0;
    laps += message.global == fit::mesg::kLap ? 1 : 0;
  }
  // One record per placed sample, or one at the start when none is placed.
  const std::size_t placed = exercise.interval == 0 ? 0 : exercise.samples.size();
  TRELLIN_FUZZ_CHECK(records == std::max<std::size_t>(placed, 1));
  TRELLIN_FUZZ_CHECK(laps == lapsForExport(exercise).size());
  TRELLIN_FUZZ_CHECK(walk.messages.size() == records + laps + 7);
}

}  // namespace
}  // namespace trellin

namespace trellin {
namespace {

void checkEngine(std::string_view bytes, bool readable, std::int64_t offset) {
  ExportEngine engine({}, ZoneRules::fixed(offset), "1.0.0", secondsNow());
  engine.add("fuzz.hrm", std::string(bytes));
  const ExportEngine::Entry* entry = engine.find("fuzz.hrm");
  TRELLIN_FUZZ_CHECK(entry != nullptr && entry->exercise.has_value() == readable);
  if (!readable) {
    TRELLIN_FUZZ_CHECK(entry->formats.empty() && !entry->problems.empty());
    return;
  }
  const ExerciseFigures figures = exerciseFigures(*entry->exercise);
  TRELLIN_FUZZ_CHECK(figures.date.starts_with(figures.month));
  for (const FormatEntry& format : kExportFormats) {
    const bool listed = std::find(entry->formats.begin(), entry->formats.end(), format.format) !=
                        entry->formats.end();
    TRELLIN_FUZZ_CHECK(engine.file("fuzz.hrm", format.format).has_value() == listed);
  }
}

}  // namespace
}  // namespace trellin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trellin;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ReadResult result = readExercise(bytes);
  checkEngine(bytes, result.exercise.has_value(),
              (static_cast<std::int64_t>(size % 47) - 23) * 3600);
  if (!result.exercise) {
    TRELLIN_FUZZ_CHECK(!result.problem.message.empty());
    TRELLIN_FUZZ_CHECK(result.warnings.empty());
    return 0;
  }
  TRELLIN_FUZZ_CHECK(size <= kMaxExerciseFileSize);
  const Exercise& exercise = *result.exercise;
  checkExercise(exercise);
  Exercise later = exercise;
  later.localStart += static_cast<std::int64_t>(size) * 3 * 86400;
  const Exercise pair[] = {exercise, later};
  const std::string_view code =
      trellin::words::kLanguageCodes[size % std::size(trellin::words::kLanguageCodes)];
  const trellin::words::Language language = *trellin::words::languageNamed(code);
  checkSvg(renderWeekChart(std::span(pair, 1), language));
  checkSvg(renderWeekChart(pair, language));
  // Offsets from -23:00 to +23:00, taken from the input's length.
  const std::int64_t offset = (static_cast<std::int64_t>(size % 47) - 23) * 3600;
  const std::int64_t utcStart = exercise.localStart - offset;
  const bool inDates = timesFitDates(exercise, utcStart);
  // Every format of the table, each by its own check: a format added
  // without one does not build.
  for (const FormatEntry& entry : kExportFormats) {
    switch (entry.format) {
      case ExportFormat::kTcx:
        if (inDates) {
          const Sport sport = kSports[size % std::size(kSports)].sport;
          checkTcx(renderTcx(exercise, sport, utcStart, "1.0.0"), exercise, utcStart);
        }
        break;
      case ExportFormat::kCsv:
        if (inDates) checkCsv(renderCsv(exercise, utcStart), exercise);
        break;
      case ExportFormat::kFit:
        if (inDates) checkFit(exercise, utcStart);
        break;
      case ExportFormat::kSvg:  // by the monitor's clock, so of every exercise read
        checkSvg(renderSvg(exercise, language));
        break;
    }
  }
  return 0;
}

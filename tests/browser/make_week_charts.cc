// Writes week charts for the check in a real browser (charts.mjs): a year
// and a half of training with weeks off, one exercise, two exercises ten
// years apart, a busy week of long days, and none.
//
//   make_week_charts OUTDIR
//   make_week_charts OUTDIR --every-language [FILE.hrm...]
//
// The second writes them in every catalog's language (the pseudo-language
// and the tests' fixtures too), each into OUTDIR/CODE/, with the exercise
// chart of each FILE there. OUTDIR must exist. Exit status 0, 1 when a file
// cannot be read or written, 2 for a usage error.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/problem_reporter.h"
#include "exercise/utc_time.h"
#include "export/export_checks.h"
#include "formats/svg_chart.h"
#include "formats/week_chart.h"
#include "words/words.h"

namespace {

using trellin::CivilDate;
using trellin::Exercise;

Exercise exerciseAt(std::int64_t day, std::int64_t hour, std::int64_t minutes) {
  Exercise exercise;
  exercise.localStart = day * trellin::kSecondsPerDay + hour * 3600;
  exercise.laps = {{0, minutes * 600, 0}};
  return exercise;
}

// 255 exercises from 1 March 2005 to 19 June 2006 of 20 min to 3 h, most
// days in some weeks, none in others (a holiday in August, a cold in
// January).
std::vector<Exercise> history() {
  std::vector<Exercise> exercises;
  const std::int64_t first = trellin::daysFromCivil({2005, 3, 1});
  const std::int64_t last = trellin::daysFromCivil({2006, 6, 19});
  for (std::int64_t day = first; day < last && exercises.size() < 254; ++day) {
    const CivilDate date = trellin::civilFromDays(day);
    if ((date.year == 2005 && date.month == 8 && date.day > 6) ||
        (date.year == 2006 && date.month == 1 && date.day >= 9 && date.day < 23)) {
      continue;
    }
    const std::int64_t n = day - first;
    if (n % 7 == 3 || n % 5 == 1 || n % 9 == 4) continue;
    exercises.push_back(exerciseAt(day, 6 + n % 13, 20 + (n * 37) % 160));
  }
  exercises.push_back(exerciseAt(last, 18, 45));
  return exercises;
}

std::vector<Exercise> busyWeek() {
  std::vector<Exercise> exercises;
  const std::int64_t monday = trellin::daysFromCivil({2005, 7, 4});
  for (std::int64_t day = 0; day < 7; ++day) exercises.push_back(exerciseAt(monday + day, 5, 600));
  exercises.push_back(exerciseAt(monday + 14, 9, 90));
  return exercises;
}

bool write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << "make_week_charts: cannot write " << path << '\n';
  return false;
}


// The exercise file `path` read as trellin-export reads it, with its name.
std::optional<std::pair<std::string, Exercise>> readExercise(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  trellin::ProblemList problems;
  std::optional<Exercise> exercise = trellin::readExerciseFile(path, bytes.str(), problems);
  if (!in || !exercise) {
    std::cerr << "make_week_charts: cannot read " << path << '\n';
    return std::nullopt;
  }
  return std::make_pair(std::filesystem::path(path).stem().string(), std::move(*exercise));
}

}  // namespace

int main(int argc, char** argv) {
  const bool everyLanguage = argc >= 3 && std::string(argv[2]) == "--every-language";
  if (argc != 2 && !everyLanguage) {
    std::cerr << "usage: make_week_charts OUTDIR [--every-language [FILE.hrm...]]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<std::pair<std::string, std::vector<Exercise>>> charts = {
      {"history", history()},
      {"one_exercise", {exerciseAt(trellin::daysFromCivil({2005, 3, 16}), 18, 45)}},
      {"years_apart",
       {exerciseAt(trellin::daysFromCivil({2005, 3, 1}), 9, 60),
        exerciseAt(trellin::daysFromCivil({2015, 3, 1}), 9, 120)}},
      {"busy_week", busyWeek()},
      {"no_exercises", {}},
  };
  bool written = true;
  if (!everyLanguage) {
    for (const auto& [name, exercises] : charts) {
      written = write(dir + "/" + name + ".svg", trellin::renderWeekChart(exercises)) && written;
    }
    return written ? 0 : 1;
  }
  std::vector<std::pair<std::string, Exercise>> files;
  for (int i = 3; i < argc; ++i) {
    auto read = readExercise(argv[i]);
    if (!read) return 1;
    files.push_back(std::move(*read));
  }
  for (const std::string_view code : trellin::words::kLanguageCodes) {
    const trellin::words::Language language = *trellin::words::languageNamed(code);
    const std::string folder = dir + "/" + std::string(code);
    std::filesystem::create_directories(folder);
    for (const auto& [name, exercises] : charts) {
      written = write(folder + "/" + name + ".svg", trellin::renderWeekChart(exercises, language)) &&
                written;
    }
    for (const auto& [name, exercise] : files) {
      written = write(folder + "/" + name + ".svg", trellin::renderSvg(exercise, language)) && written;
    }
  }
  return written ? 0 : 1;
}

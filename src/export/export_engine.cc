/*
 * Reads and checks each added file once, then answers later calls from the stored entry. add()
 * does the reading and reporting; the other methods look entries up, sort pointers to them or
 * render from them. Entries stay in the order they were added, and byName_ holds their positions
 * in entries_, so moving or removing one would leave the map pointing at the wrong file.
 */
#include "export/export_engine.h"

#include <algorithm>
#include <utility>

#include "base/problem_reporter.h"
#include "exercise/exercise_figures.h"
#include "export/export_checks.h"
#include "export/export_run.h"

namespace trellin {

namespace {

// Keeps each problem once, by its words: the reading's lines come once
// however many formats are checked.
class OnceEach : public ProblemReporter {
 public:
  // Keeps a reference to the caller's vector, which has to outlive this reporter.
  explicit OnceEach(std::vector<Problem>& problems) : problems_(problems) {}
  void report(const Problem& problem) override {
    const bool said = std::any_of(problems_.begin(), problems_.end(), [&](const Problem& earlier) {
      return earlier.text == problem.text;
    });
    if (!said) problems_.push_back(problem);
  }

 private:
  std::vector<Problem>& problems_;
};

}  // namespace

ExportEngine::ExportEngine(ExportOptions options, ZoneRules zone, std::string version,
                           std::int64_t now)
    : options_(std::move(options)),
      zone_(std::move(zone)),
      version_(std::move(version)),
      now_(now) {}

void ExportEngine::add(std::string name, std::string bytes) {
  // Returns before any reading, so bytes given again under a kept name are neither checked nor
  // reported.
  if (byName_.contains(name)) return;
  Entry entry;
  entry.name = std::move(name);
  entry.bytes = std::move(bytes);
  OnceEach problems(entry.problems);
  entry.exercise = readExerciseFile(entry.name, entry.bytes, problems);
  if (entry.exercise) {
    std::vector<ExportFormat> all;
    for (const FormatEntry& format : kExportFormats) all.push_back(format.format);
    entry.formats = checkExport(*entry.exercise, entry.name, all, zone_, now_, problems);
  }
  // Must come before the push_back: size() is the index the entry is about to get, and its name is
  // moved away afterwards.
  byName_.emplace(entry.name, entries_.size());
  entries_.push_back(std::move(entry));
}

const ExportEngine::Entry* ExportEngine::find(std::string_view name) const {
  const auto found = byName_.find(name);
  // The pointer holds until the next add(), which may make the vector reallocate.
  return found == byName_.end() ? nullptr : &entries_[found->second];
}

std::vector<const ExportEngine::Entry*> ExportEngine::inTimeOrder() const {
  std::vector<const Entry*> order;
  for (const Entry& entry : entries_) order.push_back(&entry);
  std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
    if (a->exercise && b->exercise)
      return startsBefore(*a->exercise, a->name, *b->exercise, b->name);
    // Exactly one of the two could be read, and that one goes first.
    if (a->exercise || b->exercise) return a->exercise.has_value();
    return a->name < b->name;
  });
  return order;
}

std::vector<Exercise> ExportEngine::exercises() const {
  std::vector<Exercise> read;
  for (const Entry* entry : inTimeOrder()) {
    if (entry->exercise) read.push_back(*entry->exercise);
  }
  return read;
}

std::optional<ExportFile> ExportEngine::file(std::string_view name, ExportFormat format) const {
  const Entry* entry = find(name);
  // formats is filled only for a file that was read, so passing this test also means
  // entry->exercise has a value to render.
  if (entry == nullptr ||
      std::find(entry->formats.begin(), entry->formats.end(), format) == entry->formats.end()) {
    return std::nullopt;
  }
  // Checked once when added: a format it lists is one its checks let through.
  std::string suffix = ".";
  suffix += formatName(format);
  return ExportFile{outputPathFor(entry->name, suffix, ""),
                    renderChecked(format, options_.sport, zone_, version_, *entry->exercise,
                                  options_.language)};
}

}  // namespace trellin

#include "export/export_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/utc_time.h"
#include "repository_files.h"

namespace trellin {
namespace {

// parseCommandLine over `arguments`, after the program's name.
Command parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "trellin-export");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(arguments.size()), argv.data());
}

TEST(ExportOptionsTest, UsageErrorsNameWhatIsWrong) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{}, "no FILE given"},
      {{"--utc-offset", "+00:00"}, "no FILE given"},
      {{"--bogus", "a.hrm"}, "unknown option \"--bogus\""},
      {{"-x", "a.hrm"}, "unknown option \"-x\""},
      {{"--ver", "a.hrm"}, "option \"--ver\" is ambiguous: it may be --verbose or --version"},
      {{"a.hrm", "--format"}, "--format needs a value"},
      {{"--format", "gpx", "a.hrm"}, "--format \"gpx\": not tcx, csv, fit or svg"},
      {{"--sport", "Running", "a.hrm"}, "--sport \"Running\": not running, biking or other"},
      {{"--utc-offset", "+1:00", "a.hrm"},
       "--utc-offset \"+1:00\": not +HH:MM, +HHMM, +HH (or with -) or Z"},
      {{"--utc-offset", "+24:00", "a.hrm"},
       "--utc-offset \"+24:00\": out of range; offsets go from -12:00 to +14:00"},
      {{"--utc-offset=-01:75", "a.hrm"}, "--utc-offset \"-01:75\": its minutes are over 59"},
      {{"--time-zone", "Europe/Berlin", "--utc-offset", "+01:00", "a.hrm"},
       "--utc-offset and --time-zone cannot be given together"},
      {{"--time-zone=", "a.hrm"}, "--time-zone needs a zone name"},
  };
  for (const auto& c : cases) {
    const Command command = parse(c.arguments);
    EXPECT_EQ(command.kind, CommandKind::kUsageError) << c.error;
    EXPECT_EQ(command.error, c.error);
  }
}

// The beginnings that users may have in their scripts: an option added
// later must not make any of them ambiguous.
TEST(ExportOptionsTest, TheAbbreviationsInUseStillNameTheirOptions) {
  const struct {
    std::vector<std::string> arguments;
    std::function<bool(const Command&)> took;
  } cases[] = {
      {{"--f", "csv", "a.hrm"},
       [](const Command& c) { return c.options.format == ExportFormat::kCsv; }},
      {{"--o", "out", "a.hrm"},
       [](const Command& c) { return c.options.outputDirectory == "out"; }},
      {{"--s", "running", "a.hrm"},
       [](const Command& c) { return c.options.sport == Sport::kRunning; }},
      {{"--u", "+01:00", "a.hrm"}, [](const Command& c) { return c.options.utcOffset == 3600; }},
      {{"--t", "Europe/Berlin", "a.hrm"},
       [](const Command& c) { return c.options.timeZone == "Europe/Berlin"; }},
      {{"--verb", "a.hrm"}, [](const Command& c) { return c.options.verbose; }},
      {{"--vers"}, [](const Command& c) { return c.kind == CommandKind::kVersion; }},
      {{"--h"}, [](const Command& c) { return c.kind == CommandKind::kHelp; }},
  };
  for (const auto& c : cases) {
    const Command command = parse(c.arguments);
    EXPECT_TRUE(command.error.empty()) << c.arguments[0] << ": " << command.error;
    EXPECT_TRUE(c.took(command)) << c.arguments[0];
  }
}

// The page offers the formats by these fields: a user choosing what to
// import must find exactly one recommended, and it must be importable.
TEST(ExportOptionsTest, OneFormatForTrainingSoftwareIsRecommended) {
  int recommended = 0;
  for (const FormatEntry& format : kExportFormats) {
    if (!format.recommended) continue;
    ++recommended;
    EXPECT_EQ(format.use, FormatUse::kTrainingSoftware) << format.name;
  }
  EXPECT_EQ(recommended, 1);
}

// The text after the first mention of `option` up to the next option's, or
// to the end: where that option's values are described.
std::string_view entryOf(std::string_view text, const std::string& option) {
  const std::size_t start = mentionAt(text, option);
  if (start == std::string_view::npos) return {};
  std::size_t end = text.size();
  for (const CommandLineOption& other : commandLineOptions()) {
    const std::size_t at = text.find(std::string("--") + other.longName, start + option.size());
    if (at != std::string_view::npos && at < end) end = at;
  }
  return text.substr(start, end - start);
}

// README's list of the export's options: from "Options:" to the first
// paragraph that is not an item of the list.
std::string readmeOptionList() {
  const std::string readme = repositoryFile("README.md");
  const std::size_t start = readme.find("\nOptions:\n\n");
  if (start == std::string::npos) return {};
  std::size_t end = start + 11;
  while ((end = readme.find("\n\n", end)) != std::string::npos &&
         readme.compare(end + 2, 2, "- ") == 0) {
    end += 2;
  }
  return readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every option of the table, long and short, every --format value and every
// --sport value are in each place a user looks for them.
TEST(ExportOptionsTest, EveryOptionFormatAndSportIsDocumented) {
  const std::string page = manPageText("man/trellin-export.1");
  const struct {
    const char* place;
    std::string text;
  } documents[] = {
      {"the usage text", kUsageText},
      {"the help text", kHelpText},
      {"the manual page's SYNOPSIS", manSection(page, "SYNOPSIS")},
      {"the manual page's OPTIONS", manSection(page, "OPTIONS")},
      {"README's option list", readmeOptionList()},
  };
  for (const auto& document : documents) {
    ASSERT_FALSE(document.text.empty()) << document.place << " not found";
    for (const CommandLineOption& option : commandLineOptions()) {
      const std::string longForm = std::string("--") + option.longName;
      EXPECT_TRUE(mentions(document.text, longForm)) << document.place << " lacks " << longForm;
      if (option.shortName != 0) {
        const std::string shortForm = {'-', option.shortName};
        EXPECT_TRUE(mentions(document.text, shortForm)) << document.place << " lacks " << shortForm;
      }
    }
    const std::string_view formats = entryOf(document.text, "--format");
    for (const FormatEntry& format : kExportFormats) {
      EXPECT_TRUE(mentions(formats, format.name))
          << document.place << " lacks --format " << format.name;
    }
    const std::string_view sports = entryOf(document.text, "--sport");
    for (const SportName& sport : kSports) {
      EXPECT_TRUE(mentions(sports, sport.name))
          << document.place << " lacks --sport " << sport.name;
    }
  }
}

// A list to choose from: every quarter hour of the range, each reading back
// as the offset it stands for.
TEST(ExportOptionsTest, OffersEveryQuarterHourOfTheUtcOffsets) {
  const std::vector<std::string> offsets = utcOffsetChoices();
  ASSERT_EQ(offsets.size(), 105u);
  EXPECT_EQ(offsets.front(), "-12:00");
  EXPECT_EQ(offsets[1], "-11:45");
  EXPECT_EQ(offsets.back(), "+14:00");
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const UtcOffsetReading reading = readUtcOffset(offsets[i]);
    EXPECT_EQ(reading.seconds, kWestmostOffset + static_cast<std::int64_t>(i) * 900) << offsets[i];
  }
}

}  // namespace
}  // namespace trellin

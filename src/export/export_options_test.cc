#include "export/export_options.h"

#include <gtest/gtest.h>

#include <cctype>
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
      {{"--language", "qps", "a.hrm"},
       "--language \"qps\": not en, de, fr, it, es, pl, cs, pt or nl"},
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
  // The usage keeps its bytes without --language; the SYNOPSIS names LANG.
  const struct {
    const char* place;
    std::string text;
    bool listsLanguages;
  } documents[] = {
      {"the usage text", std::string(kUsageText), false},
      {"the help text", std::string(kHelpText), true},
      {"the manual page's SYNOPSIS", manSection(page, "SYNOPSIS"), false},
      {"the manual page's OPTIONS", manSection(page, "OPTIONS"), true},
      {"README's option list", readmeOptionList(), true},
  };
  for (const auto& document : documents) {
    ASSERT_FALSE(document.text.empty()) << document.place << " not found";
    const bool isUsage = document.text == kUsageText;
    for (const CommandLineOption& option : commandLineOptions()) {
      if (isUsage && !option.inUsage) continue;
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
    if (!document.listsLanguages) continue;
    const std::string_view languages = entryOf(document.text, "--language");
    for (const words::Language& language : words::listedLanguages()) {
      EXPECT_TRUE(mentions(languages, language.code()))
          << document.place << " lacks --language " << language.code();
    }
  }
}

// The part of `text` from the first `from` up to the next `to` after it
// (`from` included, `to` not); empty when `from` is not there.
std::string between(const std::string& text, std::string_view from, std::string_view to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(to, start + from.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The paragraph of `text` that holds `marker`: from the `separator` before
// it to the next one; empty when `marker` is not there.
std::string paragraphWith(const std::string& text, std::string_view marker,
                          std::string_view separator) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t found = text.rfind(separator, at);
  const std::size_t start = found == std::string::npos ? 0 : found;
  const std::size_t end = text.find(separator, at);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Whether `suffix` (".tcx") ends a name somewhere in `text` ("NAME.tcx",
// ".tcx,"), with no letter or digit right after it.
bool namesSuffix(std::string_view text, std::string_view suffix) {
  for (std::size_t at = 0; (at = text.find(suffix, at)) != std::string_view::npos; ++at) {
    const std::size_t after = at + suffix.size();
    if (after == text.size() || !std::isalnum(static_cast<unsigned char>(text[after]))) return true;
  }
  return false;
}

// What a place that lists the formats must name of each: its label ("TCX")
// or its outputs' suffix (".tcx"). Where the words need no list (a sentence
// about the program, a comment that points at the table), a place may name
// none of the formats, but once it names one it names them all.
enum class Listing { kEveryLabel, kEverySuffix, kEveryLabelOrNone };

struct FormatsPlace {
  const char* place;
  std::string text;
  Listing listing;
};

// Every place outside the code that lists the formats; the usage, the help
// and --format's entries are held above.
std::vector<FormatsPlace> placesListingTheFormats() {
  const std::string page = manPageText("man/trellin-export.1");
  const std::string description = manSection(page, "DESCRIPTION");
  const std::string readme = repositoryFile("README.md");
  const std::string packaging = repositoryFile("cmake/packaging.cmake");
  return {
      {"the manual page's NAME", manSection(page, "NAME"), Listing::kEveryLabel},
      {"the manual page's DESCRIPTION, its first paragraph", between(description, ".SH", ".PP"),
       Listing::kEveryLabel},
      {"the manual page's DESCRIPTION, which format to choose",
       paragraphWith(description, "Which format to choose", ".PP"), Listing::kEveryLabel},
      {"the manual page's DESCRIPTION, the outputs' names",
       paragraphWith(description, "gives one output", ".PP"), Listing::kEverySuffix},
      {"README's opening list", between(readme, "# ", "\n## "), Listing::kEveryLabel},
      {"README's \"In your browser\", the zip",
       paragraphWith(readme, "\"Download all (.zip)\"", "\n\n"), Listing::kEveryLabel},
      {"README's heading of the export", between(readme, "\n## Export to ", "\n"),
       Listing::kEveryLabel},
      {"README's \"Which format to choose\"",
       paragraphWith(readme, "Which format to choose", "\n\n"), Listing::kEveryLabel},
      {"the page's intro (src/web/page.html)",
       between(repositoryFile("src/web/page.html"), "<header>", "</header>"),
       Listing::kEveryLabelOrNone},
      {"the package's summary (cmake/packaging.cmake)",
       between(packaging, "CPACK_PACKAGE_DESCRIPTION_SUMMARY", "\n"), Listing::kEveryLabelOrNone},
      {"the package's description (cmake/packaging.cmake)",
       between(packaging, "set(CPACK_PACKAGE_DESCRIPTION\n", ")\n"), Listing::kEveryLabel},
      {"trellin-export's file description (cmake/packaging.cmake)",
       between(packaging, "trellin_ship_program(trellin-export ", "\n"), Listing::kEveryLabel},
      {"the head comment of src/export/main.cc",
       between(repositoryFile("src/export/main.cc"), "//", "#include"), Listing::kEveryLabelOrNone},
      {"CMakeLists.txt's comment on trellin-export",
       between(repositoryFile("CMakeLists.txt"), "# trellin-export:", "add_library"),
       Listing::kEveryLabelOrNone},
      {"ARCHITECTURE.md's flow of trellin-export",
       between(repositoryFile("ARCHITECTURE.md"), "`trellin-export` (files on", "\n\nThe page"),
       Listing::kEverySuffix},
  };
}

// A format added to the table and left out of any list of the formats, or
// a place that no longer lists them where it did, fails here by its place.
TEST(ExportOptionsTest, EveryListOfTheFormatsNamesEachFormat) {
  for (const FormatsPlace& place : placesListingTheFormats()) {
    ASSERT_FALSE(place.text.empty()) << place.place << " not found";
    std::vector<std::string> named;
    std::vector<std::string> missing;
    for (const FormatEntry& format : kExportFormats) {
      const bool bySuffix = place.listing == Listing::kEverySuffix;
      std::string word = bySuffix ? "." : "";
      word += bySuffix ? format.name : format.label;
      const bool found = bySuffix ? namesSuffix(place.text, word) : mentions(place.text, word);
      (found ? named : missing).push_back(word);
    }
    if (place.listing == Listing::kEveryLabelOrNone && named.empty()) continue;
    for (const std::string& word : missing) ADD_FAILURE() << place.place << " lacks " << word;
  }
}

// "all four formats": a count of the formats in words must be the table's.
TEST(ExportOptionsTest, EveryCountOfTheFormatsIsTheTables) {
  constexpr const char* kNumbers[] = {"two",   "three", "four", "five", "six",
                                      "seven", "eight", "nine", "ten"};
  const std::size_t formats = std::size(kExportFormats);
  for (const char* document : {"README.md", "HACKING.md", "ARCHITECTURE.md", "man/trellin-export.1",
                               "bench/page_benchmark.mjs"}) {
    const std::string text = repositoryFile(document);
    ASSERT_FALSE(text.empty()) << document << " not found";
    for (std::size_t n = 2; n < 2 + std::size(kNumbers); ++n) {
      if (n == formats) continue;
      const std::string count = std::string(kNumbers[n - 2]) + " formats";
      EXPECT_FALSE(mentions(text, count))
          << document << " speaks of " << count << ", not " << kNumbers[formats - 2];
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

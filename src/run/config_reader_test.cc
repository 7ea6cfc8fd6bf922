/*
 * Checks how configuration text becomes a dump name and two numbers, first from strings in memory
 * and then from a config.ini on disk. The table tests send their texts through a parse that starts
 * from marker values, so a row shows both what was read and where reading stopped. One reading
 * position moves through the whole text, which is why many rows look at a later value to see what
 * an earlier one left behind. The file tests also compare the lines reported to the user, and the
 * last test goes the other way, from values to text and back.
 */
#include "run/config_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "run/converter_config.h"
#include "test_support.h"

namespace trellin {
namespace {

using std::string_literals::operator""s;

// Parsing starts from these, so a field that is not read is told apart from
// one that was read as 0 or empty.
constexpr const char* kUnsetName = "unset";
// The two markers differ from each other and from every number the tables expect, so neither an
// untouched field nor a mix-up of the two can pass for a value read.
constexpr std::int32_t kUnsetYear = -77;
constexpr std::int32_t kUnsetRest = -88;

// The initializer is positional: name, start year, resting heart rate. Reordering the fields of
// ConverterConfig would swap the two numbers here without a compile error.
ConverterConfig unsetConfig() { return {kUnsetName, kUnsetYear, kUnsetRest}; }

// Each call starts from fresh markers, so nothing read from one text can carry over into the next
// case.
ConverterConfig parsed(const std::string& text) {
  ConverterConfig config = unsetConfig();
  parseConfiguration(text, config);
  return config;
}

// One row of a table. A field the reader must leave alone is written as its kUnset marker, and the
// text and name are std::string because some rows hold a NUL.
struct ConfigCase {
  const char* what;
  std::string text;
  std::string name;
  std::int32_t startYear;
  std::int32_t restingHeartRate;
};

// Uses EXPECT rather than ASSERT, so one failing row still shows all three fields, and the loop
// goes on to the rows after it. PrintToString escapes line ends and control bytes, which would be
// unreadable in the message otherwise.
void expectParsedAs(const ConfigCase& c) {
  const ConverterConfig config = parsed(c.text);
  const std::string where = std::string(c.what) + ", text " + testing::PrintToString(c.text);
  EXPECT_EQ(config.dumpFileName, c.name) << where;
  EXPECT_EQ(config.startYear, c.startYear) << where;
  EXPECT_EQ(config.restingHeartRate, c.restingHeartRate) << where;
}

// 26 lower-case letters and A to V, 22 more, make exactly the 48 characters a name may have; one
// character added to it is the first that no longer fits.
const std::string k48 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV";

TEST(ParseConfiguration, LineEndingsAndFileShape) {
  // Without an "=", the skip uses up its 15 characters, A to O, and the name starts at P. The
  // white space skipped before a number includes line feeds: "B=\n42" therefore gives 42, while
  // "B=\nC=3" meets the C, fails, and leaves the third value untried too.
  const ConfigCase cases[] = {
      {"LF", "DataFile=sample.dmp\nStartYear=05\nRestHR=52\n", "sample.dmp", 5, 52},
      {"CR LF", "DataFile=sample.dmp\r\nStartYear=05\r\nRestHR=52\r\n", "sample.dmp", 5, 52},
      {"CR alone joins the lines", "DataFile=sample.dmp\rStartYear=05\rRestHR=52\r",
       "sample.dmpStartYear=05RestHR=52", kUnsetYear, kUnsetRest},
      {"CR inside values", "DataFile=sam\rple.dmp\nStartYear=1\r2\nRestHR=\r52", "sample.dmp", 12,
       52},
      {"no final line feed", "A=x\nB=1\nC=2", "x", 1, 2},
      {"ends after start year", "DataFile=a.dmp\nStartYear=2005\n", "a.dmp", 2005, kUnsetRest},
      {"text after the third value", "A=x\nB=1\nC=2\nD=3\nsomething else\n", "x", 1, 2},
      {"empty text", "", kUnsetName, kUnsetYear, kUnsetRest},
      {"only CRs", "\r\r\r", kUnsetName, kUnsetYear, kUnsetRest},
      {"no equals sign anywhere", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", "PQRSTUVWXYZ", kUnsetYear,
       kUnsetRest},
      {"second value empty", "A=x\nB=\nC=3\n", "x", kUnsetYear, kUnsetRest},
      {"third line starts with a letter", "A=x\nB=1\nC=abc\n", "x", 1, kUnsetRest},
      {"second value on its own line", "A=x\nB=\n42\nC=3\n", "x", 42, 3},
  };
  for (const ConfigCase& c : cases) expectParsedAs(c);
}

TEST(ParseConfiguration, LabelLengths) {
  const std::string label13 = "StartYearNumb";  // with line 1's LF and "=", exactly 15
  const ConfigCase cases[] = {
      {"line 1 label of 14", "DataFileNameAB=x\nB=1\nC=2\n", "x", 1, 2},
      {"line 1 label of 15", "DataFileNameABC=x\nB=1\nC=2\n", "=x", 1, 2},
      {"line 1 label of 16", "DataFileNameABCD=x\nB=1\nC=2\n", "D=x", 1, 2},
      {"line 2 label of 13", "A=x\n" + label13 + "=1\nC=2\n", "x", 1, 2},
      {"line 2 label of 14", "A=x\n" + label13 + "X=1\nC=2\n", "x", kUnsetYear, kUnsetRest},
      {"line 2 label ending in a digit past the skip", "A=x\nStartYearValue7=5\nC=9\n", "x", 7, 5},
      {"line 3 label of 13", "A=x\nB=1\n" + label13 + "=2\n", "x", 1, 2},
      {"line 3 label of 14", "A=x\nB=1\n" + label13 + "X=2\n", "x", 1, kUnsetRest},
      {"trailing space after year, line 3 label of 12", "A=x\nB=1 \nRestingHeart=2\n", "x", 1, 2},
      {"trailing space after year, line 3 label of 13", "A=x\nB=1 \n" + label13 + "=2\n", "x", 1,
       kUnsetRest},
      {"year 08, line 3 label of 12", "A=x\nB=08\nRestingHeart=2\n", "x", 0, 2},
      {"year 0xg, line 3 label of 11", "A=x\nB=0xg\nRestingHear=2\n", "x", 0, 2},
      {"year 0xg leaves its x, line 3 label of 12", "A=x\nB=0xg\nRestingHeart=2\n", "x", 0,
       kUnsetRest},
      {"year 08, line 3 label of 13", "A=x\nB=08\n" + label13 + "=2\n", "x", 0, kUnsetRest},
  };
  for (const ConfigCase& c : cases) expectParsedAs(c);
}

TEST(ParseConfiguration, DumpFileName) {
  // A 49th character is not dropped but stays for the next skip: "Z", the line feed,
  // "StartYearNum" and "=" make 15, and one more letter leaves the "=" where the number is due. A
  // name is empty only if something follows the "="; at the end of the text the field stays unset.
  // The literals with byte 26 are split because "b" would otherwise count as part of the
  // hexadecimal escape.
  const ConfigCase cases[] = {
      {"48 characters", "A=" + k48 + "\nStartYearNumb=1\nC=2\n", k48, 1, 2},
      {"49 characters, short line 2 label", "A=" + k48 + "Z\nStartYearNum=1\nC=2\n", k48, 1, 2},
      {"49 characters, line 2 label one too long", "A=" + k48 + "Z\nStartYearNumb=1\nC=2\n", k48,
       kUnsetYear, kUnsetRest},
      {"space after the equals sign", "A= x.dmp\nB=1\nC=2\n", " x.dmp", 1, 2},
      {"inner and trailing blanks kept", "A=my dump\t \nB=1\nC=2\n", "my dump\t ", 1, 2},
      {"empty name", "A=\nB=1\nC=2\n", "", 1, 2},
      {"equals sign inside the name", "A=a=b\nB=1\nC=2\n", "a=b", 1, 2},
      {"byte 26 is an ordinary character",
       "A=a\x1a"
       "b\nB=1\x1a\nC=2\n",
       "a\x1a"
       "b",
       1, 2},
      {"NUL inside the name", "A=a\0b\nB=1\nC=2\n"s, "a\0b"s, 1, 2},
      {"name ends at end of text", "A=x.dmp", "x.dmp", kUnsetYear, kUnsetRest},
      {"end of text right after the equals sign", "DataFile=", kUnsetName, kUnsetYear, kUnsetRest},
      {"empty name then end of text", "DataFile=\n", "", kUnsetYear, kUnsetRest},
  };
  for (const ConfigCase& c : cases) expectParsedAs(c);
}

// The value is pasted in as the start year; nullopt is kept apart from 0, since "08" and "0x" are
// successful reads of 0.
struct NumberCase {
  std::string value;
  std::optional<std::int32_t> expected;  // nullopt: the read fails
};

TEST(ParseConfiguration, Numbers) {
  // The limits are tried in each base: 037777777777 is 2^32-1 and is clamped, 040000000000 is 2^32
  // and fails. Negative numbers are not clamped, so -2147483648 is read and -2147483649 fails. The
  // 5000 zeros before "17" still mean octal, giving 15.
  const NumberCase cases[] = {
      {"1", 1},
      {"2005", 2005},
      {"01", 1},
      {"05", 5},
      {"010", 8},
      {"08", 0},
      {"09", 0},
      {"0", 0},
      {"-0", 0},
      {"-5", -5},
      {"+7", 7},
      {"0x1A", 26},
      {"0X1a", 26},
      {"0x1G", 1},
      {"-0x10", -16},
      {"0xg", 0},
      {"0x", 0},
      {"12abc", 12},
      {"1 2", 1},
      {" \t\v\f12", 12},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"4294967295", 2147483647},
      {"0xFFFFFFFF", 2147483647},
      {"037777777777", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {std::string(5000, '0') + "17", 15},
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"040000000000", std::nullopt},
      {"-2147483649", std::nullopt},
      {std::string(5000, '9'), std::nullopt},
      {"", std::nullopt},
      {"x", std::nullopt},
      {"+", std::nullopt},
      {"-x", std::nullopt},
      {"+-5", std::nullopt},
      {"- 5", std::nullopt},
      {"\x1a"
       "5",
       std::nullopt},
  };
  for (const NumberCase& c : cases) {
    // The third line's label is short enough for any leftover of the value.
    const ConverterConfig config = parsed("A=x\nB=" + c.value + "\nC=3\n");
    const std::string where = "start year " + testing::PrintToString(c.value);
    EXPECT_EQ(config.dumpFileName, "x") << where;
    EXPECT_EQ(config.startYear, c.expected.value_or(kUnsetYear)) << where;
    // Tests whether a value is expected, not whether it is nonzero: a year read as 0 must still
    // let the 3 through, while a failed year must keep the third value from being read.
    EXPECT_EQ(config.restingHeartRate, c.expected ? 3 : kUnsetRest) << where;
  }
}

TEST(ParseConfiguration, RestingHeartRateUsesTheSameNumberRules) {
  // Only the last value varies here, so a failure must leave the name and the year, already stored
  // by then, in place.
  const ConfigCase cases[] = {
      {"octal", "A=x\nB=1\nC=010\n", "x", 1, 8},
      {"hexadecimal", "A=x\nB=1\nC=0x3c\n", "x", 1, 60},
      {"clamped", "A=x\nB=1\nC=3000000000\n", "x", 1, 2147483647},
      {"too large", "A=x\nB=1\nC=4294967296\n", "x", 1, kUnsetRest},
      {"end of text after the sign", "A=x\nB=1\nC=-", "x", 1, kUnsetRest},
  };
  for (const ConfigCase& c : cases) expectParsedAs(c);
}

// A settings file chosen as the dump is told by its three labelled values;
// the reader's skip alone would take nearly any text for one.
TEST(ParseConfiguration, ASettingsFileIsToldByItsThreeLabelledValues) {
  // The last text shows why the "=" is demanded on each line: the plain reader would skip 15
  // characters, take blanks and "0" as the name, skip "\nBits_Per_Unit " to read 8, and then read
  // 1 after "x=".
  const struct {
    const char* text;
    std::optional<std::string> named;
  } cases[] = {
      {"DumpFile=d.bin\r\nStartYear=5\r\nRestHR=52\r\n", "d.bin"},
      {"A=x\nB=1\nC=010", "x"},
      {"DumpFile=d.bin\r\nStartYear=5\r\n", std::nullopt},
      {"DumpFile=\nStartYear=5\nRestHR=52\n", std::nullopt},
      {"DumpFile=d.bin\nStartYear=five\nRestHR=52\n", std::nullopt},
      {"language: python\npython:\n  - 2.6\n  - 2.7\n", std::nullopt},
      {"Bits_BE                       0\nBits_Per_Unit                 8\nx=1\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dumpNamedBySettings(c.text), c.named) << c.text;
}

// Runs each test in a fresh empty working directory.
class ReadConfiguration : public WorkspaceTest {
 protected:
  static void writeConfig(const std::string& text) { writeFile(kConfigFileName, text); }
  // Goes through the overload without a FileSystem, so these tests exercise real files found by a
  // name relative to the working directory.
  bool read(ConverterConfig& config) { return readConfiguration(config, problems_); }
};

// Used both where the file was not opened and where it was opened but held no values; the return
// value of the read is what tells these apart.
void expectUnset(const ConverterConfig& config) {
  EXPECT_EQ(config.dumpFileName, kUnsetName);
  EXPECT_EQ(config.startYear, kUnsetYear);
  EXPECT_EQ(config.restingHeartRate, kUnsetRest);
}

TEST_F(ReadConfiguration, MissingFileIsNotReadAndLeavesConfigUnchanged) {
  ConverterConfig config = unsetConfig();
  EXPECT_FALSE(read(config));
  expectUnset(config);
  // Comparing the whole list also proves that there is just one line: values that were never
  // looked for get no warnings of their own.
  EXPECT_EQ(problemLines(), std::vector<std::string>{
                                "trellin-convert: config file \"config.ini\" cannot be opened (No "
                                "such file or directory), so no dump file is named; nothing "
                                "converted"});
}

// Reading a file in text mode on Windows would end it at byte 26 and lose both numbers, so this
// holds the reader to binary input.
TEST_F(ReadConfiguration, ReadsBytesAsTheyAre) {
  writeConfig(
      "DataFile=a\x1a"
      "b.dmp\r\nStartYear=0x10\r\nRestHR=52\r\n");
  ConverterConfig config = unsetConfig();
  EXPECT_TRUE(read(config));
  EXPECT_EQ(config.dumpFileName,
            "a\x1a"
            "b.dmp");
  EXPECT_EQ(config.startYear, 16);
  EXPECT_EQ(config.restingHeartRate, 52);
}

// The 100000 blanks stay well under kMaxConfigBytes, so the limit plays no part here.
TEST_F(ReadConfiguration, ReadsTheWholeFile) {
  // White space before a number is unbounded, so the value lies far beyond
  // any single read buffer.
  writeConfig("A=x\nB=" + std::string(100000, ' ') + "42\nC=7\n");
  ConverterConfig config = unsetConfig();
  EXPECT_TRUE(read(config));
  EXPECT_EQ(config.startYear, 42);
  EXPECT_EQ(config.restingHeartRate, 7);
}

// The result says that the file was opened, not that any value was found in it.
TEST_F(ReadConfiguration, EmptyFileIsReadButSetsNothing) {
  writeConfig("");
  ConverterConfig config = unsetConfig();
  EXPECT_TRUE(read(config));
  expectUnset(config);
}

// Nothing but a regular file counts as config.ini; a FIFO would hold the
// run and a device may never end.
TEST_F(ReadConfiguration, OnlyARegularFileIsOpened) {
  std::filesystem::create_directory(kConfigFileName);
  ConverterConfig config = unsetConfig();
  EXPECT_FALSE(read(config));
  expectUnset(config);
#ifndef _WIN32
  // The directory has to go first, since a symlink cannot be created under a name that exists.
  std::filesystem::remove(kConfigFileName);
  std::filesystem::create_symlink("/dev/zero", kConfigFileName);
  EXPECT_FALSE(read(config));
  expectUnset(config);
#endif
}

// The limit is said, not silent; a file of exactly the limit is whole.
TEST_F(ReadConfiguration, ReadsOnlyTheFirstMebibyteAndSaysSo) {
  const std::string head = "A=x\nB=";
  // The blanks alone are as long as the limit, so with the 6 bytes of the head before them the
  // digits start 6 bytes past it.
  writeConfig(head + std::string(kMaxConfigBytes, ' ') + "42\nC=7\n");
  ConverterConfig config = unsetConfig();
  EXPECT_TRUE(read(config));
  EXPECT_EQ(config.dumpFileName, "x");
  EXPECT_EQ(config.startYear, kUnsetYear);  // its digits lie beyond the first MiB
  // The cut is reported before the missing value. The warning says StartYear and RestHR although
  // the labels in the file are B and C, and one line covers both numbers because the second was
  // not tried.
  EXPECT_EQ(problemLines(),
            (std::vector<std::string>{
                "trellin-convert: config file \"config.ini\" is longer than 1048576 bytes; only "
                "those were read",
                "trellin-convert: config file \"config.ini\", line 2: StartYear is missing, so it "
                "and RestHR stay 0"}));

  // Drops the lines of the first read, so that the empty check at the end concerns the second
  // alone.
  errors_.str("");
  const std::string tail = "42\nC=7";
  // Head and tail are 6 bytes each, leaving 1048564 blanks for a file of exactly 1048576 bytes.
  // The last digit is the last byte allowed, so reading one byte too few would lose it.
  writeConfig(head + std::string(kMaxConfigBytes - head.size() - tail.size(), ' ') + tail);
  EXPECT_TRUE(read(config));
  EXPECT_EQ(config.startYear, 42);
  EXPECT_EQ(config.restingHeartRate, 7);
  EXPECT_EQ(errors_.str(), "");
}

// Notepad's "Unicode": the values are read as the bytes stand (the NULs
// end the name), and a line says how to save the file.
TEST_F(ReadConfiguration, AUtf16FileIsReadAsItStandsAndGetsAHint) {
  for (const std::string mark : {"\xff\xfe", "\xfe\xff"}) {
    errors_.str("");
    // The length 10 is given because the literal holds NULs, at the first of which a plain
    // conversion would stop. The same bytes follow both marks, so the hint must depend on the mark
    // alone.
    writeConfig(mark + std::string("D\0=\0a\0\r\0\n\0", 10));
    ConverterConfig config = unsetConfig();
    EXPECT_TRUE(read(config));
    const std::vector<std::string> lines = problemLines();
    // Must be ASSERT, since lines[0] is used next. No year can be read from this text, so a count
    // of one also shows that the hint takes the place of the usual warning.
    ASSERT_EQ(lines.size(), 1u) << errors_.str();
    EXPECT_NE(lines[0].find("UTF-16"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("plain text"), std::string::npos) << lines[0];
  }
}

// The page's form as config.ini: a name that cannot stand there gets the
// stand-in, and the text reads back as the values it was made of.
TEST(ConfigurationForAForm, NamesTextAndWhatSpeaksOfTheFile) {
  // The rows of 48 and 49 letters stand on either side of the length limit. "hrm" is kept because
  // it has no dot and so does not end in ".hrm".
  const struct {
    std::string userName;
    std::string inConfig;
  } names[] = {
      {"dump.dmp", "dump.dmp"},
      {std::string(48, 'a'), std::string(48, 'a')},
      {std::string(49, 'a'), kStandInDumpName},
      {"", kStandInDumpName},
      {"a\nb", kStandInDumpName},
      {"a\rb", kStandInDumpName},
      {"a/b", kStandInDumpName},
      {"config.ini", kStandInDumpName},
      {".", kStandInDumpName},
      {"..", kStandInDumpName},
      {"05030101.HRM", kStandInDumpName},
      {"hrm", "hrm"},
  };
  for (const auto& name : names) {
    EXPECT_EQ(dumpNameForConfiguration(name.userName), name.inConfig) << name.userName;
  }
  // The rows take in both ends of the two number ranges and a name of full length, which must not
  // spill over into the next line's skip.
  for (const ConverterConfig& values :
       {ConverterConfig{"dump.dmp", 5, 52}, ConverterConfig{"x", 0, 0},
        ConverterConfig{std::string(48, 'n'), 99, 250}}) {
    const std::string text = configurationText(values);
    // The exact text matters because a padded year would change its meaning: 8 written as "08"
    // would be read back as 0.
    EXPECT_EQ(text, "DumpFile=" + values.dumpFileName +
                        "\r\nStartYear=" + std::to_string(values.startYear) +
                        "\r\nRestHR=" + std::to_string(values.restingHeartRate) + "\r\n");
    ConverterConfig read;
    ConfigReadings readings;
    parseConfiguration(text, read, readings);
    EXPECT_EQ(read.dumpFileName, values.dumpFileName);
    EXPECT_EQ(read.startYear, values.startYear);
    EXPECT_EQ(read.restingHeartRate, values.restingHeartRate);
    EXPECT_TRUE(configurationWarnings(readings).empty()) << text;
  }
  const Problem aboutTheFile = configProblem(ProblemKind::kConfigValue, 2, ": line 2: odd");
  const Problem aboutADump =
      runProblem(ProblemKind::kDumpUnopened, "\"dump.bin\" cannot be opened");
  // The problem about the file stands second, so looking only at the first one would fail here.
  EXPECT_TRUE(speaksOfConfigFile(std::vector<Problem>{aboutADump, aboutTheFile}));
  EXPECT_FALSE(speaksOfConfigFile(std::vector<Problem>{aboutADump}));
  EXPECT_FALSE(speaksOfConfigFile({}));
}

}  // namespace
}  // namespace trellin

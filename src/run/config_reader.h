// Reads config.ini: three lines of label, "=" and value, in the order dump
// file name, start year, resting heart rate. Labels are never examined; the
// values are told apart by their order alone.
#ifndef TRELLIN_RUN_CONFIG_READER_H_
#define TRELLIN_RUN_CONFIG_READER_H_

#include <string_view>

#include "run/converter_config.h"

namespace trellin {

inline constexpr const char* kConfigFileName = "config.ini";

// Fills `config` from the text of a configuration file, as far as the text
// can be read. Every carriage return is dropped first, so CR LF and LF read
// alike. Each value is found by skipping at most 15 characters up to and
// including an "="; the name is the rest of its line, at most 48 characters
// and untrimmed; a number is read with optional sign in decimal, octal
// (leading "0") or hexadecimal ("0x"). The first value that cannot be read
// leaves that field and every later one as they were. Positive numbers from
// 2^31 to 2^32-1 are clamped to 2147483647. A byte 26 is an ordinary
// character. Never fails.
void parseConfiguration(std::string_view text, ConverterConfig& config);

// Opens config.ini in the working directory and parses its first MiB into
// `config`. Returns whether the file was opened; only a regular file is
// (not a directory, FIFO or device). When it was not, `config` is left
// unchanged. Prints nothing.
bool readConfiguration(ConverterConfig& config);

}  // namespace trellin

#endif  // TRELLIN_RUN_CONFIG_READER_H_

// A small reader of the FIT files that renderFit writes, for the unit
// tests, the export fuzzer and the helper that sets a file's software
// version to 0: it checks the header, both CRCs and every record's bounds,
// and gives each data message with its fields. It reads what the writer
// writes (normal record headers, little-endian definitions) and calls
// anything else a fault; it is no general FIT reader, and the tests' judge
// of the format is the FIT SDK's decoder (tests/fit/check_fit.mjs).
#ifndef TRELLIN_TESTS_EXPORT_FIT_WALK_H_
#define TRELLIN_TESTS_EXPORT_FIT_WALK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fit_file.h"
#include "formats/fit_format.h"

namespace trellin {

struct FitField {
  std::uint8_t number = 0;
  std::uint8_t baseType = 0;
  std::size_t offset = 0;   // of its value in the file
  std::size_t size = 0;     // bytes
  std::uint64_t value = 0;  // numbers: little-endian, at most 8 bytes
  std::string text;         // strings: up to the first NUL
};

struct FitMessage {
  std::uint16_t global = 0;
  std::vector<FitField> fields;

  const FitField* field(std::uint8_t number) const {
    for (const FitField& f : fields) {
      if (f.number == number) return &f;
    }
    return nullptr;
  }
  // The field's value; nullopt when the message has no such field.
  std::optional<std::uint64_t> value(std::uint8_t number) const {
    const FitField* f = field(number);
    return f ? std::optional(f->value) : std::nullopt;
  }
};

struct FitWalk {
  std::string fault;  // empty when the whole file was read
  std::vector<FitMessage> messages;
  std::size_t definitions = 0;
  std::uint32_t dataSize = 0;  // as the header gives it
};

inline std::uint64_t fitLittleEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i > 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[i - 1]);
  }
  return value;
}

inline FitWalk walkFit(std::string_view file) {
  FitWalk walk;
  const auto fail = [&](std::string why) {
    walk.fault = std::move(why);
    return walk;
  };
  if (file.size() < fit::kHeaderSize + fit::kCrcSize) return fail("shorter than header and CRC");
  if (static_cast<unsigned char>(file[0]) != fit::kHeaderSize) return fail("header size");
  if (file.substr(8, 4) != fit::kDataType) return fail("no .FIT");
  if (fitCrc(file.substr(0, fit::kHeaderSize)) != 0) return fail("header CRC");
  walk.dataSize = static_cast<std::uint32_t>(fitLittleEndian(file.substr(4, 4)));
  if (walk.dataSize != file.size() - fit::kHeaderSize - fit::kCrcSize) return fail("data size");
  if (fitCrc(file) != 0) return fail("file CRC");

  struct Definition {
    bool defined = false;
    std::uint16_t global = 0;
    std::vector<FitField> fields;
  };
  std::array<Definition, fit::kLocalTypeMask + 1> definitions;
  const std::size_t end = file.size() - fit::kCrcSize;
  std::size_t at = fit::kHeaderSize;
  const auto take = [&](std::size_t n) -> std::optional<std::string_view> {
    if (n > end - at) return std::nullopt;
    const std::string_view bytes = file.substr(at, n);
    at += n;
    return bytes;
  };
  while (at < end) {
    const auto header = static_cast<unsigned char>(file[at++]);
    if ((header & ~(fit::kDefinitionFlag | fit::kLocalTypeMask)) != 0) {
      return fail("record header " + std::to_string(header));
    }
    Definition& definition = definitions[header & fit::kLocalTypeMask];
    if ((header & fit::kDefinitionFlag) != 0) {
      const auto fixed = take(5);
      if (!fixed) return fail("cut definition");
      if ((*fixed)[1] != static_cast<char>(fit::kLittleEndian)) return fail("big-endian");
      definition = {true, static_cast<std::uint16_t>(fitLittleEndian(fixed->substr(2, 2))), {}};
      const auto count = static_cast<unsigned char>((*fixed)[4]);
      for (unsigned i = 0; i < count; ++i) {
        const auto triple = take(3);
        if (!triple) return fail("cut field definition");
        FitField field;
        field.number = static_cast<std::uint8_t>((*triple)[0]);
        field.size = static_cast<unsigned char>((*triple)[1]);
        field.baseType = static_cast<std::uint8_t>((*triple)[2]);
        definition.fields.push_back(field);
      }
      ++walk.definitions;
      continue;
    }
    if (!definition.defined) return fail("data before its definition");
    FitMessage message{definition.global, definition.fields};
    for (FitField& field : message.fields) {
      field.offset = at;
      const auto bytes = take(field.size);
      if (!bytes) return fail("cut message");
      if (field.baseType == static_cast<std::uint8_t>(fit::BaseType::kString)) {
        field.text = std::string(bytes->substr(0, bytes->find('\0')));
      } else if (field.size <= 8) {
        field.value = fitLittleEndian(*bytes);
      }
    }
    walk.messages.push_back(std::move(message));
  }
  return walk;
}

}  // namespace trellin

#endif  // TRELLIN_TESTS_EXPORT_FIT_WALK_H_

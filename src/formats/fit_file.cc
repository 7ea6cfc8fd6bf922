/*
 * Frames FIT records: fitFile writes a header that holds the records' size, adds the records and
 * ends with a checksum over everything before it, so the header's own checksum is covered as well.
 */
#include "formats/fit_file.h"

#include <array>

#include "formats/fit_format.h"

namespace trellin {

namespace {

// Writes the lowest byte first: 0x52E6 in 2 bytes becomes E6 52.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The remainder of each nibble, so that a byte takes two lookups.
constexpr std::array<std::uint16_t, 16> kCrcTable = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00,
                                                     0x2800, 0xE401, 0xA001, 0x6C00, 0x7800, 0xB401,
                                                     0x5000, 0x9C01, 0x8801, 0x4400};

std::uint16_t crcOfNibble(std::uint16_t crc, unsigned nibble) {
  const std::uint16_t shifted = static_cast<std::uint16_t>((crc >> 4) & 0x0FFF);
  return static_cast<std::uint16_t>(shifted ^ kCrcTable[crc & 0xF] ^ kCrcTable[nibble & 0xF]);
}

}  // namespace

std::uint16_t fitCrc(std::string_view bytes, std::uint16_t crc) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // The low nibble goes in first, as the reflected polynomial needs: for 0x31 that is 1, then 3.
    crc = crcOfNibble(crcOfNibble(crc, byte), byte >> 4u);
  }
  return crc;
}

std::string fitHeader(std::uint32_t dataSize) {
  std::string header;
  header += static_cast<char>(fit::kHeaderSize);
  header += static_cast<char>(fit::kProtocolVersion);
  appendLittleEndian(header, fit::kProfileVersion, 2);
  appendLittleEndian(header, dataSize, 4);
  header += fit::kDataType;
  // The CRC is worked out before its bytes are appended, so it covers just the 12 bytes written so
  // far.
  appendLittleEndian(header, fitCrc(header), 2);
  return header;
}

std::string fitFile(std::string_view records) {
  std::string file = fitHeader(static_cast<std::uint32_t>(records.size()));
  file.reserve(file.size() + records.size() + fit::kCrcSize);
  file += records;
  appendLittleEndian(file, fitCrc(file), 2);
  return file;
}

}  // namespace trellin

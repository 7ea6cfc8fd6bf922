// The frame of a FIT file: the 14-byte header before the records and the
// CRC after them, and the CRC both use. Pure.
#ifndef TRELLIN_FORMATS_FIT_FILE_H_
#define TRELLIN_FORMATS_FIT_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace trellin {

// The FIT CRC-16 (polynomial 0x8005 reflected, no final xor) of `bytes`,
// continuing from `crc` (0 to start). Of "123456789" it is 0xBB3D, and of
// any bytes followed by their CRC (low byte first) it is 0.
std::uint16_t fitCrc(std::string_view bytes, std::uint16_t crc = 0);

// The header for `dataSize` bytes of records: size 14, protocol 2.0, the
// profile version, the records' size, ".FIT" and the CRC of those 12 bytes,
// numbers little-endian.
std::string fitHeader(std::uint32_t dataSize);

// The whole file: header, `records` (at most 0xFFFFFFFF bytes) and the CRC
// of both.
std::string fitFile(std::string_view records);

}  // namespace trellin

#endif  // TRELLIN_FORMATS_FIT_FILE_H_

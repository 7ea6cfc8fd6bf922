/*
 * Turns the bytes of a TZif file into ZoneRules, or gives nullopt at the first malformed part. One
 * ByteReader moves forward through a header and a block with 4-byte times, then, unless the
 * version byte is zero, through a second header, a block with 8-byte times and a footer rule. In
 * that case the first block is only checked and passed over. Each readHeader needs a readBlock
 * with its counts after it, which leaves the reader at the next part.
 */
#include "zones/tzif_reader.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace trellin {

namespace {

constexpr std::size_t kHeaderSize = 44;

// Reads big-endian fields from a stretch of bytes, failing once past its end.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  std::size_t position() const { return at_; }
  std::size_t left() const { return bytes_.size() - at_; }
  bool skip(std::uint64_t count) {
    // Comparing with what is left, not adding to at_ first, keeps a huge count from wrapping
    // round.
    if (count > left()) return false;
    at_ += static_cast<std::size_t>(count);
    return true;
  }
  // An unsigned big-endian field of `size` bytes (1..8); nullopt past the end.
  std::optional<std::uint64_t> field(std::size_t size) {
    if (size > left()) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      value = value << 8 | static_cast<unsigned char>(bytes_[at_ + i]);
    }
    at_ += size;
    return value;
  }
  std::string_view rest() const { return bytes_.substr(at_); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Flipping the sign bit and subtracting it again extends the sign: with size 4, 0xFFFFF1F0 becomes
// 0x7FFFF1F0, and less 0x80000000 that is -3600.
std::int64_t asSigned(std::uint64_t value, std::size_t size) {
  if (size == 8) return static_cast<std::int64_t>(value);
  const std::uint64_t signBit = std::uint64_t{1} << (size * 8 - 1);
  return static_cast<std::int64_t>(value ^ signBit) - static_cast<std::int64_t>(signBit);
}

struct Counts {
  std::uint64_t isUt = 0, isStd = 0, leap = 0, time = 0, type = 0, chars = 0;
};

std::optional<Counts> readHeader(ByteReader& in, char& version) {
  if (in.left() < kHeaderSize || in.rest().substr(0, 4) != "TZif") return std::nullopt;
  version = in.rest()[4];
  if (version != '\0' && (version < '2' || version > '4')) return std::nullopt;
  // Passes the magic, the version and 15 bytes not used here. With the six 4-byte counts this
  // makes the 44 bytes checked above, so no read below can fail.
  in.skip(20);
  Counts counts;
  for (std::uint64_t* count :
       {&counts.isUt, &counts.isStd, &counts.leap, &counts.time, &counts.type, &counts.chars}) {
    *count = *in.field(4);
  }
  if (counts.type == 0 || counts.chars == 0) return std::nullopt;
  if ((counts.isUt != 0 && counts.isUt != counts.type) ||
      (counts.isStd != 0 && counts.isStd != counts.type)) {
    return std::nullopt;
  }
  return counts;
}

// The data block after a header, with times of `timeSize` bytes; the
// transitions and the offset before the first.
struct Block {
  std::int64_t initialOffset = 0;
  std::vector<ZoneTransition> transitions;
};

std::optional<Block> readBlock(ByteReader& in, const Counts& counts, std::size_t timeSize) {
  // Counts are at most 2^32 - 1, so these sums cannot overflow.
  const std::uint64_t size = counts.time * (timeSize + 1) + counts.type * 6 + counts.chars +
                             counts.leap * (timeSize + 4) + counts.isStd + counts.isUt;
  // This one check covers every field read below, which is why they are dereferenced untested, and
  // keeps the reserve calls in proportion to the input.
  if (size > in.left()) return std::nullopt;
  std::vector<std::int64_t> times;
  times.reserve(static_cast<std::size_t>(counts.time));
  for (std::uint64_t i = 0; i < counts.time; ++i) {
    times.push_back(asSigned(*in.field(timeSize), timeSize));
    // Times must rise strictly, so a repeated time is refused too.
    if (times.size() > 1 && times.back() <= times[times.size() - 2]) return std::nullopt;
  }
  std::vector<std::size_t> typeOf;
  typeOf.reserve(times.size());
  for (std::uint64_t i = 0; i < counts.time; ++i) {
    typeOf.push_back(static_cast<std::size_t>(*in.field(1)));
    if (typeOf.back() >= counts.type) return std::nullopt;
  }
  std::vector<std::int64_t> offsets;
  for (std::uint64_t i = 0; i < counts.type; ++i) {
    const std::int64_t offset = asSigned(*in.field(4), 4);
    const std::uint64_t isDst = *in.field(1);
    const std::uint64_t nameIndex = *in.field(1);
    if (offset == std::numeric_limits<std::int32_t>::min() || isDst > 1 ||
        nameIndex >= counts.chars) {
      return std::nullopt;
    }
    offsets.push_back(offset);
  }
  in.skip(counts.chars + counts.leap * (timeSize + 4) + counts.isStd + counts.isUt);
  Block block;
  // The first type holds before any transition. It exists because readHeader refuses a type count
  // of zero.
  block.initialOffset = offsets[0];
  for (std::size_t i = 0; i < times.size(); ++i) {
    block.transitions.push_back({times[i], offsets[typeOf[i]]});
  }
  return block;
}

}  // namespace

std::optional<ZoneRules> readTzif(std::string_view bytes) {
  ByteReader in(bytes);
  char version = '\0';
  auto counts = readHeader(in, version);
  if (!counts) return std::nullopt;
  auto block = readBlock(in, *counts, 4);
  if (!block) return std::nullopt;
  if (version == '\0') return ZoneRules(block->initialOffset, std::move(block->transitions), {});

  counts = readHeader(in, version);
  if (!counts || version == '\0') return std::nullopt;
  block = readBlock(in, *counts, 8);
  if (!block) return std::nullopt;
  const std::string_view rest = in.rest();
  // The search starts past the opening newline. "\n\n" gives footerEnd 1 and an empty text, which
  // means no rule; text that is present must parse, or the whole file is refused.
  const std::size_t footerEnd = rest.find('\n', 1);
  if (rest.empty() || rest[0] != '\n' || footerEnd == std::string_view::npos) return std::nullopt;
  const std::string_view footerText = rest.substr(1, footerEnd - 1);
  std::optional<PosixZoneRule> footer;
  if (!footerText.empty()) {
    footer = parsePosixZoneRule(footerText);
    if (!footer) return std::nullopt;
  }
  return ZoneRules(block->initialOffset, std::move(block->transitions), footer);
}

}  // namespace trellin

// The zone rules from untrusted bytes: a zone file, or the same bytes as a
// POSIX TZ rule. Whatever they hold, reading them must not fault, and a
// clock time within the years the exports write must come back as a UTC
// time that shows it, or one a zone's offsets away when it is skipped.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zones/tzif_reader.h"
#include "exercise/utc_time.h"
#include "zones/zone_rules.h"
#include "fuzz_check.h"

namespace {

void checkRules(const trellin::ZoneRules& rules, std::uint64_t seed) {
  constexpr std::int64_t kSpan = trellin::kLatestTime - trellin::kEarliestTime;
  const std::int64_t local =
      trellin::kEarliestTime + static_cast<std::int64_t>(seed % static_cast<std::uint64_t>(kSpan));
  const std::int64_t utc = rules.utcFromLocal(local);
  const std::int64_t offset = rules.offsetAt(utc);
  // Zone files hold offsets of 32 bits, POSIX rules of 25 hours.
  TRELLIN_FUZZ_CHECK(local - utc >= -(std::int64_t{1} << 31) &&
                     local - utc < (std::int64_t{1} << 31));
  if (utc + offset == local) return;
  // Skipped: the offset used is the one in force before a change near it.
  bool beforeAChange = false;
  constexpr std::int64_t kNear = std::int64_t{1} << 32;
  for (const trellin::ZoneTransition& change : rules.transitionsIn(utc - kNear, utc + kNear)) {
    beforeAChange = beforeAChange || rules.offsetAt(change.utc - 1) == local - utc;
  }
  TRELLIN_FUZZ_CHECK(beforeAChange);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t seed = 0;
  for (std::size_t i = 0; i < size && i < 8; ++i) seed = seed * 251 + data[size - 1 - i];
  if (const auto rules = trellin::readTzif(bytes)) checkRules(*rules, seed);
  if (const auto rule = trellin::parsePosixZoneRule(bytes)) {
    checkRules(trellin::ZoneRules::fromPosixRule(*rule), seed);
  }
  return 0;
}

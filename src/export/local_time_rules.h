// The computer's own time-zone rules, for exports without --utc-offset.
#ifndef TRELLIN_EXPORT_LOCAL_TIME_RULES_H_
#define TRELLIN_EXPORT_LOCAL_TIME_RULES_H_

#include <cstdint>
#include <optional>

namespace trellin {

// Seconds east of UTC that this computer's clock shows at `utc` (seconds
// from 1970-01-01T00:00:00Z), summer time included, under the rules of that
// year; nullopt when the system cannot say. On POSIX the C library's rules
// (TZ or the system zone); on Windows the year-specific rules of the system
// zone. Fits utcFromLocal's OffsetAtUtc.
std::optional<std::int64_t> localOffsetAt(std::int64_t utc);

}  // namespace trellin

#endif  // TRELLIN_EXPORT_LOCAL_TIME_RULES_H_

// The limit on a value's units and its one log line.
#include "common/internal/strings/ValueLimit.h"

#include <atomic>

#include "platform/AndroidLog.h"

namespace velto {
namespace internal {
namespace strings {

namespace {
// Always at most kMaxValueUnits, so 32 bits hold it.
std::atomic<uint32_t> g_maxValueUnits{static_cast<uint32_t>(kMaxValueUnits)};
}  // namespace

uint64_t MaxValueUnits() noexcept { return g_maxValueUnits.load(std::memory_order_relaxed); }

void ReportTooLong(uint64_t units, TooLongOutcome outcome) {
  platform::AndroidLogPrint(
      platform::ANDROID_LOG_ERROR, "common/String (41) ",
      "Text too long for a string: %llu code units, at most %llu; the string is left %s",
      static_cast<unsigned long long>(units), static_cast<unsigned long long>(MaxValueUnits()),
      outcome == TooLongOutcome::kLeftEmpty ? "empty" : "unchanged");
}

namespace testing {
void SetMaxValueUnits(uint64_t units) noexcept {
  const uint64_t limit = units == 0 || units > kMaxValueUnits ? kMaxValueUnits : units;
  g_maxValueUnits.store(static_cast<uint32_t>(limit), std::memory_order_relaxed);
}
}  // namespace testing

}  // namespace strings
}  // namespace internal
}  // namespace velto

// The check report after ICU calls, and the thread's last search status.
#include "common/internal/regex/Check.h"

#include "platform/AndroidLog.h"
#include "platform/CheckLog.h"

namespace velto {
namespace internal {
namespace regex {

namespace {

// The status each search leaves for its thread, for callers of the one-shot
// members, which have no object to ask.
thread_local vRegex::Status t_lastStatus = vRegex::Status::kNoMatch;

}  // namespace

void CheckEngineStatus(UErrorCode status, int line) {
  if (platform::g_dcheck_state != 1) return;
  if (platform::GetMinLogLevel() > platform::LOG_DCHECK) return;
  if (U_SUCCESS(status)) return;
  platform::LogMessage("common/RegularExpression", line, platform::LOG_DCHECK).stream()
      << "Check failed: U_SUCCESS(status). ";
}

void RecordThreadStatus(vRegex::Status status) { t_lastStatus = status; }

vRegex::Status ThreadStatus() { return t_lastStatus; }

}  // namespace regex
}  // namespace internal
}  // namespace velto

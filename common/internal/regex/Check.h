// Internal to the library (not installed, may change): the check report that
// vRegex writes after each ICU call, declared here so that tests can run the
// gate with a status of their own, and the thread's last search status, which
// vString's one-shot pattern members also set.
#ifndef VELTO_COMMON_INTERNAL_REGEX_CHECK_H_
#define VELTO_COMMON_INTERNAL_REGEX_CHECK_H_

#include <unicode/utypes.h>

#include "common/RegularExpression.h"

namespace velto {
namespace internal {
namespace regex {

// Writes "Check failed: U_SUCCESS(status). " as a check report from `line`
// of common/RegularExpression when checks are on (g_dcheck_state is 1, then
// GetMinLogLevel() is at most 3; it is asked only when the first holds) and
// `status` is a failure. A warning status is a success.
void CheckEngineStatus(UErrorCode status, int line);

// Sets what vRegex::lastStatusOnThisThread() answers, and reads it.
void RecordThreadStatus(vRegex::Status status);
vRegex::Status ThreadStatus();

}  // namespace regex
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_REGEX_CHECK_H_

// The work a pattern would ask of ICU's compiler, counted from its units
// before ICU sees it, so that a pattern too costly to compile is refused in
// one pass. Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_INTERNAL_REGEX_PATTERN_BUDGET_H_
#define VELTO_COMMON_INTERNAL_REGEX_PATTERN_BUDGET_H_

#include <cstdint>

#include "common/RegularExpression.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace regex {

// What the counting rules of vRegex::CompileLimits find in one pattern, read
// as ICU's compiler reads it: outside \Q...\E and free-spacing comments,
// with the escapes ICU resolves itself (\x{...}, \cX, \uhhhh, ...) taken as
// the one character they stand for, and each set or property counted as
// closed over case when the caseless flag is on where it begins (the
// caller's flag or "/i", or a flag group in force there, in any spelling
// ICU accepts).
struct PatternWork {
  uint32_t units = 0;
  uint32_t sets = 0;            // '[' in and outside sets, \p{}, \P{}, [:name:]
  uint32_t caseClosedSets = 0;  // those of `sets` that ICU closes over case
  uint32_t countedRepeats = 0;  // '{' opening a repeat
};

// Counts `units`, compiled with regard to case when `caseSensitive`.
PatternWork MeasurePattern(const unicode::Unit* units, uint32_t length, bool caseSensitive);

// True when a pattern of `work` stays within `limits`.
bool WithinCompileLimits(const PatternWork& work, const vRegex::CompileLimits& limits);

}  // namespace regex
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_REGEX_PATTERN_BUDGET_H_

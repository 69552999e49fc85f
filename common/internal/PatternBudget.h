// The work a pattern would ask of ICU's compiler, counted from its units
// before ICU sees it, so that a pattern too costly to compile is refused in
// one pass. Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_PATTERN_BUDGET_H_
#define VELTO_COMMON_PATTERN_BUDGET_H_

#include <cstdint>

#include "../RegularExpression.h"

namespace velto {
namespace internal {

// What the counting rules of vRegex::CompileLimits find in one pattern.
struct PatternWork {
  uint32_t units = 0;
  uint32_t sets = 0;            // '[' and \p / \P outside \Q...\E
  uint32_t countedRepeats = 0;  // '{' followed by a digit
  bool inlineCaseless = false;  // a "(?...)" flag group that names i
};

PatternWork MeasurePattern(const unsigned short* units, uint32_t length);

// True when a pattern of `work`, compiled with regard to case or not,
// stays within `limits`.
bool WithinCompileLimits(const PatternWork& work, bool caseSensitive,
                         const vRegex::CompileLimits& limits);

}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_PATTERN_BUDGET_H_

// The per-thread cache of compiled patterns behind vString's one-shot
// pattern members, so that repeating a pattern costs a search, not a
// compile. Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_INTERNAL_REGEX_PATTERN_CACHE_H_
#define VELTO_COMMON_INTERNAL_REGEX_PATTERN_CACHE_H_

#include <cstdint>
#include <memory>

#include "common/RegularExpression.h"
#include "common/String.h"

namespace velto {
namespace internal {
namespace regex {

// Bounds of one thread's cache: entries, units of one pattern kept, and
// units of all patterns kept (ICU's compiled form grows with the pattern).
constexpr uint32_t kPatternCacheEntries = 16;
constexpr uint32_t kPatternCacheMaxPatternUnits = 4096;
constexpr uint32_t kPatternCacheMaxTotalUnits = 16384;

// An expression for one call: borrowed from the cache, or owned for the call
// when the pattern is too long to keep or the thread's cache is gone (a call
// from a destructor at the thread's or the process's end). Null when the pattern does not
// compile, after vRegex::create's log line and thread status, as on every
// call: failures are never kept.
class RegexLease {
 public:
  vRegex* get() const { return regex_; }
  explicit operator bool() const { return regex_ != nullptr; }
  vRegex& operator*() const { return *regex_; }
  vRegex* operator->() const { return regex_; }

 private:
  friend RegexLease CompiledOnThisThread(const vString& pattern, bool caseSensitive);
  vRegex* regex_ = nullptr;
  std::unique_ptr<vRegex> owned_;
};

// The expression for `pattern` and `caseSensitive`, compiled at most once
// per thread while it stays in the cache, and carrying the current
// vRegex::defaultLimits(), as a new object would. A hit made under other
// compile limits than now compiles again, so a lowered bound refuses it.
RegexLease CompiledOnThisThread(const vString& pattern, bool caseSensitive);

// Entries and units the calling thread's cache holds, for tests.
uint32_t PatternCacheEntriesOnThisThread();
uint32_t PatternCacheUnitsOnThisThread();

}  // namespace regex
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_REGEX_PATTERN_CACHE_H_

// A small most-recently-used list per thread: no lock, nothing shared.
#include "common/internal/regex/PatternCache.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "common/internal/regex/Internals.h"
#include "common/internal/regex/ThreadSlot.h"

namespace velto {
namespace internal {
namespace regex {

namespace {

bool SameLimits(const vRegex::Limits& a, const vRegex::Limits& b) {
  return a.matchSteps == b.matchSteps && a.stackBytes == b.stackBytes;
}

bool SameCompileLimits(const vRegex::CompileLimits& a, const vRegex::CompileLimits& b) {
  return a.patternUnits == b.patternUnits && a.sets == b.sets &&
         a.caseClosedSets == b.caseClosedSets && a.countedRepeats == b.countedRepeats;
}

struct Entry {
  std::u16string units;
  bool caseSensitive;
  vRegex::CompileLimits compiledUnder;
  std::unique_ptr<vRegex> regex;
};

class PatternCache {
 public:
  vRegex* find(std::u16string_view units, bool caseSensitive, const vRegex::CompileLimits& limits) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& entry = entries_[i];
      if (entry.caseSensitive != caseSensitive || entry.units != units) continue;
      if (!SameCompileLimits(entry.compiledUnder, limits)) {
        erase(i);
        return nullptr;
      }
      // Most recent first, so that the oldest goes when room is needed.
      std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                  entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return entries_.front().regex.get();
    }
    return nullptr;
  }

  vRegex* insert(std::u16string_view units, bool caseSensitive, const vRegex::CompileLimits& limits,
                 std::unique_ptr<vRegex> regex) {
    const uint32_t size = static_cast<uint32_t>(units.size());
    while (!entries_.empty() && (entries_.size() >= kPatternCacheEntries ||
                                 totalUnits_ + size > kPatternCacheMaxTotalUnits)) {
      erase(entries_.size() - 1);
    }
    entries_.insert(entries_.begin(),
                    Entry{std::u16string(units), caseSensitive, limits, std::move(regex)});
    totalUnits_ += size;
    return entries_.front().regex.get();
  }

  uint32_t entries() const { return static_cast<uint32_t>(entries_.size()); }
  uint32_t units() const { return totalUnits_; }

 private:
  void erase(std::size_t i) {
    totalUnits_ -= static_cast<uint32_t>(entries_[i].units.size());
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  std::vector<Entry> entries_;
  uint32_t totalUnits_ = 0;
};

// The loading thread makes its cache before any static of the program
// exists, so that a one-shot call from a static's destructor at exit finds
// it gone (and works without it) rather than making one never freed.
[[maybe_unused]] const bool g_loadingThreadCache = ThreadSlot<PatternCache>::get() != nullptr;

}  // namespace

RegexLease CompiledOnThisThread(const vString& pattern, bool caseSensitive) {
  RegexLease lease;
  const std::u16string_view units = pattern.view();
  const vRegex::CompileLimits compileLimits = vRegex::compileLimits();
  // Null at the thread's end, once the cache is gone: every call compiles.
  PatternCache* cache = ThreadSlot<PatternCache>::get();
  vRegex* regex = cache == nullptr ? nullptr : cache->find(units, caseSensitive, compileLimits);
  if (regex == nullptr) {
    std::unique_ptr<vRegex> compiled(vRegex::create(pattern, caseSensitive));
    if (!compiled) return lease;  // logged and noted by create, every time
    RegexInternals::KeepNoSubjects(compiled.get());
    if (cache == nullptr || units.size() > kPatternCacheMaxPatternUnits) {
      lease.owned_ = std::move(compiled);
      lease.regex_ = lease.owned_.get();
      return lease;
    }
    regex = cache->insert(units, caseSensitive, compileLimits, std::move(compiled));
  }
  // The limits a new object would take now.
  const vRegex::Limits limits = vRegex::defaultLimits();
  if (!SameLimits(regex->limits(), limits)) regex->setLimits(limits);
  lease.regex_ = regex;
  return lease;
}

uint32_t PatternCacheEntriesOnThisThread() {
  const PatternCache* cache = ThreadSlot<PatternCache>::get();
  return cache == nullptr ? 0 : cache->entries();
}

uint32_t PatternCacheUnitsOnThisThread() {
  const PatternCache* cache = ThreadSlot<PatternCache>::get();
  return cache == nullptr ? 0 : cache->units();
}

}  // namespace regex
}  // namespace internal
}  // namespace velto

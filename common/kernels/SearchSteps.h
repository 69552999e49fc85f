// The parts of substring search that are the same on every level
// (kernels/generic/Search.h has the scans): the candidate filter, the check
// of a candidate, the budget for those checks and the linear searches
// (Knuth-Morris-Pratt) that take over once it is spent. Plain C++, compiled
// for the baseline: level files include this before their target region.
// Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_SEARCH_STEPS_H_
#define VELTO_COMMON_KERNELS_SEARCH_STEPS_H_

#include <cstdint>

#include "common/kernels/Kernels.h"

namespace velto {
namespace kernels {
namespace search {

constexpr uint32_t kNotFound = 0xFFFFFFFFu;

// What makes a position a candidate: `first` there and `second` at `offset`
// units further on; offset 0 for a needle of one unit.
struct Filter {
  Unit first;
  Unit second;
  uint32_t offset;
};

inline Filter MakeFilter(const Unit* needle, uint32_t needleLength) {
  uint32_t offset = needleLength - 1;
  while (offset > 1 && needle[offset] == needle[0]) --offset;
  if (needle[offset] == needle[0]) offset = needleLength - 1;  // all units alike
  return Filter{needle[0], needle[offset], offset};
}

inline bool IsCandidate(const Unit* at, const Filter& filter) {
  return at[0] == filter.first && at[filter.offset] == filter.second;
}

// Whether needle[1, length) lies at at[1, length); `*compared` is set to the
// units compared, the mismatching one included.
inline bool MatchesRest(const Unit* at, const Unit* needle, uint32_t length, uint32_t* compared) {
  uint32_t k = 1;
  while (k < length && at[k] == needle[k]) ++k;
  *compared = k < length ? k : length - 1;
  return k == length;
}

// The comparisons a search may still make: `slack` plus `perPosition` for
// each position it has passed.
class Allowance {
 public:
  explicit Allowance(SearchBudget budget) : budget_(budget) {}
  bool Allows(uint32_t positionsPassed) const {
    return spent_ <= budget_.slack + static_cast<uint64_t>(budget_.perPosition) * positionsPassed;
  }
  void Spend(uint32_t units) { spent_ += units; }

 private:
  SearchBudget budget_;
  uint64_t spent_ = 0;
};

// Checks candidates against the whole needle while the budget allows; a
// scan stops at a match or where the budget ran out, and found() tells which.
class CandidateCheck {
 public:
  CandidateCheck(const Unit* text, const Unit* needle, uint32_t needleLength, SearchBudget budget)
      : text_(text), needle_(needle), needleLength_(needleLength), allowance_(budget) {}

  // Whether the scan goes on past `candidate`, `passed` positions into it.
  bool GoesOn(uint32_t candidate, uint32_t passed) {
    if (!allowance_.Allows(passed)) return false;
    uint32_t compared = 0;
    found_ = MatchesRest(text_ + candidate, needle_, needleLength_, &compared);
    allowance_.Spend(compared);
    return !found_;
  }
  bool found() const { return found_; }

 private:
  const Unit* text_;
  const Unit* needle_;
  uint32_t needleLength_;
  Allowance allowance_;
  bool found_ = false;
};

// For a needle of at least one unit that fits in the text: the smallest
// match at or after `from`, or 0xFFFFFFFF.
uint32_t KmpFind(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                 uint32_t from);

// The largest match at or before `latest` (at most length - needleLength),
// or 0xFFFFFFFF.
uint32_t KmpFindLast(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                     uint32_t latest);

// The matches that do not overlap, the first at or after `from`.
uint32_t KmpCount(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                  uint32_t from);

}  // namespace search
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_SEARCH_STEPS_H_

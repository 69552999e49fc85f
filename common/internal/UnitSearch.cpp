// Substring search in two stages.
//
// Candidates: a position is one when it holds the needle's first unit and,
// a fixed offset further on, the needle's unit there (the last unit that
// differs from the first, so that "aaa...ab" is filtered by its 'b'). Blocks
// of positions are tested at once by the kernels (16 with SSE2, 4 in a
// 64-bit word in plain C++), so on ordinary text the scan runs at about memory speed and
// only the rare candidates are compared unit by unit.
//
// Fallback: on texts where nearly every position is a candidate that nearly
// matches, those comparisons grow as text length times needle length. Their
// work is therefore counted against a budget that grows with the positions
// passed; once it is spent, the rest of the search runs Knuth-Morris-Pratt,
// which is linear. The switch happens at a candidate: every position before
// it has been decided, so the answers are those of the plain search.
#include "UnitSearch.h"

#include <array>
#include <cstring>
#include <vector>

#include "../kernels/Kernels.h"

namespace velto {
namespace internal {

namespace {

using Unit = unsigned short;

constexpr uint32_t kNotFound = 0xFFFFFFFFu;

// Units read front to back.
class ForwardUnits {
 public:
  explicit ForwardUnits(const Unit* begin) : begin_(begin) {}
  Unit operator[](uint32_t i) const { return begin_[i]; }

 private:
  const Unit* begin_;
};

// The `length` units at `begin` read back to front: [0] is the last one.
class BackwardUnits {
 public:
  BackwardUnits(const Unit* begin, uint32_t length) : last_(begin + length - 1) {}
  Unit operator[](uint32_t i) const { return *(last_ - i); }

 private:
  const Unit* last_;
};

// Knuth-Morris-Pratt for a needle of at least one unit; the backward search
// is the same scan over both sequences read in reverse.
template <typename Units>
class KmpSearch {
 public:
  KmpSearch(Units needle, uint32_t needleLength) : needle_(needle), needleLength_(needleLength) {
    if (needleLength_ > kInlineBorders) {
      heapBorders_.resize(needleLength_);
      borders_ = heapBorders_.data();
    }
    BuildBorders();
  }
  KmpSearch(const KmpSearch&) = delete;
  KmpSearch& operator=(const KmpSearch&) = delete;

  // The smallest i >= `from` where the needle lies in the `length` units of
  // `text`, or kNotFound. Reads no unit at or beyond `length`.
  uint32_t FindIn(Units text, uint32_t length, uint32_t from) const {
    uint32_t matched = 0;
    for (uint32_t i = from; i < length; ++i) {
      if (matched == 0) {
        // Cheap scan for a first unit: no partial match is pending.
        while (i < length && text[i] != needle_[0]) ++i;
        if (i == length) break;
      }
      if (length - i < needleLength_ - matched) break;  // too few units left
      while (matched > 0 && text[i] != needle_[matched]) matched = borders_[matched - 1];
      if (text[i] == needle_[matched]) ++matched;
      if (matched == needleLength_) return i + 1 - needleLength_;
    }
    return kNotFound;
  }

 private:
  // Short needles keep their table on the stack.
  static constexpr uint32_t kInlineBorders = 32;

  // borders_[q]: the length of the longest proper prefix of the needle's
  // first q + 1 units that is also their suffix.
  void BuildBorders() {
    borders_[0] = 0;
    uint32_t border = 0;
    for (uint32_t q = 1; q < needleLength_; ++q) {
      while (border > 0 && needle_[q] != needle_[border]) border = borders_[border - 1];
      if (needle_[q] == needle_[border]) ++border;
      borders_[q] = border;
    }
  }

  Units needle_;
  uint32_t needleLength_;
  std::array<uint32_t, kInlineBorders> inlineBorders_;
  std::vector<uint32_t> heapBorders_;
  uint32_t* borders_ = inlineBorders_.data();
};

// What makes a position a candidate: `first` there and `second` at
// `offset` units further on. A needle of one unit has offset 0.
using Filter = kernels::SearchFilter;

Filter MakeFilter(const Unit* needle, uint32_t needleLength) {
  uint32_t offset = needleLength - 1;
  while (offset > 1 && needle[offset] == needle[0]) --offset;
  if (needle[offset] == needle[0]) offset = needleLength - 1;  // all units alike
  return Filter{needle[0], needle[offset], offset};
}

// Whether needle[1, length) lies at at[1, length); `*compared` is set to the
// units compared, the mismatching one included.
bool MatchesRest(const Unit* at, const Unit* needle, uint32_t length, uint32_t* compared) {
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

const kernels::KernelTable& KernelsFor(UnitScan scan) {
  return scan == UnitScan::kPortable ? kernels::Portable() : kernels::Active();
}

// Offers base + i to `visit` for each bit i of `mask`, highest first, until
// it returns false; returns that position, or kNotFound.
template <typename Visit>
uint32_t VisitDescending(uint32_t base, uint32_t mask, Visit& visit) {
  while (mask != 0) {
    const uint32_t bit = 31u - static_cast<uint32_t>(__builtin_clz(mask));
    if (!visit(base + bit)) return base + bit;
    mask &= ~(1u << bit);
  }
  return kNotFound;
}

// Offers the candidates among positions [from, end) to `visit` in rising
// order, until it returns false; returns the position it stopped at, or
// `end`. Reads units up to position end - 1 + offset.
// Positions below which the scans test each position here: on short texts
// a call into the kernels costs more than the few comparisons it saves.
constexpr uint32_t kInlinePositions = 32;

bool IsCandidate(const Unit* at, const Filter& filter) {
  return at[0] == filter.first && at[filter.offset] == filter.second;
}

template <typename Visit>
uint32_t ForwardCandidates(const Unit* text, uint32_t from, uint32_t end, const Filter& filter,
                           UnitScan scan, Visit&& visit) {
  uint32_t p = from;
  if (end - p < kInlinePositions) {
    for (; p < end; ++p) {
      if (IsCandidate(text + p, filter) && !visit(p)) return p;
    }
    return end;
  }
  const kernels::KernelTable& kernels = KernelsFor(scan);
  while (p < end) {
    const kernels::CandidateBlock block = kernels.nextCandidates(text, p, end, filter);
    for (uint32_t mask = block.mask; mask != 0; mask &= mask - 1) {
      const uint32_t at = block.base + static_cast<uint32_t>(__builtin_ctz(mask));
      if (!visit(at)) return at;
    }
    p = block.next;
  }
  return end;
}

// The same over positions [0, end) in falling order; returns kNotFound when
// `visit` never stops it.
template <typename Visit>
uint32_t BackwardCandidates(const Unit* text, uint32_t end, const Filter& filter, UnitScan scan,
                            Visit&& visit) {
  uint32_t e = end;  // positions [0, e) remain
  if (e < kInlinePositions) {
    while (e > 0) {
      --e;
      if (IsCandidate(text + e, filter) && !visit(e)) return e;
    }
    return kNotFound;
  }
  const kernels::KernelTable& kernels = KernelsFor(scan);
  while (e > 0) {
    const kernels::CandidateBlock block = kernels.previousCandidates(text, e, filter);
    if (block.mask == 0) return kNotFound;
    if (uint32_t at = VisitDescending(block.base, block.mask, visit); at != kNotFound) return at;
    e = block.next;
  }
  return kNotFound;
}

// A needle of one unit. The first units are compared one by one before any
// block is set up: split and repeated searches mostly find the next
// separator a few units on, where the blocks' setup would cost more than
// the scan.
uint32_t FindOneUnit(const Unit* text, uint32_t length, Unit unit, uint32_t from,
                     UnitScan scan) {
  constexpr uint32_t kHeadUnits = 8;
  const uint32_t headEnd = length - from > kHeadUnits ? from + kHeadUnits : length;
  for (uint32_t i = from; i < headEnd; ++i) {
    if (text[i] == unit) return i;
  }
  if (headEnd == length) return kNotFound;
  const Filter filter{unit, unit, 0};
  const uint32_t at = ForwardCandidates(text, headEnd, length, filter, scan,
                                              [](uint32_t) { return false; });
  return at == length ? kNotFound : at;
}

// Forward search over positions [from, end), end = length - needleLength + 1,
// for a needle of at least two units.
uint32_t SearchForward(const Unit* text, uint32_t length, const Unit* needle,
                       uint32_t needleLength, uint32_t from, UnitScan scan,
                       SearchBudget budget) {
  const uint32_t end = length - needleLength + 1;
  const Filter filter = MakeFilter(needle, needleLength);
  const auto stopAtFirst = [](uint32_t) { return false; };
  // Two units: the filter is the whole needle.
  if (needleLength == 2) {
    const uint32_t at = ForwardCandidates(text, from, end, filter, scan, stopAtFirst);
    return at == end ? kNotFound : at;
  }
  Allowance allowance(budget);
  bool found = false;
  const uint32_t at =
      ForwardCandidates(text, from, end, filter, scan, [&](uint32_t candidate) {
        if (!allowance.Allows(candidate - from)) return false;
        uint32_t compared = 0;
        found = MatchesRest(text + candidate, needle, needleLength, &compared);
        allowance.Spend(compared);
        return !found;
      });
  if (found) return at;
  if (at == end) return kNotFound;
  const KmpSearch<ForwardUnits> kmp(ForwardUnits(needle), needleLength);
  return kmp.FindIn(ForwardUnits(text), length, at);
}

}  // namespace

uint32_t FindUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                   uint32_t needleLength, uint32_t from, UnitScan scan, SearchBudget budget) {
  if (from > length) return kNotFound;
  if (needleLength == 0) return from;
  if (needleLength > length - from) return kNotFound;
  if (needleLength == 1) return FindOneUnit(text, length, needle[0], from, scan);
  return SearchForward(text, length, needle, needleLength, from, scan, budget);
}

uint32_t FindLastUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                       uint32_t needleLength, uint32_t start, UnitScan scan,
                       SearchBudget budget) {
  if (needleLength > length) return kNotFound;
  const uint32_t lastStart = length - needleLength;
  const uint32_t latest = start < lastStart ? start : lastStart;
  if (needleLength == 0) return latest;
  const Filter filter = MakeFilter(needle, needleLength);
  const auto stopAtFirst = [](uint32_t) { return false; };
  if (needleLength == 1) {
    return BackwardCandidates(text, latest + 1, filter, scan, stopAtFirst);
  }
  if (needleLength == 2) {
    return BackwardCandidates(text, latest + 1, filter, scan, stopAtFirst);
  }
  Allowance allowance(budget);
  bool found = false;
  const uint32_t at =
      BackwardCandidates(text, latest + 1, filter, scan, [&](uint32_t candidate) {
        if (!allowance.Allows(latest - candidate)) return false;
        uint32_t compared = 0;
        found = MatchesRest(text + candidate, needle, needleLength, &compared);
        allowance.Spend(compared);
        return !found;
      });
  if (found || at == kNotFound) return at;
  // A match at i forwards is one at lastStart - i in the reversed text.
  const KmpSearch<BackwardUnits> kmp(BackwardUnits(needle, needleLength), needleLength);
  const uint32_t reversed = kmp.FindIn(BackwardUnits(text, length), length, lastStart - at);
  return reversed == kNotFound ? kNotFound : lastStart - reversed;
}

uint32_t CountUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                    uint32_t needleLength, UnitScan scan, SearchBudget budget) {
  if (needleLength == 0 || needleLength > length) return 0;
  const uint32_t end = length - needleLength + 1;
  const Filter filter = MakeFilter(needle, needleLength);
  uint32_t count = 0;
  uint32_t next = 0;  // the first position after the last match
  if (needleLength == 1) {
    ForwardCandidates(text, 0, end, filter, scan, [&](uint32_t) {
      ++count;
      return true;
    });
    return count;
  }
  if (needleLength == 2) {
    ForwardCandidates(text, 0, end, filter, scan, [&](uint32_t candidate) {
      if (candidate >= next) {
        ++count;
        next = candidate + 2;
      }
      return true;
    });
    return count;
  }
  Allowance allowance(budget);
  const uint32_t at =
      ForwardCandidates(text, 0, end, filter, scan, [&](uint32_t candidate) {
        if (candidate < next) return true;
        if (!allowance.Allows(candidate)) return false;
        uint32_t compared = 0;
        if (MatchesRest(text + candidate, needle, needleLength, &compared)) {
          ++count;
          next = candidate + needleLength;
        }
        allowance.Spend(compared);
        return true;
      });
  if (at == end) return count;
  const KmpSearch<ForwardUnits> kmp(ForwardUnits(needle), needleLength);
  for (uint32_t i = kmp.FindIn(ForwardUnits(text), length, at); i != kNotFound;
       i = kmp.FindIn(ForwardUnits(text), length, i + needleLength)) {
    ++count;
  }
  return count;
}

}  // namespace internal
}  // namespace velto

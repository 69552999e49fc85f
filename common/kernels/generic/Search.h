// Substring search over UTF-16 units, written once for every level: the
// candidate scan runs on the level's 16-bit lanes (`Ops`, one of
// kernels/ops/), the checks of each candidate and the linear fallback are
// plain C++. Internal: not installed, and may change at any time.
//
// Candidates: a position is one when it holds the needle's first unit and,
// a fixed offset further on, the needle's unit there (the last unit that
// differs from the first, so that "aaa...ab" is filtered by its 'b'). A
// block of lanes is tested at once, so on ordinary text the scan runs at
// about memory speed and only the rare candidates are compared unit by unit.
//
// Fallback: on texts where nearly every position is a candidate that nearly
// matches, those comparisons grow as text length times needle length. Their
// work is counted against a budget that grows with the positions passed;
// once it is spent, the rest of the search runs Knuth-Morris-Pratt
// (kernels/SearchSteps.h), which is linear. The switch happens at a
// candidate: every position before it has been decided, so the answers are
// those of the plain search.
#ifndef VELTO_COMMON_KERNELS_GENERIC_SEARCH_H_
#define VELTO_COMMON_KERNELS_GENERIC_SEARCH_H_

#include <cstdint>
#include <type_traits>

#include "common/kernels/Kernels.h"
#include "common/kernels/Loads.h"
#include "common/kernels/SearchSteps.h"
#include "common/kernels/generic/Lanes.h"

namespace velto {
namespace kernels {
namespace generic {

using search::Allowance;
using search::CandidateCheck;
using search::Filter;
using search::IsCandidate;
using search::KmpCount;
using search::KmpFind;
using search::KmpFindLast;
using search::kNotFound;
using search::MakeFilter;
using search::MatchesRest;

// The candidate scans of one level. `Visit` is called with each candidate
// and returns false to stop the scan there.
template <typename Ops>
struct Candidates : LanesOf<Ops> {
  using typename LanesOf<Ops>::Lanes;
  using typename LanesOf<Ops>::Narrower;
  using LanesOf<Ops>::kLanes;
  using LanesOf<Ops>::kStride;

  // The candidate lanes at `at`, as a mask and as bits.
  template <bool kSingle>
  static Lanes Hits(const Unit* at, uint32_t offset, Lanes first, Lanes second) {
    Lanes hits = Ops::Equal16(Ops::Load16(at), first);
    if (!kSingle) hits = Ops::And16(hits, Ops::Equal16(Ops::Load16(at + offset), second));
    return hits;
  }
  template <bool kSingle>
  static uint64_t Bits(const Unit* at, uint32_t offset, Lanes first, Lanes second) {
    return Ops::Bits16(Hits<kSingle>(at, offset, first, second));
  }

  static uint32_t Lane(uint64_t bits) { return TrailingZeros64(bits) / kStride; }

  // Offers base + lane for each set lane, lowest first; returns the position
  // `visit` stopped at, or kNotFound.
  template <typename Visit>
  static uint32_t Rising(uint32_t base, uint64_t bits, Visit& visit) {
    for (; bits != 0; bits &= bits - 1) {
      const uint32_t at = base + Lane(bits);
      if (!visit(at)) return at;
    }
    return kNotFound;
  }

  template <typename Visit>
  static uint32_t Falling(uint32_t base, uint64_t bits, Visit& visit) {
    while (bits != 0) {
      const uint32_t top = 63u - LeadingZeros64(bits);
      const uint32_t at = base + top / kStride;
      if (!visit(at)) return at;
      bits &= ~(uint64_t{1} << top);
    }
    return kNotFound;
  }

  // Offers the candidates among positions [from, end) in rising order until
  // `visit` returns false; returns that position, or `end`. Reads units up
  // to position end - 1 + offset.
  template <bool kSingle, typename Visit>
  static uint32_t Forward(const Unit* text, uint32_t from, uint32_t end, const Filter& filter,
                          Visit& visit) {
    if (ShortFor<kSingle>(end - from, end)) return Shorter<kSingle>(text, from, end, filter, visit);
    const Lanes first = Ops::Splat16(filter.first);
    const Lanes second = Ops::Splat16(filter.second);
    uint32_t p = from;
    // Two blocks a step, tested together: candidates are rare.
    for (; end - p >= 2 * kLanes; p += 2 * kLanes) {
      const Lanes low = Hits<kSingle>(text + p, filter.offset, first, second);
      const Lanes high = Hits<kSingle>(text + p + kLanes, filter.offset, first, second);
      if (!Ops::Any16(Ops::Or16(low, high))) continue;
      if (const uint32_t at = Rising(p, Ops::Bits16(low), visit); at != kNotFound) return at;
      const uint32_t found = Rising(p + kLanes, Ops::Bits16(high), visit);
      if (found != kNotFound) return found;
    }
    if (end - p >= kLanes) {
      const uint64_t bits = Bits<kSingle>(text + p, filter.offset, first, second);
      if (const uint32_t at = Rising(p, bits, visit); at != kNotFound) return at;
      p += kLanes;
    }
    // The last positions as one block ending at `end`, without those done.
    if (p < end) {
      const uint32_t base = end - kLanes;
      const uint64_t bits = Bits<kSingle>(text + base, filter.offset, first, second);
      const uint32_t at = Rising(base, bits & (~uint64_t{0} << ((p - base) * kStride)), visit);
      if (at != kNotFound) return at;
    }
    return end;
  }

  // The same over positions [0, end) in falling order; returns kNotFound
  // when `visit` never stops it.
  template <bool kSingle, typename Visit>
  static uint32_t Backward(const Unit* text, uint32_t end, const Filter& filter, Visit& visit) {
    if (ShortFor<kSingle>(end, end)) return ShorterBackward<kSingle>(text, end, filter, visit);
    const Lanes first = Ops::Splat16(filter.first);
    const Lanes second = Ops::Splat16(filter.second);
    uint32_t e = end;  // positions [0, e) remain
    for (; e >= 2 * kLanes; e -= 2 * kLanes) {
      const uint32_t base = e - 2 * kLanes;
      const Lanes low = Hits<kSingle>(text + base, filter.offset, first, second);
      const Lanes high = Hits<kSingle>(text + base + kLanes, filter.offset, first, second);
      if (!Ops::Any16(Ops::Or16(low, high))) continue;
      const uint32_t found = Falling(base + kLanes, Ops::Bits16(high), visit);
      if (found != kNotFound) return found;
      if (const uint32_t at = Falling(base, Ops::Bits16(low), visit); at != kNotFound) return at;
    }
    if (e >= kLanes) {
      e -= kLanes;
      const uint64_t bits = Bits<kSingle>(text + e, filter.offset, first, second);
      if (const uint32_t at = Falling(e, bits, visit); at != kNotFound) return at;
    }
    // The first positions as one block starting at 0, without those done.
    if (e > 0) {
      const uint64_t bits = Bits<kSingle>(text, filter.offset, first, second);
      return Falling(0, bits & (~uint64_t{0} >> (64 - e * kStride)), visit);
    }
    return kNotFound;
  }

  // Whether `positions` ending at `end` go to Shorter: fewer than one block
  // in the whole text, or, where a narrower level exists, fewer than two
  // blocks, which its narrower blocks scan with less setup.
  template <bool kSingle>
  static bool ShortFor(uint32_t positions, uint32_t end) {
    if constexpr (!std::is_void_v<Narrower>) return positions < 2 * kLanes;
    return end < kLanes;
  }

  // Texts of fewer positions than one block: the next narrower level's
  // blocks, or position by position below the narrowest.
  template <bool kSingle, typename Visit>
  static uint32_t Shorter(const Unit* text, uint32_t from, uint32_t end, const Filter& filter,
                          Visit& visit) {
    if constexpr (!std::is_void_v<Narrower>) {
      return Candidates<Narrower>::template Forward<kSingle>(text, from, end, filter, visit);
    } else {
      for (uint32_t p = from; p < end; ++p) {
        if (IsCandidate(text + p, filter) && !visit(p)) return p;
      }
      return end;
    }
  }

  template <bool kSingle, typename Visit>
  static uint32_t ShorterBackward(const Unit* text, uint32_t end, const Filter& filter,
                                  Visit& visit) {
    if constexpr (!std::is_void_v<Narrower>) {
      return Candidates<Narrower>::template Backward<kSingle>(text, end, filter, visit);
    } else {
      for (uint32_t e = end; e-- > 0;) {
        if (IsCandidate(text + e, filter) && !visit(e)) return e;
      }
      return kNotFound;
    }
  }
};

// The whole searches of one level, with the answers of the standard
// string's find, rfind and a count of matches that do not overlap.
template <typename Ops>
struct Searches {
  using Scan = Candidates<Ops>;

  static uint32_t Find(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                       uint32_t from, SearchBudget budget) {
    if (from > length) return kNotFound;
    if (needleLength == 0) return from;
    if (needleLength > length - from) return kNotFound;
    const uint32_t end = length - needleLength + 1;
    auto stopAtFirst = [](uint32_t) { return false; };
    if (needleLength == 1) {
      const Filter filter{needle[0], needle[0], 0};
      const uint32_t at = Scan::template Forward<true>(text, from, end, filter, stopAtFirst);
      return at == end ? kNotFound : at;
    }
    const Filter filter = MakeFilter(needle, needleLength);
    // Two units: the filter is the whole needle.
    if (needleLength == 2) {
      const uint32_t at = Scan::template Forward<false>(text, from, end, filter, stopAtFirst);
      return at == end ? kNotFound : at;
    }
    CandidateCheck check(text, needle, needleLength, budget);
    auto goesOn = [&](uint32_t candidate) { return check.GoesOn(candidate, candidate - from); };
    const uint32_t at = Scan::template Forward<false>(text, from, end, filter, goesOn);
    if (check.found()) return at;
    if (at == end) return kNotFound;
    return KmpFind(text, length, needle, needleLength, at);
  }

  static uint32_t FindLast(const Unit* text, uint32_t length, const Unit* needle,
                           uint32_t needleLength, uint32_t start, SearchBudget budget) {
    if (needleLength > length) return kNotFound;
    const uint32_t lastStart = length - needleLength;
    const uint32_t latest = start < lastStart ? start : lastStart;
    if (needleLength == 0) return latest;
    auto stopAtFirst = [](uint32_t) { return false; };
    if (needleLength == 1) {
      const Filter filter{needle[0], needle[0], 0};
      return Scan::template Backward<true>(text, latest + 1, filter, stopAtFirst);
    }
    const Filter filter = MakeFilter(needle, needleLength);
    if (needleLength == 2) {
      return Scan::template Backward<false>(text, latest + 1, filter, stopAtFirst);
    }
    CandidateCheck check(text, needle, needleLength, budget);
    auto goesOn = [&](uint32_t candidate) { return check.GoesOn(candidate, latest - candidate); };
    const uint32_t at = Scan::template Backward<false>(text, latest + 1, filter, goesOn);
    if (check.found() || at == kNotFound) return at;
    return KmpFindLast(text, length, needle, needleLength, at);
  }

  static uint32_t Count(const Unit* text, uint32_t length, const Unit* needle,
                        uint32_t needleLength, SearchBudget budget) {
    if (needleLength == 0 || needleLength > length) return 0;
    const uint32_t end = length - needleLength + 1;
    uint32_t count = 0;
    uint32_t next = 0;  // the first position after the last match
    if (needleLength == 1) {
      const Filter filter{needle[0], needle[0], 0};
      auto each = [&](uint32_t) {
        ++count;
        return true;
      };
      Scan::template Forward<true>(text, 0, end, filter, each);
      return count;
    }
    const Filter filter = MakeFilter(needle, needleLength);
    if (needleLength == 2) {
      auto each = [&](uint32_t candidate) {
        if (candidate >= next) {
          ++count;
          next = candidate + 2;
        }
        return true;
      };
      Scan::template Forward<false>(text, 0, end, filter, each);
      return count;
    }
    Allowance allowance(budget);
    auto check = [&](uint32_t candidate) {
      if (candidate < next) return true;
      if (!allowance.Allows(candidate)) return false;
      uint32_t compared = 0;
      if (MatchesRest(text + candidate, needle, needleLength, &compared)) {
        ++count;
        next = candidate + needleLength;
      }
      allowance.Spend(compared);
      return true;
    };
    const uint32_t at = Scan::template Forward<false>(text, 0, end, filter, check);
    if (at == end) return count;
    return count + KmpCount(text, length, needle, needleLength, at);
  }
};

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_SEARCH_H_

// The SSE2 search, comparison and hash kernels, which the SSE2 and SSSE3
// tables take (the transcoders are built from generic/ in Level_sse2.cpp).
// SSE2 compares signed lanes only; where an unsigned order is needed, values
// and bounds are flipped by the top bit.
#include "Portable.h"

#if defined(__SSE2__) && !defined(VELTO_PORTABLE_ONLY)
#include <emmintrin.h>

#include "HashBlocks.h"

namespace velto {
namespace kernels {
namespace sse2 {

namespace {

// ---- Comparison ----

std::size_t FirstDifference(const Unit* a, const Unit* b, std::size_t count) {
  std::size_t k = 0;
  for (; count - k >= 8; k += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, y)));
    if (same != 0xFFFFu) return k + LowestBit(~same & 0xFFFFu) / 2;
  }
  return k + portable::FirstDifference(a + k, b + k, count - k);
}

// ---- Case ----

// 'A'-'Z' moved to the bottom of the signed range, so that one signed
// compare finds them; their fold adds 0x20, as the lower-case table does.
__m128i FoldAscii(__m128i units) {
  const __m128i biased = _mm_add_epi16(units, _mm_set1_epi16(static_cast<short>(0x8000 - 'A')));
  const __m128i upper = _mm_cmplt_epi16(biased, _mm_set1_epi16(static_cast<short>(0x8000 + 26)));
  return _mm_add_epi16(units, _mm_and_si128(upper, _mm_set1_epi16('a' - 'A')));
}

bool AsciiFoldEqual(const Unit* a, const Unit* b, std::size_t count) {
  std::size_t k = 0;
  for (; count - k >= 8; k += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(FoldAscii(x), FoldAscii(y))) != 0xFFFF) return false;
  }
  return portable::AsciiFoldEqual(a + k, b + k, count - k);
}

// ---- Hash ----
// Groups of 8 units in which every surrogate is half of a pair. There each
// unit enters as h = h * 131 + y, except that a low surrogate enters as
// h = h + y, where y is the unit itself, (high - 0xD7C0) << 10 for a high
// surrogate and low - 0xDC00 for a low one: the two halves add up to the
// pair's code point. A group is h * 131^n + sum(y_i * w_i) with n its units
// other than low surrogates, and w_i 131 to the power of the number of those
// after unit i (times 2^10 for a high surrogate), which depends only on where
// the low surrogates stand: a table indexed by those of units 1 to 8 (the 9th
// unit is the low half of a pair that the group's last unit begins).
constexpr uint32_t kGroupUnits = 8;
constexpr uint32_t kGroupPatterns = 1u << kGroupUnits;
constexpr uint32_t kPairShift = 10;
// A high surrogate's share of its pair's code point: (high - 0xD7C0) << 10.
constexpr uint16_t kPairHighBias = kHighSurrogateMin - (kSupplementaryMin >> kPairShift);

struct GroupTables {
  // weightLow/High[pattern][i]: the halves of w_i, pattern bit k telling
  // whether unit k + 1 is a low surrogate (and so unit k a high one).
  uint16_t weightLow[kGroupPatterns][kGroupUnits]{};
  uint16_t weightHigh[kGroupPatterns][kGroupUnits]{};
  // power[lows]: 131^n, lows bit k telling whether unit k is a low surrogate.
  uint32_t power[kGroupPatterns]{};
};

constexpr GroupTables MakeGroupTables() {
  GroupTables tables;
  for (uint32_t pattern = 0; pattern < kGroupPatterns; ++pattern) {
    uint32_t counted = 0;  // units after i that are no low surrogates
    for (uint32_t i = kGroupUnits; i-- > 0;) {
      const bool highAtI = ((pattern >> i) & 1) != 0;
      const uint32_t weight = Power(counted) << (highAtI ? kPairShift : 0);
      tables.weightLow[pattern][i] = static_cast<uint16_t>(weight);
      tables.weightHigh[pattern][i] = static_cast<uint16_t>(weight >> 16);
      // Unit i is a low surrogate when bit i - 1 is set.
      if (i == 0 || ((pattern >> (i - 1)) & 1) == 0) ++counted;
    }
    uint32_t units = 0;
    for (uint32_t k = 0; k < kGroupUnits; ++k) units += ((pattern >> k) & 1) == 0 ? 1 : 0;
    tables.power[pattern] = Power(units);
  }
  return tables;
}

constexpr GroupTables kGroupTables = MakeGroupTables();

class PairedGroups {
 public:
  // Hashes the 8 units at the state's index when every surrogate among them
  // is half of a pair, the 9th unit (which must exist) included when the 8th
  // is a high surrogate, and answers true; otherwise changes nothing and
  // answers false. `pendingLow_` tells that the unit at the index is the low
  // half of a pair the last group began.
  bool Hash(const unsigned short* units, HashState* state) {
    const unsigned short* group = units + state->index;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
    const __m128i marks = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(kPairMarkBits)));
    const __m128i lowLanes = _mm_cmpeq_epi16(marks, _mm_set1_epi16(static_cast<short>(kLowSurrogateMin)));
    const __m128i highLanes =
        _mm_cmpeq_epi16(marks, _mm_set1_epi16(static_cast<short>(kHighSurrogateMin)));
    const uint32_t bits =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(lowLanes, highLanes)));
    const uint32_t lows = bits & 0xFF;
    const uint32_t highs = bits >> 8;
    const uint32_t nextIsLow = IsLowSurrogate(group[kGroupUnits]) ? 1 : 0;
    const uint32_t pattern = (lows >> 1) | (nextIsLow << (kGroupUnits - 1));
    // Every high surrogate followed by a low one and every low one preceded
    // by a high one, the group's first unit only by the last group's.
    if (highs != pattern || (lows & 1) != pendingLow_) return false;
    const __m128i lowBias = _mm_and_si128(lowLanes, _mm_set1_epi16(static_cast<short>(kLowSurrogateMin)));
    const __m128i highBias = _mm_and_si128(highLanes, _mm_set1_epi16(static_cast<short>(kPairHighBias)));
    const __m128i values = _mm_sub_epi16(_mm_sub_epi16(v, lowBias), highBias);
    const __m128i weightLow =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGroupTables.weightLow[pattern]));
    const __m128i weightHigh =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kGroupTables.weightHigh[pattern]));
    const __m128i productLow = _mm_mullo_epi16(values, weightLow);
    const __m128i productCarry = _mm_mulhi_epu16(values, weightLow);
    const __m128i productHigh = _mm_mullo_epi16(values, weightHigh);
    __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(productLow, productCarry),
                                _mm_unpackhi_epi16(productLow, productCarry));
    // Pairwise sums of the high products; only their low 16 bits count.
    sum = _mm_add_epi32(sum, _mm_slli_epi32(_mm_madd_epi16(productHigh, _mm_set1_epi16(1)), 16));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    state->hash = state->hash * kGroupTables.power[lows] + static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
    state->index += kGroupUnits;
    pendingLow_ = highs >> (kGroupUnits - 1);
    return true;
  }

  // Before the exact rule takes over: a low half that the last group's high
  // half left pending enters now, as in a group.
  void Settle(const unsigned short* units, HashState* state) {
    if (pendingLow_ == 0) return;
    state->hash += units[state->index] - kLowSurrogateMin;
    ++state->index;
    pendingLow_ = 0;
  }

  bool pendingLow() const { return pendingLow_ != 0; }

 private:
  static constexpr uint16_t kPairMarkBits = 0xFC00;  // tell high from low halves
  uint32_t pendingLow_ = 0;
};

// Blocks without surrogates, then groups of paired surrogates, then the exact
// rule for whatever remains.
uint32_t HashCodePoints(const Unit* units, uint32_t length) {
  HashState state;
  PairedGroups groups;
  while (length - state.index > kBlockUnits) {
    uint32_t sum = 0;
    if (!groups.pendingLow() && SumBlock(units + state.index, &sum)) {
      state.hash = state.hash * kBlockPower + sum;
      state.index += kBlockUnits;
      continue;
    }
    // A group reads 9 units; the loop above leaves at least 65.
    const uint32_t blockEnd = state.index + kBlockUnits;
    while (state.index < blockEnd && length - state.index > kGroupUnits) {
      if (!groups.Hash(units, &state)) {
        groups.Settle(units, &state);
        state.StepTo(units, length, state.index + kGroupUnits);
      }
    }
  }
  groups.Settle(units, &state);
  state.StepTo(units, length, length);
  return state.hash;
}

// ---- Substring search filter ----

constexpr uint32_t kVectorUnits = 16;

__m128i Load(const Unit* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Bit i set when position i of the 16 at `at` is a candidate.
template <bool kSingle>
uint32_t VectorCandidates(const Unit* at, uint32_t offset, __m128i first, __m128i second) {
  __m128i low = _mm_cmpeq_epi16(Load(at), first);
  __m128i high = _mm_cmpeq_epi16(Load(at + 8), first);
  if (!kSingle) {
    low = _mm_and_si128(low, _mm_cmpeq_epi16(Load(at + offset), second));
    high = _mm_and_si128(high, _mm_cmpeq_epi16(Load(at + offset + 8), second));
  }
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}

__m128i Broadcast(Unit unit) { return _mm_set1_epi16(static_cast<short>(unit)); }

template <bool kSingle>
CandidateBlock NextCandidatesOf(const Unit* text, uint32_t from, uint32_t end,
                                const SearchFilter& filter) {
  const __m128i first = Broadcast(filter.first);
  const __m128i second = Broadcast(filter.second);
  uint32_t p = from;
  for (; end - p >= kVectorUnits; p += kVectorUnits) {
    const uint32_t mask = VectorCandidates<kSingle>(text + p, filter.offset, first, second);
    if (mask != 0) return CandidateBlock{p, mask, p + kVectorUnits};
  }
  // The last positions as one block ending at `end`, without those done.
  if (p < end && end >= kVectorUnits) {
    const uint32_t base = end - kVectorUnits;
    const uint32_t mask = VectorCandidates<kSingle>(text + base, filter.offset, first, second);
    return CandidateBlock{base, mask & (~0u << (p - base)), end};
  }
  return portable::NextCandidates(text, p, end, filter);
}

template <bool kSingle>
CandidateBlock PreviousCandidatesOf(const Unit* text, uint32_t end, const SearchFilter& filter) {
  const __m128i first = Broadcast(filter.first);
  const __m128i second = Broadcast(filter.second);
  uint32_t e = end;  // positions [0, e) remain
  for (; e >= kVectorUnits; e -= kVectorUnits) {
    const uint32_t base = e - kVectorUnits;
    const uint32_t mask = VectorCandidates<kSingle>(text + base, filter.offset, first, second);
    if (mask != 0) return CandidateBlock{base, mask, base};
  }
  // The first positions as one block starting at 0, without those done.
  if (e > 0 && end >= kVectorUnits) {
    const uint32_t mask = VectorCandidates<kSingle>(text, filter.offset, first, second);
    return CandidateBlock{0, mask & ((1u << e) - 1), 0};
  }
  return portable::PreviousCandidates(text, e, filter);
}

CandidateBlock NextCandidates(const Unit* text, uint32_t from, uint32_t end,
                              const SearchFilter& filter) {
  return filter.offset == 0 ? NextCandidatesOf<true>(text, from, end, filter)
                            : NextCandidatesOf<false>(text, from, end, filter);
}

CandidateBlock PreviousCandidates(const Unit* text, uint32_t end, const SearchFilter& filter) {
  return filter.offset == 0 ? PreviousCandidatesOf<true>(text, end, filter)
                            : PreviousCandidatesOf<false>(text, end, filter);
}

}  // namespace

}  // namespace sse2

void AddSse2Searches(KernelTable* table) {
  table->firstDifference = sse2::FirstDifference;
  table->asciiFoldEqual = sse2::AsciiFoldEqual;
  table->hashCodePoints = sse2::HashCodePoints;
  table->nextCandidates = sse2::NextCandidates;
  table->previousCandidates = sse2::PreviousCandidates;
}

}  // namespace kernels
}  // namespace velto

#else

#endif

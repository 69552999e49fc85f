// The base-131 hash over blocks: h * 131 + c, unit after unit, is one long
// chain of multiplications, each waiting for the last. Over k units without
// surrogates the same value is h * 131^k + sum(c_i * 131^(k-1-i)), whose
// products are independent of each other and of h, so they run side by side.
// Where surrogates are all halves of pairs, vector code (SSE2) extends this to
// groups of 8 units; any other surrogate takes the iterator's exact rule, one
// step at a time.
#include "CodePointHash.h"

#include <array>
#include <cstdint>

#include "Utf16.h"

#if defined(__SSE2__) && !defined(VELTO_PORTABLE_ONLY)
#include <emmintrin.h>
#define VELTO_HASH_SSE2 1
#endif

namespace velto {
namespace internal {

namespace {

constexpr uint32_t kMultiplier = 131;

// Units hashed as one block when none of them is a surrogate: long enough to
// spread the sum's final reduction, short enough for text with some pairs.
constexpr uint32_t kBlockUnits = 64;

constexpr uint32_t Power(uint32_t exponent) {
  uint32_t power = 1;
  for (uint32_t k = 0; k < exponent; ++k) power *= kMultiplier;
  return power;
}

// The weight 131^(kBlockUnits - 1 - i) of a block's unit i, cut into 16-bit
// halves: c * w = c * low + ((c * high) << 16) modulo 2^32, and both
// products are 16-bit multiplications, which vector units do 8 at a time.
struct BlockWeights {
  std::array<uint16_t, kBlockUnits> low{};
  std::array<uint16_t, kBlockUnits> high{};
};

constexpr BlockWeights MakeBlockWeights() {
  BlockWeights weights;
  for (uint32_t i = 0; i < kBlockUnits; ++i) {
    const uint32_t weight = Power(kBlockUnits - 1 - i);
    weights.low[i] = static_cast<uint16_t>(weight);
    weights.high[i] = static_cast<uint16_t>(weight >> 16);
  }
  return weights;
}

constexpr BlockWeights kBlockWeights = MakeBlockWeights();
constexpr uint32_t kBlockPower = Power(kBlockUnits);

constexpr uint16_t kSurrogateBits = 0xF800;  // the bits that mark a surrogate
constexpr uint16_t kAllOnes = 0xFFFF;

// The weighted sum of one block, or false when the block holds a surrogate.
// Written as plain loops over 16-bit lanes so that compilers vectorise it.
bool SumBlock(const unsigned short* units, uint32_t* sum) {
  uint32_t lowSum = 0;
  uint16_t highSum = 0;  // only its low 16 bits matter once shifted
  uint16_t surrogates = 0;
  for (uint32_t i = 0; i < kBlockUnits; ++i) {
    const uint16_t unit = units[i];
    lowSum += uint32_t{unit} * kBlockWeights.low[i];
    // In 32 unsigned bits: two 16-bit values would multiply as int and overflow.
    const uint32_t highProduct = uint32_t{unit} * kBlockWeights.high[i];
    highSum = static_cast<uint16_t>(highSum + static_cast<uint16_t>(highProduct));
    surrogates |= (unit & kSurrogateBits) == kSurrogateMin ? kAllOnes : 0;
  }
  *sum = lowSum + (uint32_t{highSum} << 16);
  return surrogates == 0;
}

// The hash so far and the index at which the iterator's next step begins.
struct HashState {
  uint32_t hash = 0;
  uint32_t index = 0;

  void AddUnit(uint32_t value) { hash = hash * kMultiplier + value; }

  // One step of the iterator's rule at a surrogate.
  void SurrogateStep(const unsigned short* units, uint32_t length) {
    if (IsLowSurrogate(units[index])) {
      // Passed over; the unit after it is decoded in the same step.
      if (++index == length) return;
      if (!IsSurrogate(units[index])) {
        AddUnit(units[index++]);
        return;
      }
    }
    if (IsHighSurrogate(units[index]) && index + 1 < length && IsLowSurrogate(units[index + 1])) {
      AddUnit(CombineSurrogates(units[index], units[index + 1]));
      index += 2;
      return;
    }
    AddUnit(0);  // an undecodable unit enters as 0
    ++index;
  }

  // Steps one at a time until the index reaches `end`; a pair that straddles
  // `end` takes the index one past it.
  void StepTo(const unsigned short* units, uint32_t length, uint32_t end) {
    while (index < end) {
      if (IsSurrogate(units[index])) {
        SurrogateStep(units, length);
      } else {
        AddUnit(units[index++]);
      }
    }
  }
};

#ifdef VELTO_HASH_SSE2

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
uint32_t HashWithPairedGroups(const unsigned short* units, uint32_t length) {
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

#endif  // VELTO_HASH_SSE2

}  // namespace

uint32_t HashCodePointsPortable(const unsigned short* units, uint32_t length) {
  HashState state;
  while (length - state.index >= kBlockUnits) {
    uint32_t sum = 0;
    if (SumBlock(units + state.index, &sum)) {
      state.hash = state.hash * kBlockPower + sum;
      state.index += kBlockUnits;
    } else {
      state.StepTo(units, length, state.index + kBlockUnits);
    }
  }
  state.StepTo(units, length, length);
  return state.hash;
}

uint32_t HashCodePoints(const unsigned short* units, uint32_t length) {
#ifdef VELTO_HASH_SSE2
  return HashWithPairedGroups(units, length);
#else
  return HashCodePointsPortable(units, length);
#endif
}

}  // namespace internal
}  // namespace velto

// The weights of the block sums and the exact one-step rule behind the
// code-point hash, shared by every kernel level (generic/Hash.h sums the
// blocks). Plain C++, compiled for the baseline: level files include this
// before their target region. Internal: not installed, and may change at
// any time.
//
//   HashState state;
//   state.StepTo(units, length, length);  // state.hash is the hash, unit by unit
//
// h * 131 + c, unit after unit, is one long chain of multiplications, each
// waiting for the last. Over k units without surrogates the same value is
// h * 131^k + sum(c_i * 131^(k-1-i)), whose products are independent of each
// other and of h, so they run side by side; any surrogate takes the
// iterator's exact rule, one step at a time.
#ifndef VELTO_COMMON_KERNELS_HASH_BLOCKS_H_
#define VELTO_COMMON_KERNELS_HASH_BLOCKS_H_

#include <array>
#include <cstdint>

#include "common/unicode/Utf16.h"

namespace velto {
namespace kernels {

using unicode::CombineSurrogates;
using unicode::IsHighSurrogate;
using unicode::IsLowSurrogate;
using unicode::IsSurrogate;
using unicode::kHighSurrogateMin;
using unicode::kLowSurrogateMin;
using unicode::kSupplementaryMin;
using unicode::kSurrogateMin;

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

// The weights of a group of 8 units in which every surrogate is half of a
// pair (generic/Hash.h tells how such a group is summed).
constexpr uint32_t kGroupUnits = 8;
constexpr uint32_t kGroupPatterns = 1u << kGroupUnits;
constexpr uint32_t kPairShift = 10;
// A high surrogate's share of its pair's code point: (high - 0xD7C0) << 10.
constexpr uint16_t kPairHighBias = kHighSurrogateMin - (kSupplementaryMin >> kPairShift);
constexpr uint16_t kPairMarkBits = 0xFC00;  // tell high from low halves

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

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_HASH_BLOCKS_H_

// The block sums and the exact one-step rule behind the code-point hash,
// shared by every kernel level. Internal: not installed, and may change at
// any time.
//
//   HashState state;
//   state.StepTo(units, length, length);  // state.hash is the hash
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

#include "../internal/Utf16.h"

namespace velto {
namespace kernels {

using internal::IsHighSurrogate;
using internal::IsLowSurrogate;
using internal::IsSurrogate;
using internal::CombineSurrogates;
using internal::kSurrogateMin;
using internal::kHighSurrogateMin;
using internal::kLowSurrogateMin;
using internal::kSupplementaryMin;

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
inline bool SumBlock(const unsigned short* units, uint32_t* sum) {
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

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_HASH_BLOCKS_H_

// The base-131 code point hash (kernels/HashBlocks.h gives the rule and the
// block weights), written once for every level over its 16-bit lanes
// (`Ops`, one of kernels/ops/). Internal: not installed, and may change at
// any time.
//
// Blocks of 64 units without surrogates are one weighted sum. Where a
// level has 8-lane vectors, groups of 8 units in which every surrogate is
// half of a pair are one weighted sum too: there each unit enters as
// h = h * 131 + y, except that a low surrogate enters as h = h + y, where y
// is the unit itself, (high - 0xD7C0) << 10 for a high surrogate and
// low - 0xDC00 for a low one: the two halves add up to the pair's code
// point. A group is h * 131^n + sum(y_i * w_i) with n its units other than
// low surrogates, and w_i 131 to the power of the number of those after
// unit i (times 2^10 for a high surrogate), which depends only on where the
// low surrogates stand: a table indexed by those of units 1 to 8 (the 9th
// unit is the low half of a pair that the group's last unit begins). Any
// other surrogate takes the exact rule, one step at a time.
#ifndef VELTO_COMMON_KERNELS_GENERIC_HASH_H_
#define VELTO_COMMON_KERNELS_GENERIC_HASH_H_

#include <cstdint>
#include <type_traits>

#include "common/kernels/HashBlocks.h"

namespace velto {
namespace kernels {
namespace generic {

// Groups of paired surrogates on 8-lane vectors.
template <typename Ops>
class PairedGroups {
 public:
  using Lanes = typename Ops::Lanes16;

  // Hashes the 8 units at the state's index when every surrogate among them
  // is half of a pair, the 9th unit (which must exist) included when the 8th
  // is a high surrogate, and answers true; otherwise changes nothing and
  // answers false. `pendingLow_` tells that the unit at the index is the low
  // half of a pair the last group began.
  bool Hash(const Unit* units, HashState* state) {
    const Unit* group = units + state->index;
    const Lanes v = Ops::Load16(group);
    const Lanes marks = Ops::And16(v, Ops::Splat16(kPairMarkBits));
    const Lanes lowLanes = Ops::Equal16(marks, Ops::Splat16(kLowSurrogateMin));
    const Lanes highLanes = Ops::Equal16(marks, Ops::Splat16(kHighSurrogateMin));
    const uint32_t bits = Ops::DensePair16(lowLanes, highLanes);
    const uint32_t lows = bits & 0xFF;
    const uint32_t highs = bits >> 8;
    const uint32_t nextIsLow = IsLowSurrogate(group[kGroupUnits]) ? 1 : 0;
    const uint32_t pattern = (lows >> 1) | (nextIsLow << (kGroupUnits - 1));
    // Every high surrogate followed by a low one and every low one preceded
    // by a high one, the group's first unit only by the last group's.
    if (highs != pattern || (lows & 1) != pendingLow_) return false;
    const Lanes lowBias = Ops::And16(lowLanes, Ops::Splat16(kLowSurrogateMin));
    const Lanes highBias = Ops::And16(highLanes, Ops::Splat16(kPairHighBias));
    const Lanes values = Ops::Sub16(Ops::Sub16(v, lowBias), highBias);
    const auto sum = Ops::MulAdd16(Ops::Zero32(), values, kGroupTables.weightLow[pattern],
                                   kGroupTables.weightHigh[pattern]);
    state->hash = state->hash * kGroupTables.power[lows] + Ops::Sum32(sum);
    state->index += kGroupUnits;
    pendingLow_ = highs >> (kGroupUnits - 1);
    return true;
  }

  // Before the exact rule takes over: a low half that the last group's high
  // half left pending enters now, as in a group.
  void Settle(const Unit* units, HashState* state) {
    if (pendingLow_ == 0) return;
    state->hash += units[state->index] - kLowSurrogateMin;
    ++state->index;
    pendingLow_ = 0;
  }

  bool pendingLow() const { return pendingLow_ != 0; }

 private:
  uint32_t pendingLow_ = 0;
};

template <typename GroupOps>
constexpr bool HasGroupLanes() {
  if constexpr (std::is_void_v<GroupOps>) {
    return false;
  } else {
    return GroupOps::kLanes16 == kGroupUnits;
  }
}

template <typename Ops>
struct Hash {
  using Lanes = typename Ops::Lanes16;
  static constexpr uint32_t kLanes = Ops::kLanes16;
  static_assert(kBlockUnits % kLanes == 0, "a block is whole vectors");

  // The 8-lane operations for the paired groups: the level's own, or those
  // of the narrower level it builds on; none with fewer lanes.
  using GroupOps = std::conditional_t<kLanes == kGroupUnits, Ops, typename Ops::Narrower16>;
  static constexpr bool kGroups = HasGroupLanes<GroupOps>();

  // The weighted sum of one block, or false when the block holds a
  // surrogate. The test comes first: in text with pairs most blocks hold
  // one, and their products would be wasted.
  static bool SumBlock(const Unit* units, uint32_t* sum) {
    Lanes surrogates = Ops::Splat16(0);
    const Lanes surrogateBits = Ops::Splat16(static_cast<Unit>(kSurrogateBits));
    const Lanes surrogateMin = Ops::Splat16(static_cast<Unit>(kSurrogateMin));
    for (uint32_t i = 0; i < kBlockUnits; i += kLanes) {
      const Lanes v = Ops::And16(Ops::Load16(units + i), surrogateBits);
      surrogates = Ops::Or16(surrogates, Ops::Equal16(v, surrogateMin));
    }
    if (Ops::Any16(surrogates)) return false;
    auto products = Ops::Zero32();
    for (uint32_t i = 0; i < kBlockUnits; i += kLanes) {
      products = Ops::MulAdd16(products, Ops::Load16(units + i), kBlockWeights.low.data() + i,
                               kBlockWeights.high.data() + i);
    }
    *sum = Ops::Sum32(products);
    return true;
  }

  static uint32_t HashCodePoints(const Unit* units, uint32_t length) {
    HashState state;
    if constexpr (kGroups) {
      PairedGroups<GroupOps> groups;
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
    } else {
      while (length - state.index >= kBlockUnits) {
        uint32_t sum = 0;
        if (SumBlock(units + state.index, &sum)) {
          state.hash = state.hash * kBlockPower + sum;
          state.index += kBlockUnits;
        } else {
          state.StepTo(units, length, state.index + kBlockUnits);
        }
      }
    }
    state.StepTo(units, length, length);
    return state.hash;
  }
};

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_HASH_H_

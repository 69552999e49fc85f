// Plain and ASCII-folding comparison of UTF-16 units, written once for every
// level over its 16-bit lanes (`Ops`, one of kernels/ops/). Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_GENERIC_COMPARE_H_
#define VELTO_COMMON_KERNELS_GENERIC_COMPARE_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/kernels/Kernels.h"
#include "common/kernels/Loads.h"
#include "common/kernels/generic/Lanes.h"
#include "common/unicode/LowerCaseTable.h"

namespace velto {
namespace kernels {
namespace generic {

template <typename Ops>
struct Compare : LanesOf<Ops> {
  using typename LanesOf<Ops>::Lanes;
  using typename LanesOf<Ops>::Narrower;
  using LanesOf<Ops>::kLanes;
  using LanesOf<Ops>::kStride;

  // Bits16 of a mask with every lane set.
  static constexpr uint64_t AllLanes() {
    uint64_t bits = 0;
    for (uint32_t i = 0; i < kLanes; ++i) bits |= uint64_t{1} << (i * kStride);
    return bits;
  }
  static constexpr uint64_t kAll = AllLanes();

  static Lanes Same(const Unit* a, const Unit* b) {
    return Ops::Equal16(Ops::Load16(a), Ops::Load16(b));
  }
  static uint32_t FirstClear(uint64_t same) { return TrailingZeros64(~same & kAll) / kStride; }

  // The first index below `count` at which a and b differ, or `count`. The
  // last block ends at `count`, overlapping units already found equal.
  static std::size_t FirstDifference(const Unit* a, const Unit* b, std::size_t count) {
    if (count < kLanes) {
      if constexpr (!std::is_void_v<Narrower>) {
        return Compare<Narrower>::FirstDifference(a, b, count);
      } else {
        std::size_t k = 0;
        while (k < count && a[k] == b[k]) ++k;
        return k;
      }
    }
    std::size_t k = 0;
    for (; count - k >= 2 * kLanes; k += 2 * kLanes) {
      const Lanes low = Same(a + k, b + k);
      const Lanes high = Same(a + k + kLanes, b + k + kLanes);
      if (Ops::Bits16(Ops::And16(low, high)) == kAll) continue;
      const uint64_t lowBits = Ops::Bits16(low);
      if (lowBits != kAll) return k + FirstClear(lowBits);
      return k + kLanes + FirstClear(Ops::Bits16(high));
    }
    if (k == count) return count;
    if (count - k > kLanes) {
      const uint64_t bits = Ops::Bits16(Same(a + k, b + k));
      if (bits != kAll) return k + FirstClear(bits);
    }
    const std::size_t last = count - kLanes;
    const uint64_t bits = Ops::Bits16(Same(a + last, b + last));
    return bits == kAll ? count : last + FirstClear(bits);
  }

  // 'A'-'Z' moved up by the case distance; every other unit as it is.
  static Lanes Fold(Lanes units) {
    const Lanes fromA = Ops::Sub16(units, Ops::Splat16(unicode::kAsciiUpperFirst));
    const Lanes upper = Ops::Below16(fromA, unicode::kAsciiLetters);
    return Ops::Add16(units, Ops::And16(upper, Ops::Splat16(unicode::kAsciiCaseDistance)));
  }
  static bool FoldedSame(const Unit* a, const Unit* b) {
    const Lanes x = Ops::Load16(a);
    const Lanes y = Ops::Load16(b);
    return Ops::Bits16(Ops::Equal16(Fold(x), Fold(y))) == kAll;
  }

  // Whether a[0, count) and b[0, count) are equal once 'A'-'Z' are folded to
  // 'a'-'z'; nothing else folds.
  static bool AsciiFoldEqual(const Unit* a, const Unit* b, std::size_t count) {
    if (count < kLanes) {
      if constexpr (!std::is_void_v<Narrower>) {
        return Compare<Narrower>::AsciiFoldEqual(a, b, count);
      } else {
        for (std::size_t k = 0; k < count; ++k) {
          if (unicode::FoldAscii(a[k]) != unicode::FoldAscii(b[k])) return false;
        }
        return true;
      }
    }
    std::size_t k = 0;
    for (; count - k >= kLanes; k += kLanes) {
      if (!FoldedSame(a + k, b + k)) return false;
    }
    return k == count || FoldedSame(a + count - kLanes, b + count - kLanes);
  }
};

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_COMPARE_H_

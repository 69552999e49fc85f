// The shape of a level's 16-bit lanes, as the search and comparison
// templates name it. Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_GENERIC_LANES_H_
#define VELTO_COMMON_KERNELS_GENERIC_LANES_H_

#include <cstdint>

namespace velto {
namespace kernels {
namespace generic {

template <typename Ops>
struct LanesOf {
  using Lanes = typename Ops::Lanes16;
  static constexpr uint32_t kLanes = Ops::kLanes16;
  // Bits16 gives one bit per lane, lane i at bit i * kStride.
  static constexpr uint32_t kStride = Ops::kBitStride16;
  // The level whose blocks scan texts too short for this one's, or void.
  using Narrower = typename Ops::Narrower16;
};

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_LANES_H_

// SSSE3 and SSE4.1 (x86-64-v2, which nearly every x86-64 CPU in use has):
// SSE2's operations, plus the byte shuffle that the block transcoders need
// and one-instruction selects and bit counts. Include it only between
// VELTO_TARGET_BEGIN("ssse3,sse4.1,popcnt") and VELTO_TARGET_END (or a wider
// region). Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_OPS_SSSE3_H_
#define VELTO_COMMON_KERNELS_OPS_SSSE3_H_

#include <smmintrin.h>
#include <tmmintrin.h>

#include "common/kernels/ops/Sse2.h"

namespace velto {
namespace kernels {
namespace {

struct Ssse3 : Sse2 {
  static constexpr bool kHasShuffle = true;

  // The bytes of `table` that `indices` name; an index with its top bit set
  // selects zero.
  static Bytes Shuffle(Bytes table, const uint8_t* indices) {
    return {_mm_shuffle_epi8(table.v, Load(indices))};
  }
  using Sse2::Select;
  static Bytes Select(Bytes mask, Bytes a, Bytes b) { return {_mm_blendv_epi8(b.v, a.v, mask.v)}; }
  static Words Select(Words mask, Words a, Words b) { return {_mm_blendv_epi8(b.v, a.v, mask.v)}; }
  static uint32_t CountBits(uint32_t value) {
    return static_cast<uint32_t>(__builtin_popcount(value));
  }

  // ---- 16-bit lane operations for search, comparison and hash ----
  // SSE2's.
};

}  // namespace
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_OPS_SSSE3_H_

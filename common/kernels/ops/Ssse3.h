// SSSE3 and SSE4.1 (x86-64-v2, which nearly every x86-64 CPU in use has):
// SSE2's operations, plus the byte shuffle that the block transcoders need
// and one-instruction selects and bit counts. Include it only between
// VELTO_TARGET_BEGIN("ssse3,sse4.1,popcnt") and VELTO_TARGET_END (or a wider
// region). Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_OPS_SSSE3_H_
#define VELTO_COMMON_KERNELS_OPS_SSSE3_H_

#include <smmintrin.h>
#include <tmmintrin.h>

#include "common/kernels/Compaction.h"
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

  // ---- The encoder's blocks of ASCII and two-byte units ----
  // A vector of units at a time (16-bit lanes, so Words' operations apply).
  using Wide = Words;
  static constexpr std::size_t kWideUnits = 8;
  static Wide WideLoad(const Unit* at) { return LoadWords(at); }
  static Wide WideSplat(uint16_t value) { return SplatWords(value); }
  // Whether no unit has any of `bits`.
  static bool WideNoneOf(Wide u, uint16_t bits) {
    return _mm_testz_si128(u.v, _mm_set1_epi16(static_cast<short>(bits))) != 0;
  }
  // The lanes below 0x80.
  static Wide WideAscii(Wide u) {
    return {_mm_cmpeq_epi16(_mm_and_si128(u.v, _mm_set1_epi16(static_cast<short>(0xFF80))),
                            _mm_setzero_si128())};
  }
  // One bit per lane of a mask, lane i at bit i.
  static uint32_t WideBits(Wide mask) { return Bits(mask); }
  // Stores the bytes of each lane (first byte low) that kPairCompaction
  // keeps for the lanes `twoByte` names, reaching 16 bytes; answers how
  // many there are.
  static std::size_t WideStorePairs(char* dst, Wide lanes, uint32_t twoByte) {
    Store(dst, _mm_shuffle_epi8(lanes.v, Load(kPairCompaction.shuffle[twoByte])));
    return kPairCompaction.size[twoByte];
  }

  // ---- 16-bit lane operations for search, comparison and hash ----
  // SSE2's.
};

}  // namespace
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_OPS_SSSE3_H_

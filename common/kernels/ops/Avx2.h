// AVX2: the SSSE3 operations (VEX-encoded, three operands), with the ASCII
// steps, which run at memory speed, twice as wide. Include it only between
// VELTO_TARGET_BEGIN("avx2,popcnt,...") and VELTO_TARGET_END. Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_OPS_AVX2_H_
#define VELTO_COMMON_KERNELS_OPS_AVX2_H_

#include <immintrin.h>

#include "common/kernels/ops/Ssse3.h"

namespace velto {
namespace kernels {
namespace {

struct Avx2 : Ssse3 {
  static constexpr std::size_t kAsciiBytes = 32;
  static constexpr std::size_t kAsciiUnits = 32;

  static __m256i Load256(const void* at) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
  }
  static void Store256(void* at, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(at), v); }

  static uint64_t WidenAscii(const uint8_t* src, Unit* dst) {
    const __m256i bytes = Load256(src);
    Store256(dst, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    Store256(dst + 16, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    return static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
  }

  static uint64_t NarrowAscii(const Unit* src, char* dst) {
    const __m256i a = Load256(src);
    const __m256i b = Load256(src + 16);
    // The pack works within 128-bit halves; the quarters are put back in order.
    Store256(dst, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), _MM_SHUFFLE(3, 1, 2, 0)));
    const __m256i high =
        _mm256_and_si256(_mm256_or_si256(a, b), _mm256_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm256_testz_si256(high, high)) return 0;
    const __m256i nonAscii = _mm256_set1_epi16(static_cast<short>(0xFF80));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i packed = _mm256_permute4x64_epi64(
        _mm256_packs_epi16(_mm256_cmpeq_epi16(_mm256_and_si256(a, nonAscii), zero),
                           _mm256_cmpeq_epi16(_mm256_and_si256(b, nonAscii), zero)),
        _MM_SHUFFLE(3, 1, 2, 0));
    const auto ascii = static_cast<uint32_t>(_mm256_movemask_epi8(packed));
    return ~ascii;
  }

  // ---- The measure of UTF-8, 32 bytes a vector (generic/Measure.h) ----
  struct Measuring {
    struct Bytes {
      __m256i v;
    };
    static constexpr std::size_t kBytes = 32;
    static Bytes LoadBytes(const uint8_t* at) { return {Load256(at)}; }
    static Bytes ZeroBytes() { return {_mm256_setzero_si256()}; }
    static Bytes Or(Bytes a, Bytes b) { return {_mm256_or_si256(a.v, b.v)}; }
    static bool AllAscii(Bytes b) { return _mm256_movemask_epi8(b.v) == 0; }
    // As SSE2's, signed: continuation bytes below -64, four-byte leads -16..-1.
    static Bytes NotContinuation(Bytes b) {
      return {_mm256_cmpgt_epi8(b.v, _mm256_set1_epi8(-65))};
    }
    static Bytes FourByteLead(Bytes b) {
      return {_mm256_and_si256(_mm256_cmpgt_epi8(b.v, _mm256_set1_epi8(-17)),
                               _mm256_cmpgt_epi8(_mm256_setzero_si256(), b.v))};
    }
    static Bytes AddOnes(Bytes count, Bytes mask) { return {_mm256_sub_epi8(count.v, mask.v)}; }
    static std::size_t SumLanes(Bytes count) {
      const __m256i sums = _mm256_sad_epu8(count.v, _mm256_setzero_si256());
      const __m128i half =
          _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
      // Each 64-bit sum is at most 8 * 255, so its low 32 bits hold it (and
      // 32-bit x86 has no move of a 64-bit lane to a register).
      return static_cast<std::size_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(half))) +
             static_cast<std::size_t>(static_cast<uint32_t>(_mm_extract_epi32(half, 2)));
    }
  };

  // ---- The encoder's blocks of ASCII and two-byte units: 16 at a time ----
  struct Wide {
    __m256i v;
  };
  static constexpr std::size_t kWideUnits = 16;
  static Wide WideLoad(const Unit* at) { return {Load256(at)}; }
  static Wide WideSplat(uint16_t value) { return {_mm256_set1_epi16(static_cast<short>(value))}; }
  static bool WideNoneOf(Wide u, uint16_t bits) {
    return _mm256_testz_si256(u.v, _mm256_set1_epi16(static_cast<short>(bits))) != 0;
  }
  static Wide WideAscii(Wide u) {
    return {_mm256_cmpeq_epi16(_mm256_and_si256(u.v, _mm256_set1_epi16(static_cast<short>(0xFF80))),
                               _mm256_setzero_si256())};
  }
  using Ssse3::And;
  using Ssse3::Or;
  using Ssse3::Select;
  using Ssse3::ShiftLeft;
  using Ssse3::ShiftRight;
  static Wide And(Wide a, Wide b) { return {_mm256_and_si256(a.v, b.v)}; }
  static Wide Or(Wide a, Wide b) { return {_mm256_or_si256(a.v, b.v)}; }
  static Wide Select(Wide mask, Wide a, Wide b) { return {_mm256_blendv_epi8(b.v, a.v, mask.v)}; }
  template <int n>
  static Wide ShiftLeft(Wide w) {
    return {_mm256_slli_epi16(w.v, n)};
  }
  template <int n>
  static Wide ShiftRight(Wide w) {
    return {_mm256_srli_epi16(w.v, n)};
  }
  // The pack works within 128-bit halves: lanes 8-15 land at bits 16-23.
  static uint32_t WideBits(Wide mask) {
    const auto bits = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_packs_epi16(mask.v, _mm256_setzero_si256())));
    return (bits & 0xFFu) | ((bits >> 8) & 0xFF00u);
  }
  // Each half as Ssse3's, the second stored after the first's bytes:
  // reaching 32 bytes.
  static std::size_t WideStorePairs(char* dst, Wide lanes, uint32_t twoByte) {
    const uint32_t low = twoByte & 0xFFu;
    const uint32_t high = twoByte >> 8;
    const __m256i rows =
        _mm256_inserti128_si256(_mm256_castsi128_si256(Load(kPairCompaction.shuffle[low])),
                                Load(kPairCompaction.shuffle[high]), 1);
    const __m256i packed = _mm256_shuffle_epi8(lanes.v, rows);
    const std::size_t lowBytes = kPairCompaction.size[low];
    Store(dst, _mm256_castsi256_si128(packed));
    Store(dst + lowBytes, _mm256_extracti128_si256(packed, 1));
    return lowBytes + kPairCompaction.size[high];
  }

  // ---- 16-bit lane operations for search, comparison and hash ----
  using Lanes16 = __m256i;
  static constexpr uint32_t kLanes16 = 16;
  static constexpr uint32_t kBitStride16 = 2;  // Bits16: lane i at bit 2i
  using Narrower16 = Ssse3;                    // also the 8-lane groups of the hash

  static Lanes16 Load16(const Unit* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  static Lanes16 Splat16(Unit unit) { return _mm256_set1_epi16(static_cast<short>(unit)); }
  static Lanes16 Equal16(Lanes16 a, Lanes16 b) { return _mm256_cmpeq_epi16(a, b); }
  static Lanes16 And16(Lanes16 a, Lanes16 b) { return _mm256_and_si256(a, b); }
  static Lanes16 Or16(Lanes16 a, Lanes16 b) { return _mm256_or_si256(a, b); }
  static Lanes16 Add16(Lanes16 a, Lanes16 b) { return _mm256_add_epi16(a, b); }
  static Lanes16 Sub16(Lanes16 a, Lanes16 b) { return _mm256_sub_epi16(a, b); }
  // Lanes below `limit`, unsigned: the lanes that the minimum leaves alone
  // are at most limit - 1.
  static Lanes16 Below16(Lanes16 v, Unit limit) {
    const __m256i last = _mm256_set1_epi16(static_cast<short>(limit - 1));
    return _mm256_cmpeq_epi16(_mm256_min_epu16(v, last), v);
  }
  static bool Any16(Lanes16 mask) { return !_mm256_testz_si256(mask, mask); }
  static uint64_t Bits16(Lanes16 mask) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(mask)) & 0x55555555u;
  }

  using Sums32 = __m256i;
  static Sums32 Zero32() { return _mm256_setzero_si256(); }
  // As the SSE2 sums, 16 lanes at a time.
  static Sums32 MulAdd16(Sums32 sums, Lanes16 v, const uint16_t* low, const uint16_t* high) {
    const __m256i weightLow = Load16(low);
    const __m256i weightHigh = Load16(high);
    const __m256i productLow = _mm256_mullo_epi16(v, weightLow);
    const __m256i productCarry = _mm256_mulhi_epu16(v, weightLow);
    const __m256i productHigh = _mm256_mullo_epi16(v, weightHigh);
    sums =
        _mm256_add_epi32(sums, _mm256_add_epi32(_mm256_unpacklo_epi16(productLow, productCarry),
                                                _mm256_unpackhi_epi16(productLow, productCarry)));
    return _mm256_add_epi32(
        sums, _mm256_slli_epi32(_mm256_madd_epi16(productHigh, _mm256_set1_epi16(1)), 16));
  }
  static uint32_t Sum32(Sums32 sums) {
    return Ssse3::Sum32(
        _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)));
  }
};

}  // namespace
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_OPS_AVX2_H_

// PROTOTYPE: the 16-bit lane sections, until the framework's ops files land.
#ifndef VELTO_PROTO16_H_
#define VELTO_PROTO16_H_
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) && !defined(VELTO_PORTABLE_ONLY)
#include <immintrin.h>
#endif
#if defined(__ARM_NEON) && !defined(VELTO_PORTABLE_ONLY)
#include <arm_neon.h>
#endif
namespace velto { namespace kernels {
struct ScalarOps {
  // ---- 16-bit lane operations for search, comparison and hash ----
  // Four units in one 64-bit word, lane i in bits 16i to 16i + 15. A mask
  // has all bits of a lane set or none. Lane arithmetic keeps carries and
  // borrows inside each lane.
  using Lanes16 = uint64_t;
  static constexpr uint32_t kLanes16 = 4;
  static constexpr uint32_t kBitStride16 = 16;  // Bits16: lane i at bit 16i
  using Narrower16 = void;

  static constexpr uint64_t kLaneLow16 = 0x0001000100010001u;
  static constexpr uint64_t kLaneTop16 = 0x8000800080008000u;
  static constexpr uint64_t kLaneRest16 = 0x7FFF7FFF7FFF7FFFu;

  static Lanes16 Load16(const unsigned short* at) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return uint64_t{at[0]} | uint64_t{at[1]} << 16 | uint64_t{at[2]} << 32 |
           uint64_t{at[3]} << 48;
#else
    uint64_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
#endif
  }
  static Lanes16 Splat16(unsigned short unit) { return unit * kLaneLow16; }
  // The top bit of each lane spread over the lane.
  static Lanes16 Spread16(uint64_t tops) { return tops | (tops - (tops >> 15)); }
  static Lanes16 Equal16(Lanes16 a, Lanes16 b) {
    // Adding 0x7FFF to the low 15 bits of a lane sets its top bit unless
    // they are all zero, and cannot carry into the next lane.
    const uint64_t differ = a ^ b;
    return Spread16(~(((differ & kLaneRest16) + kLaneRest16) | differ) & kLaneTop16);
  }
  static Lanes16 And16(Lanes16 a, Lanes16 b) { return a & b; }
  static Lanes16 Or16(Lanes16 a, Lanes16 b) { return a | b; }
  static Lanes16 Add16(Lanes16 a, Lanes16 b) {
    return ((a & kLaneRest16) + (b & kLaneRest16)) ^ ((a ^ b) & kLaneTop16);
  }
  static Lanes16 Sub16(Lanes16 a, Lanes16 b) {
    return ((a | kLaneTop16) - (b & kLaneRest16)) ^ ((a ^ ~b) & kLaneTop16);
  }
  // Lanes below `limit` (at most 0x8000), unsigned.
  static Lanes16 Below16(Lanes16 v, unsigned short limit) {
    return Spread16(~(((v | kLaneTop16) - Splat16(limit)) | v) & kLaneTop16);
  }
  static uint64_t Bits16(Lanes16 mask) { return (mask >> 15) & kLaneLow16; }

  using Sums32 = uint32_t;
  static Sums32 Zero32() { return 0; }
  // Adds each lane times its weight, w = low + (high << 16), modulo 2^32.
  static Sums32 MulAdd16(Sums32 sums, Lanes16 v, const uint16_t* low, const uint16_t* high) {
    for (uint32_t i = 0; i < kLanes16; ++i) {
      const uint32_t lane = static_cast<uint32_t>(v >> (16 * i)) & 0xFFFFu;
      sums += lane * (uint32_t{low[i]} | uint32_t{high[i]} << 16);
    }
    return sums;
  }
  static uint32_t Sum32(Sums32 sums) { return sums; }
};
#if defined(__SSE2__) && !defined(VELTO_PORTABLE_ONLY)
struct Sse2Ops {
  // ---- 16-bit lane operations for search, comparison and hash ----
  using Lanes16 = __m128i;
  static constexpr uint32_t kLanes16 = 8;
  static constexpr uint32_t kBitStride16 = 2;  // Bits16: lane i at bit 2i
  using Narrower16 = ScalarOps;

  static Lanes16 Load16(const unsigned short* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static Lanes16 Splat16(unsigned short unit) { return _mm_set1_epi16(static_cast<short>(unit)); }
  static Lanes16 Equal16(Lanes16 a, Lanes16 b) { return _mm_cmpeq_epi16(a, b); }
  static Lanes16 And16(Lanes16 a, Lanes16 b) { return _mm_and_si128(a, b); }
  static Lanes16 Or16(Lanes16 a, Lanes16 b) { return _mm_or_si128(a, b); }
  static Lanes16 Add16(Lanes16 a, Lanes16 b) { return _mm_add_epi16(a, b); }
  static Lanes16 Sub16(Lanes16 a, Lanes16 b) { return _mm_sub_epi16(a, b); }
  // Lanes below `limit`, unsigned: SSE2 compares signed lanes only, so both
  // sides are flipped by the top bit.
  static Lanes16 Below16(Lanes16 v, unsigned short limit) {
    const __m128i top = _mm_set1_epi16(static_cast<short>(0x8000));
    return _mm_cmplt_epi16(_mm_xor_si128(v, top),
                           _mm_set1_epi16(static_cast<short>(limit ^ 0x8000u)));
  }
  static uint64_t Bits16(Lanes16 mask) {
    return static_cast<uint32_t>(_mm_movemask_epi8(mask)) & 0x5555u;
  }
  // One bit per lane, lane i at bit i.
  static uint32_t Dense16(Lanes16 mask) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(mask, _mm_setzero_si128())));
  }

  using Sums32 = __m128i;
  static Sums32 Zero32() { return _mm_setzero_si128(); }
  // Adds each lane times its weight, w = low + (high << 16), modulo 2^32:
  // the full product with `low` and the low half of that with `high`.
  static Sums32 MulAdd16(Sums32 sums, Lanes16 v, const uint16_t* low, const uint16_t* high) {
    const __m128i weightLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low));
    const __m128i weightHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(high));
    const __m128i productLow = _mm_mullo_epi16(v, weightLow);
    const __m128i productCarry = _mm_mulhi_epu16(v, weightLow);
    const __m128i productHigh = _mm_mullo_epi16(v, weightHigh);
    sums = _mm_add_epi32(sums, _mm_add_epi32(_mm_unpacklo_epi16(productLow, productCarry),
                                             _mm_unpackhi_epi16(productLow, productCarry)));
    // Pairwise sums of the high products; only their low 16 bits count.
    return _mm_add_epi32(sums,
                         _mm_slli_epi32(_mm_madd_epi16(productHigh, _mm_set1_epi16(1)), 16));
  }
  static uint32_t Sum32(Sums32 sums) {
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sums));
  }
};
#define VELTO_AVX2 __attribute__((target("avx2")))
struct Avx2Ops {
  // ---- 16-bit lane operations for search, comparison and hash ----
  using Lanes16 = __m256i;
  static constexpr uint32_t kLanes16 = 16;
  static constexpr uint32_t kBitStride16 = 2;  // Bits16: lane i at bit 2i
  using Narrower16 = Sse2Ops;  // also the 8-lane groups of the hash

  VELTO_AVX2 static Lanes16 Load16(const unsigned short* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  VELTO_AVX2 static Lanes16 Splat16(unsigned short unit) {
    return _mm256_set1_epi16(static_cast<short>(unit));
  }
  VELTO_AVX2 static Lanes16 Equal16(Lanes16 a, Lanes16 b) { return _mm256_cmpeq_epi16(a, b); }
  VELTO_AVX2 static Lanes16 And16(Lanes16 a, Lanes16 b) { return _mm256_and_si256(a, b); }
  VELTO_AVX2 static Lanes16 Or16(Lanes16 a, Lanes16 b) { return _mm256_or_si256(a, b); }
  VELTO_AVX2 static Lanes16 Add16(Lanes16 a, Lanes16 b) { return _mm256_add_epi16(a, b); }
  VELTO_AVX2 static Lanes16 Sub16(Lanes16 a, Lanes16 b) { return _mm256_sub_epi16(a, b); }
  // Lanes below `limit`, unsigned: the lanes that the minimum leaves alone
  // are at most limit - 1.
  VELTO_AVX2 static Lanes16 Below16(Lanes16 v, unsigned short limit) {
    const __m256i last = _mm256_set1_epi16(static_cast<short>(limit - 1));
    return _mm256_cmpeq_epi16(_mm256_min_epu16(v, last), v);
  }
  VELTO_AVX2 static uint64_t Bits16(Lanes16 mask) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(mask)) & 0x55555555u;
  }

  using Sums32 = __m256i;
  VELTO_AVX2 static Sums32 Zero32() { return _mm256_setzero_si256(); }
  // As the SSE2 sums, 16 lanes at a time.
  VELTO_AVX2 static Sums32 MulAdd16(Sums32 sums, Lanes16 v, const uint16_t* low,
                                    const uint16_t* high) {
    const __m256i weightLow = Load16(low);
    const __m256i weightHigh = Load16(high);
    const __m256i productLow = _mm256_mullo_epi16(v, weightLow);
    const __m256i productCarry = _mm256_mulhi_epu16(v, weightLow);
    const __m256i productHigh = _mm256_mullo_epi16(v, weightHigh);
    sums = _mm256_add_epi32(sums, _mm256_add_epi32(_mm256_unpacklo_epi16(productLow, productCarry),
                                                   _mm256_unpackhi_epi16(productLow, productCarry)));
    return _mm256_add_epi32(
        sums, _mm256_slli_epi32(_mm256_madd_epi16(productHigh, _mm256_set1_epi16(1)), 16));
  }
  VELTO_AVX2 static uint32_t Sum32(Sums32 sums) {
    return Sse2Ops::Sum32(_mm_add_epi32(_mm256_castsi256_si128(sums),
                                        _mm256_extracti128_si256(sums, 1)));
  }
};
#endif
#if defined(__ARM_NEON) && !defined(VELTO_PORTABLE_ONLY)
struct NeonOps {
  // ---- 16-bit lane operations for search, comparison and hash ----
  using Lanes16 = uint16x8_t;
  static constexpr uint32_t kLanes16 = 8;
  // Bits16: lane i at bit 8i. NEON has no mask move like SSE2's; a
  // narrowing shift packs a lane mask into a byte of one 64-bit lane.
  static constexpr uint32_t kBitStride16 = 8;
  using Narrower16 = ScalarOps;

  static Lanes16 Load16(const unsigned short* at) { return vld1q_u16(at); }
  static Lanes16 Splat16(unsigned short unit) { return vdupq_n_u16(unit); }
  static Lanes16 Equal16(Lanes16 a, Lanes16 b) { return vceqq_u16(a, b); }
  static Lanes16 And16(Lanes16 a, Lanes16 b) { return vandq_u16(a, b); }
  static Lanes16 Or16(Lanes16 a, Lanes16 b) { return vorrq_u16(a, b); }
  static Lanes16 Add16(Lanes16 a, Lanes16 b) { return vaddq_u16(a, b); }
  static Lanes16 Sub16(Lanes16 a, Lanes16 b) { return vsubq_u16(a, b); }
  static Lanes16 Below16(Lanes16 v, unsigned short limit) {
    return vcltq_u16(v, vdupq_n_u16(limit));
  }
  static uint64_t Bits16(Lanes16 mask) {
    const uint8x8_t bytes = vshrn_n_u16(mask, 4);
    return vget_lane_u64(vreinterpret_u64_u8(bytes), 0) & 0x0101010101010101ull;
  }
  // One bit per lane, lane i at bit i: the multiplication moves bit 8i to
  // bit 56 + i, and no two of its partial products meet.
  static uint32_t Dense16(Lanes16 mask) {
    return static_cast<uint32_t>((Bits16(mask) * 0x0102040810204080ull) >> 56);
  }

  using Sums32 = uint32x4_t;
  static Sums32 Zero32() { return vdupq_n_u32(0); }
  // Adds each lane times its weight, w = low + (high << 16), modulo 2^32.
  static Sums32 MulAdd16(Sums32 sums, Lanes16 v, const uint16_t* low, const uint16_t* high) {
    const uint16x8_t weightLow = vld1q_u16(low);
    sums = vmlal_u16(sums, vget_low_u16(v), vget_low_u16(weightLow));
    sums = vmlal_u16(sums, vget_high_u16(v), vget_high_u16(weightLow));
    const uint16x8_t productHigh = vmulq_u16(v, vld1q_u16(high));
    sums = vaddq_u32(sums, vshll_n_u16(vget_low_u16(productHigh), 16));
    return vaddq_u32(sums, vshll_n_u16(vget_high_u16(productHigh), 16));
  }
  static uint32_t Sum32(Sums32 sums) {
    const uint32x2_t half = vadd_u32(vget_low_u32(sums), vget_high_u32(sums));
    return vget_lane_u32(vpadd_u32(half, half), 0);
  }
};
#endif
}}
#endif

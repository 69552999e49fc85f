// NEON's operations, for ARMv7-A with NEON (Android's armeabi-v7a; Debian's
// armhf built with -mfpu=neon) and for AArch64, where NEON is always there.
// Only intrinsics that both have are used, except where AArch64 does a step
// in one instruction. NEON has no byte mask move like SSE2's; a narrowing
// shift packs a mask into four bits per byte, in one 64-bit lane, instead.
// Little-endian only. Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_OPS_NEON_H_
#define VELTO_COMMON_KERNELS_OPS_NEON_H_

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "common/kernels/Compaction.h"
#include "common/kernels/Kernels.h"
#include "common/kernels/Loads.h"

namespace velto {
namespace kernels {
namespace {

struct Neon {
  using Bytes = uint8x16_t;
  using Words = uint16x8_t;

  static constexpr bool kHasShuffle = true;
  static constexpr std::size_t kBytes = 16;
  static constexpr std::size_t kWords = 8;
  static constexpr std::size_t kAsciiBytes = 16;
  static constexpr std::size_t kAsciiUnits = 16;
  // (See Sse2: on NEON the blocks stay cheaper for Cyrillic's word ends.)
  static constexpr bool kLoneLettersAlone = false;

  static Bytes LoadBytes(const uint8_t* at) { return vld1q_u8(at); }
  static void StoreBytes(void* at, Bytes b) { vst1q_u8(static_cast<uint8_t*>(at), b); }
  static Words LoadWords(const Unit* at) { return vld1q_u16(at); }
  static Bytes ZeroBytes() { return vdupq_n_u8(0); }
  static Words ZeroWords() { return vdupq_n_u16(0); }
  static Bytes SplatBytes(uint8_t value) { return vdupq_n_u8(value); }
  static Words SplatWords(uint16_t value) { return vdupq_n_u16(value); }

  // Four bits per byte of a mask, byte i at bits 4i.
  static uint64_t Nibbles(Bytes mask) {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(mask), 4)), 0);
  }

  // ---- Byte lanes ----
  static Bytes And(Bytes a, Bytes b) { return vandq_u8(a, b); }
  static Bytes Or(Bytes a, Bytes b) { return vorrq_u8(a, b); }
  static Bytes Xor(Bytes a, Bytes b) { return veorq_u8(a, b); }
  static Bytes AndNot(Bytes a, Bytes b) { return vbicq_u8(a, b); }
  static Bytes Sub(Bytes a, Bytes b) { return vsubq_u8(a, b); }
  static Bytes Eq(Bytes a, Bytes b) { return vceqq_u8(a, b); }
  static Bytes Less(Bytes a, Bytes b) { return vcltq_u8(a, b); }
  static Bytes Select(Bytes mask, Bytes a, Bytes b) { return vbslq_u8(mask, a, b); }
  template <int n>
  static Bytes ShiftLeft(Bytes b) {
    return vshlq_n_u8(b, n);
  }
  template <int n>
  static Bytes ShiftRight(Bytes b) {
    return vshrq_n_u8(b, n);
  }
  template <int n>
  static Bytes LanesUp(Bytes b) {
    return vextq_u8(vdupq_n_u8(0), b, 16 - n);
  }
  static bool Any(Bytes mask) { return Nibbles(mask) != 0; }
  static bool AllAscii(Bytes b) { return Nibbles(vcgeq_u8(b, vdupq_n_u8(0x80))) == 0; }
  static uint32_t Bits(Bytes mask) {
    static const uint8_t kWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t bits = vandq_u8(mask, vld1q_u8(kWeights));
#if defined(__aarch64__)
    return vaddv_u8(vget_low_u8(bits)) | (static_cast<uint32_t>(vaddv_u8(vget_high_u8(bits))) << 8);
#else
    uint8x8_t sum = vpadd_u8(vget_low_u8(bits), vget_high_u8(bits));
    sum = vpadd_u8(sum, sum);
    sum = vpadd_u8(sum, sum);
    return vget_lane_u16(vreinterpret_u16_u8(sum), 0);
#endif
  }
  // A mask as kLaneBits bits per lane, lane i lowest.
  static constexpr unsigned kLaneBits = 4;
  static uint64_t LaneBits(Bytes mask) { return Nibbles(mask); }
  static uint32_t FirstSet(Bytes mask) {
    const uint64_t nibbles = Nibbles(mask);
    return nibbles == 0 ? 16u : static_cast<uint32_t>(TrailingZeros64(nibbles)) / 4;
  }
  static Bytes ZipLow(Bytes lo, Bytes hi) {
#if defined(__aarch64__)
    return vzip1q_u8(lo, hi);
#else
    return vzipq_u8(lo, hi).val[0];
#endif
  }
  static Bytes ZipHigh(Bytes lo, Bytes hi) {
#if defined(__aarch64__)
    return vzip2q_u8(lo, hi);
#else
    return vzipq_u8(lo, hi).val[1];
#endif
  }
  static Bytes Shuffle(Bytes table, const uint8_t* indices) {
    const uint8x16_t at = vld1q_u8(indices);
#if defined(__aarch64__)
    return vqtbl1q_u8(table, at);
#else
    const uint8x8x2_t halves = {{vget_low_u8(table), vget_high_u8(table)}};
    return vcombine_u8(vtbl2_u8(halves, vget_low_u8(at)), vtbl2_u8(halves, vget_high_u8(at)));
#endif
  }

  // ---- 16-bit lanes ----
  static Words And(Words a, Words b) { return vandq_u16(a, b); }
  static Words Or(Words a, Words b) { return vorrq_u16(a, b); }
  static Words Eq(Words a, Words b) { return vceqq_u16(a, b); }
  static Words Add(Words a, Words b) { return vaddq_u16(a, b); }
  static Words LanesUpOne(Words w) { return vextq_u16(vdupq_n_u16(0), w, 7); }
  static Words Greater(Words a, Words b) { return vcgtq_u16(a, b); }
  static Words Select(Words mask, Words a, Words b) { return vbslq_u16(mask, a, b); }
  template <int n>
  static Words ShiftLeft(Words w) {
    return vshlq_n_u16(w, n);
  }
  template <int n>
  static Words ShiftRight(Words w) {
    return vshrq_n_u16(w, n);
  }
  static bool Any(Words mask) { return Any(vreinterpretq_u8_u16(mask)); }
  static uint32_t Bits(Words mask) { return Bits(vcombine_u8(vmovn_u16(mask), vdup_n_u8(0))); }
  // Bits(a) | Bits(b) << 8, in one gathering.
  static uint32_t Bits(Words a, Words b) { return Bits(vcombine_u8(vmovn_u16(a), vmovn_u16(b))); }
  static Bytes ZipLow(Words a, Words b) {
#if defined(__aarch64__)
    return vreinterpretq_u8_u16(vzip1q_u16(a, b));
#else
    return vreinterpretq_u8_u16(vzipq_u16(a, b).val[0]);
#endif
  }
  static Bytes ZipHigh(Words a, Words b) {
#if defined(__aarch64__)
    return vreinterpretq_u8_u16(vzip2q_u16(a, b));
#else
    return vreinterpretq_u8_u16(vzipq_u16(a, b).val[1]);
#endif
  }

  static uint32_t CountBits(uint32_t value) {
    // Bytes only (masks of 8 lanes): a table, as ARMv7 has no scalar count.
    static constexpr uint8_t kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return kNibbleBits[value & 0xF] + kNibbleBits[(value >> 4) & 0xF];
  }

  // ---- The encoder's blocks of ASCII and two-byte units ----
  // A vector of units at a time (16-bit lanes, so Words' operations apply).
  using Wide = Words;
  static constexpr std::size_t kWideUnits = 8;
  static Wide WideLoad(const Unit* at) { return vld1q_u16(at); }
  static Wide WideSplat(uint16_t value) { return vdupq_n_u16(value); }
  static bool WideNoneOf(Wide u, uint16_t bits) {
    return Nibbles(vreinterpretq_u8_u16(vtstq_u16(u, vdupq_n_u16(bits)))) == 0;
  }
  static Wide WideAscii(Wide u) { return vcltq_u16(u, vdupq_n_u16(0x80)); }
  static uint32_t WideBits(Wide mask) { return Bits(mask); }
  static std::size_t WideStorePairs(char* dst, Wide lanes, uint32_t twoByte) {
    StoreBytes(dst, Shuffle(vreinterpretq_u8_u16(lanes), kPairCompaction.shuffle[twoByte]));
    return kPairCompaction.size[twoByte];
  }

  // ---- UTF-8 and UTF-16 ----

  // 0 when all are ASCII, else four bits per lane that is not.
  static uint64_t WidenAscii(const uint8_t* src, Unit* dst) {
    const uint8x16_t bytes = vld1q_u8(src);
    vst1q_u16(dst, vmovl_u8(vget_low_u8(bytes)));
    vst1q_u16(dst + 8, vmovl_u8(vget_high_u8(bytes)));
    return Nibbles(vcgeq_u8(bytes, vdupq_n_u8(0x80)));
  }
  static std::size_t AsciiPrefix(uint64_t nonAscii) {
    return static_cast<std::size_t>(TrailingZeros64(nonAscii)) / 4;
  }

  static uint64_t NarrowAscii(const Unit* src, char* dst) {
    const uint16x8_t a = vld1q_u16(src);
    const uint16x8_t b = vld1q_u16(src + 8);
    vst1q_u8(reinterpret_cast<uint8_t*>(dst), vcombine_u8(vmovn_u16(a), vmovn_u16(b)));
    const uint16x8_t maxAscii = vdupq_n_u16(0x7F);
    return Nibbles(
        vcombine_u8(vmovn_u16(vcgtq_u16(a, maxAscii)), vmovn_u16(vcgtq_u16(b, maxAscii))));
  }

  // Byte classes, for measuring.
  static Bytes NotContinuation(Bytes b) {
    return vmvnq_u8(vceqq_u8(vandq_u8(b, vdupq_n_u8(0xC0)), vdupq_n_u8(0x80)));
  }
  static Bytes FourByteLead(Bytes b) { return vcgeq_u8(b, vdupq_n_u8(0xF0)); }
  static Bytes AddOnes(Bytes count, Bytes mask) { return vsubq_u8(count, mask); }
  static std::size_t SumLanes(Bytes count) {
    const uint64x2_t sums = vpaddlq_u32(vpaddlq_u16(vpaddlq_u8(count)));
    return static_cast<std::size_t>(vgetq_lane_u64(sums, 0) + vgetq_lane_u64(sums, 1));
  }

  // Unit classes, for measuring.
  static Words AsciiUnit(Words w) { return vcleq_u16(w, vdupq_n_u16(0x7F)); }
  static Words Below800(Words w) { return vcleq_u16(w, vdupq_n_u16(0x7FF)); }
  static Words HighSurrogate(Words w) {
    return vceqq_u16(vandq_u16(w, vdupq_n_u16(0xFC00)), vdupq_n_u16(0xD800));
  }
  static Words LowSurrogate(Words w) {
    return vceqq_u16(vandq_u16(w, vdupq_n_u16(0xFC00)), vdupq_n_u16(0xDC00));
  }
  static Words AddOnes(Words count, Words mask) { return vsubq_u16(count, mask); }
  static std::size_t SumLanes(Words count) {
    const uint64x2_t sums = vpaddlq_u32(vpaddlq_u16(count));
    return static_cast<std::size_t>(vgetq_lane_u64(sums, 0) + vgetq_lane_u64(sums, 1));
  }

  // ---- 16-bit lane operations for search, comparison and hash ----
  using Lanes16 = uint16x8_t;
  static constexpr uint32_t kLanes16 = 8;
  // Bits16: lane i at bit 8i. NEON has no mask move like SSE2's; a
  // narrowing shift packs a lane mask into a byte of one 64-bit lane.
  static constexpr uint32_t kBitStride16 = 8;
  using Narrower16 = void;  // fewer than 8 positions: one by one
  // KernelTable::shortSearchUnits.
  static constexpr uint32_t kShortSearchUnits16 = 48;
  // KernelTable::findShortUnits.
  using ShortSearch = Neon;

  static Lanes16 Load16(const Unit* at) { return vld1q_u16(at); }
  static Lanes16 Splat16(Unit unit) { return vdupq_n_u16(unit); }
  static Lanes16 Equal16(Lanes16 a, Lanes16 b) { return vceqq_u16(a, b); }
  static Lanes16 And16(Lanes16 a, Lanes16 b) { return vandq_u16(a, b); }
  static Lanes16 Or16(Lanes16 a, Lanes16 b) { return vorrq_u16(a, b); }
  static Lanes16 Add16(Lanes16 a, Lanes16 b) { return vaddq_u16(a, b); }
  static Lanes16 Sub16(Lanes16 a, Lanes16 b) { return vsubq_u16(a, b); }
  static Lanes16 Below16(Lanes16 v, Unit limit) { return vcltq_u16(v, vdupq_n_u16(limit)); }
  static bool Any16(Lanes16 mask) {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(mask, 4)), 0) != 0;
  }
  static uint64_t Bits16(Lanes16 mask) {
    const uint8x8_t bytes = vshrn_n_u16(mask, 4);
    return vget_lane_u64(vreinterpret_u64_u8(bytes), 0) & 0x0101010101010101ull;
  }
  // One bit per lane, lane i of `a` at bit i, of `b` at bit 8 + i: the
  // multiplication moves bit 8i to bit 56 + i, and no two of its partial
  // products meet.
  static uint32_t DensePair16(Lanes16 a, Lanes16 b) {
    constexpr uint64_t kGather = 0x0102040810204080ull;
    return static_cast<uint32_t>((Bits16(a) * kGather) >> 56) |
           static_cast<uint32_t>((Bits16(b) * kGather) >> 56) << 8;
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

}  // namespace
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_OPS_NEON_H_

// The NEON kernels, for ARMv7-A with NEON (Android's armeabi-v7a; Debian's
// armhf built with -mfpu=neon) and for AArch64, where NEON is always there.
// Only intrinsics that both have are used. NEON has no byte mask move like
// SSE2's; a narrowing shift packs a compare into four bits per byte, in one
// 64-bit lane, instead.
#include "Compaction.h"
#include "Portable.h"
#include "generic/Compare.h"
#include "generic/Hash.h"
#include "generic/Search.h"
#include "ops/Proto16.h"

#if defined(__ARM_NEON) && !defined(__ARM_BIG_ENDIAN) && !defined(VELTO_PORTABLE_ONLY)
#include <arm_neon.h>

namespace velto {
namespace kernels {
namespace neon {

namespace {

// Four bits per byte of `mask` (each byte 0 or 0xFF), byte i at bits 4i.
uint64_t NibbleMask(uint8x16_t mask) {
  const uint8x8_t packed = vshrn_n_u16(vreinterpretq_u16_u8(mask), 4);
  return vget_lane_u64(vreinterpret_u64_u8(packed), 0);
}

// One bit per byte of `mask` (each byte 0 or 0xFF), byte i at bit i.
uint32_t BitMask(uint8x16_t mask) {
  static const uint8_t kBits[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t bits = vandq_u8(mask, vld1q_u8(kBits));
  uint8x8_t sum = vpadd_u8(vget_low_u8(bits), vget_high_u8(bits));
  sum = vpadd_u8(sum, sum);
  sum = vpadd_u8(sum, sum);
  return vget_lane_u16(vreinterpret_u16_u8(sum), 0);
}

// 16-bit lanes that are all ones, narrowed to one byte each.
uint8x16_t NarrowMasks(uint16x8_t low, uint16x8_t high) {
  return vcombine_u8(vmovn_u16(low), vmovn_u16(high));
}

// ---- UTF-8 and UTF-16 ----

std::size_t WidenAscii(const uint8_t* src, std::size_t count, Unit* dst) {
  std::size_t k = 0;
  for (; count - k >= 16; k += 16) {
    const uint8x16_t bytes = vld1q_u8(src + k);
    vst1q_u16(dst + k, vmovl_u8(vget_low_u8(bytes)));
    vst1q_u16(dst + k + 8, vmovl_u8(vget_high_u8(bytes)));
    const uint64_t high = NibbleMask(vcgeq_u8(bytes, vdupq_n_u8(0x80)));
    if (high != 0) return k + LowestBit(high) / 4;
  }
  return k + portable::WidenAscii(src + k, count - k, dst + k);
}

// The bytes of `table` that `indices` name, 0 for an index of 16 or more:
// one lookup on AArch64, two 8-byte ones on ARMv7.
uint8x16_t Shuffle(uint8x16_t table, const uint8_t* indices) {
  const uint8x16_t at = vld1q_u8(indices);
#if defined(__aarch64__)
  return vqtbl1q_u8(table, at);
#else
  const uint8x8x2_t halves = {{vget_low_u8(table), vget_high_u8(table)}};
  return vcombine_u8(vtbl2_u8(halves, vget_low_u8(at)), vtbl2_u8(halves, vget_high_u8(at)));
#endif
}

bool Any(uint8x16_t mask) { return NibbleMask(mask) != 0; }

// Blocks of 16 bytes holding ASCII, two- and three-byte characters only, as
// the AVX2 step does them: a value per byte position in 16-bit lanes, class
// masks that check every trail byte, then the starts' lanes packed to the
// front of each half through the shuffle table.
std::size_t DecodeBlocks(const uint8_t* src, std::size_t available, std::size_t span, Unit* dst,
                         std::size_t* units) {
  constexpr std::size_t kBlock = 16;
  constexpr std::size_t kReach = kBlock + 2;
  static const uint8_t kPositions[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const uint8x16_t positions = vld1q_u8(kPositions);
  std::size_t in = 0;
  std::size_t out = 0;
  while (span - in >= kBlock && available - in >= kReach) {
    const uint8x16_t b0 = vld1q_u8(src + in);
    const uint8x16_t ascii = vcltq_u8(b0, vdupq_n_u8(0x80));
    // An ASCII run: the caller's ASCII step does it faster.
    if (!Any(vmvnq_u8(ascii))) break;
    const uint8x16_t trail = vceqq_u8(vandq_u8(b0, vdupq_n_u8(0xC0)), vdupq_n_u8(0x80));
    // C2..DF; C0 and C1 only start overlong forms.
    const uint8x16_t lead2 = vcltq_u8(vsubq_u8(b0, vdupq_n_u8(0xC2)), vdupq_n_u8(0x1E));
    const uint8x16_t lead3 = vceqq_u8(vandq_u8(b0, vdupq_n_u8(0xF0)), vdupq_n_u8(0xE0));
    const uint32_t lead2Bits = BitMask(lead2);
    const uint32_t lead3Bits = BitMask(lead3);
    // A character must end inside the block: the last starts may be cut.
    const uint32_t cut = (lead2Bits & 0x8000u) | (lead3Bits & 0xC000u);
    const uint32_t n = cut == 0 ? 16 : LowestBit(cut);
    const uint32_t within = (1u << n) - 1;
    const uint32_t starts2 = lead2Bits & within;
    const uint32_t starts3 = lead3Bits & within;
    const uint32_t starts = (BitMask(ascii) | starts2 | starts3) & within;
    const uint32_t trails = (starts2 << 1) | (starts3 << 1) | (starts3 << 2);
    // Every byte a start or a trail where one is due, none due past the end.
    if ((starts | trails) != within || (BitMask(trail) & within) != trails) break;

    const uint8x16_t b1 = vld1q_u8(src + in + 1);
    const uint8x16_t b2 = vld1q_u8(src + in + 2);
    const uint8x16_t inBlock = vcltq_u8(positions, vdupq_n_u8(static_cast<uint8_t>(n)));
    uint16x8_t halves[2];
    uint16x8_t outOfRange[2];
    for (int h = 0; h < 2; ++h) {
      const uint16x8_t w0 = vmovl_u8(h == 0 ? vget_low_u8(b0) : vget_high_u8(b0));
      const uint16x8_t w1 = vmovl_u8(h == 0 ? vget_low_u8(b1) : vget_high_u8(b1));
      const uint16x8_t w2 = vmovl_u8(h == 0 ? vget_low_u8(b2) : vget_high_u8(b2));
      const uint16x8_t low6 = vdupq_n_u16(0x3F);
      const uint16x8_t two =
          vorrq_u16(vshlq_n_u16(vandq_u16(w0, vdupq_n_u16(0x1F)), 6), vandq_u16(w1, low6));
      const uint16x8_t three = vorrq_u16(
          vorrq_u16(vshlq_n_u16(w0, 12), vshlq_n_u16(vandq_u16(w1, low6), 6)),
          vandq_u16(w2, low6));
      const uint16x8_t isThree = vceqq_u16(vandq_u16(w0, vdupq_n_u16(0xF0)), vdupq_n_u16(0xE0));
      // Three bytes for a value below U+0800 (overlong) or a surrogate.
      const uint16x8_t top = vandq_u16(three, vdupq_n_u16(0xF800));
      outOfRange[h] = vandq_u16(isThree, vorrq_u16(vceqq_u16(top, vdupq_n_u16(0)),
                                                   vceqq_u16(top, vdupq_n_u16(0xD800))));
      const uint16x8_t isAscii = vcltq_u16(w0, vdupq_n_u16(0x80));
      halves[h] = vbslq_u16(isAscii, w0, vbslq_u16(isThree, three, two));
    }
    if (Any(vandq_u8(NarrowMasks(outOfRange[0], outOfRange[1]), inBlock))) break;

    const uint32_t keepLow = starts & 0xFF;
    const uint32_t keepHigh = starts >> 8;
    vst1q_u16(dst + out, vreinterpretq_u16_u8(Shuffle(vreinterpretq_u8_u16(halves[0]),
                                                      kLaneCompaction.shuffle[keepLow])));
    out += static_cast<uint32_t>(__builtin_popcount(keepLow));
    vst1q_u16(dst + out, vreinterpretq_u16_u8(Shuffle(vreinterpretq_u8_u16(halves[1]),
                                                      kLaneCompaction.shuffle[keepHigh])));
    out += static_cast<uint32_t>(__builtin_popcount(keepHigh));
    in += n;
  }
  *units = out;
  return in;
}

// Blocks of 8 units without surrogates, as the AVX2 step does them: each
// unit's bytes in a 32-bit lane, each half of four lanes packed by the
// shuffle its four lengths choose.
std::size_t EncodeBlocks(const Unit* src, std::size_t count, char* dst, std::size_t room,
                         std::size_t* bytes) {
  constexpr std::size_t kUnits = 8;
  constexpr std::size_t kReach = 32;  // 12 bytes at most, then a 16-byte store
  static const uint32_t kCodeWeights[4] = {1, 4, 16, 64};
  const uint32x4_t weights = vld1q_u32(kCodeWeights);
  std::size_t in = 0;
  std::size_t out = 0;
  while (count - in >= kUnits && room - out >= kReach) {
    const uint16x8_t units = vld1q_u16(src + in);
    const uint16x8_t top = vandq_u16(units, vdupq_n_u16(0xF800));
    const uint16x8_t surrogate = vceqq_u16(top, vdupq_n_u16(0xD800));
    const uint16x8_t nonAscii = vcgtq_u16(units, vdupq_n_u16(0x7F));
    const uint32x2_t flags = vreinterpret_u32_u8(vmovn_u16(vorrq_u16(
        vandq_u16(surrogate, vdupq_n_u16(0xF0)), vandq_u16(nonAscii, vdupq_n_u16(0x0F)))));
    const uint32_t anyFlag = vget_lane_u32(flags, 0) | vget_lane_u32(flags, 1);
    // A surrogate stops the step; an ASCII run goes back to the caller's
    // ASCII step.
    if ((anyFlag & 0xF0F0F0F0u) != 0 || anyFlag == 0) break;
    for (int h = 0; h < 2; ++h) {
      const uint32x4_t u = vmovl_u16(h == 0 ? vget_low_u16(units) : vget_high_u16(units));
      const uint32x4_t low6 = vdupq_n_u32(0x3F);
      const uint32x4_t trail = vorrq_u32(vandq_u32(u, low6), vdupq_n_u32(0x80));
      const uint32x4_t middle = vorrq_u32(vandq_u32(vshrq_n_u32(u, 6), low6), vdupq_n_u32(0x80));
      const uint32x4_t two =
          vorrq_u32(vorrq_u32(vshrq_n_u32(u, 6), vdupq_n_u32(0xC0)), vshlq_n_u32(trail, 8));
      const uint32x4_t three =
          vorrq_u32(vorrq_u32(vshrq_n_u32(u, 12), vdupq_n_u32(0xE0)),
                    vorrq_u32(vshlq_n_u32(middle, 8), vshlq_n_u32(trail, 16)));
      const uint32x4_t atLeast80 = vcgtq_u32(u, vdupq_n_u32(0x7F));
      const uint32x4_t atLeast800 = vcgtq_u32(u, vdupq_n_u32(0x7FF));
      const uint32x4_t lanes = vbslq_u32(atLeast800, three, vbslq_u32(atLeast80, two, u));
      // Length codes 0, 1, 2 (the masks are all ones), weighted by lane.
      const uint32x4_t codes =
          vmulq_u32(vsubq_u32(vsubq_u32(vdupq_n_u32(0), atLeast80), atLeast800), weights);
      const uint32x2_t pairs = vadd_u32(vget_low_u32(codes), vget_high_u32(codes));
      const uint32_t index = vget_lane_u32(pairs, 0) + vget_lane_u32(pairs, 1);
      vst1q_u8(reinterpret_cast<uint8_t*>(dst + out),
               Shuffle(vreinterpretq_u8_u32(lanes), kByteCompaction.shuffle[index]));
      out += kByteCompaction.size[index];
    }
    in += kUnits;
  }
  *bytes = out;
  return in;
}

std::size_t NarrowAscii(const Unit* src, std::size_t count, char* dst) {
  const uint16x8_t maxAscii = vdupq_n_u16(0x7F);
  std::size_t k = 0;
  for (; count - k >= 16; k += 16) {
    const uint16x8_t a = vld1q_u16(src + k);
    const uint16x8_t b = vld1q_u16(src + k + 8);
    vst1q_u8(reinterpret_cast<uint8_t*>(dst + k), vcombine_u8(vmovn_u16(a), vmovn_u16(b)));
    const uint64_t other = NibbleMask(NarrowMasks(vcgtq_u16(a, maxAscii), vcgtq_u16(b, maxAscii)));
    if (other != 0) return k + LowestBit(other) / 4;
  }
  return k + portable::NarrowAscii(src + k, count - k, dst + k);
}

// As the SSE2 count: 3 bytes per unit, less the (negative) lane counts of
// ASCII units, units below U+0800 and lead surrogates followed by a trail
// one, summed before the 16-bit lanes could wrap.
std::size_t Utf8Size(const Unit* src, std::size_t length) {
  constexpr std::size_t kLanes = 8;
  constexpr std::size_t kStepsPerSum = 16000;  // 2 * 16000 < 32768
  const uint16x8_t surrogateBits = vdupq_n_u16(0xFC00);
  const uint16x8_t lead = vdupq_n_u16(0xD800);
  const uint16x8_t trail = vdupq_n_u16(0xDC00);
  const uint16x8_t maxAscii = vdupq_n_u16(0x7F);
  const uint16x8_t max2 = vdupq_n_u16(0x7FF);
  std::size_t size = 0;
  std::size_t i = 0;
  // A step reads one unit past its eight, for the pair test.
  while (length - i > kLanes) {
    int16x8_t fewer = vdupq_n_s16(0);  // each mask lane is -1
    for (std::size_t step = 0; step < kStepsPerSum && length - i > kLanes; ++step, i += kLanes) {
      const uint16x8_t units = vld1q_u16(src + i);
      const uint16x8_t next = vld1q_u16(src + i + 1);
      const uint16x8_t ascii = vcleq_u16(units, maxAscii);
      const uint16x8_t below800 = vcleq_u16(units, max2);
      const uint16x8_t pair = vandq_u16(vceqq_u16(vandq_u16(units, surrogateBits), lead),
                                        vceqq_u16(vandq_u16(next, surrogateBits), trail));
      const int16x8_t step2 = vreinterpretq_s16_u16(vaddq_u16(vaddq_u16(ascii, below800),
                                                              vaddq_u16(pair, pair)));
      fewer = vaddq_s16(fewer, step2);
      size += 3 * kLanes;
    }
    const int64x2_t sums = vpaddlq_s32(vpaddlq_s16(fewer));
    const int64_t sum = vgetq_lane_s64(sums, 0) + vgetq_lane_s64(sums, 1);
    size -= static_cast<std::size_t>(-sum);
  }
  return size + portable::Utf8Size(src + i, length - i);
}

// Eight units from U+0800 up, none a surrogate, as exactly 24 bytes through
// one interleaving store of the three byte planes; false (and nothing
// written) when the block holds another unit.
constexpr std::size_t kThreeByteBlock = 8;

bool EncodeThreeByteBlock(const Unit* src, char* dst) {
  const uint16x8_t units = vld1q_u16(src);
  const uint16x8_t top = vandq_u16(units, vdupq_n_u16(0xF800));
  const uint16x8_t other =
      vorrq_u16(vceqq_u16(top, vdupq_n_u16(0)), vceqq_u16(top, vdupq_n_u16(0xD800)));
  const uint32x2_t any = vreinterpret_u32_u8(vmovn_u16(other));
  if ((vget_lane_u32(any, 0) | vget_lane_u32(any, 1)) != 0) return false;
  const uint8x8_t trailBits = vdup_n_u8(0x3F);
  uint8x8x3_t planes;
  planes.val[0] = vorr_u8(vmovn_u16(vshrq_n_u16(units, 12)), vdup_n_u8(0xE0));
  planes.val[1] = vorr_u8(vand_u8(vshrn_n_u16(units, 6), trailBits), vdup_n_u8(0x80));
  planes.val[2] = vorr_u8(vand_u8(vmovn_u16(units), trailBits), vdup_n_u8(0x80));
  vst3_u8(reinterpret_cast<uint8_t*>(dst), planes);
  return true;
}

std::size_t EncodeThreeByteRun(const Unit* src, std::size_t count, char* dst, std::size_t room) {
  std::size_t in = 0;
  while (count - in >= kThreeByteBlock && room - 3 * in >= 3 * kThreeByteBlock &&
         EncodeThreeByteBlock(src + in, dst + 3 * in)) {
    in += kThreeByteBlock;
  }
  return in;
}

using Ops = NeonOps;

std::size_t FirstDifference(const Unit* a, const Unit* b, std::size_t count) {
  return generic::Compare<Ops>::FirstDifference(a, b, count);
}
bool AsciiFoldEqual(const Unit* a, const Unit* b, std::size_t count) {
  return generic::Compare<Ops>::AsciiFoldEqual(a, b, count);
}
uint32_t HashCodePoints(const Unit* units, uint32_t length) {
  return generic::Hash<Ops>::HashCodePoints(units, length);
}
uint32_t FindUnits(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                   uint32_t from, SearchBudget budget) {
  return generic::UnitSearch<Ops>::Find(text, length, needle, needleLength, from, budget);
}
uint32_t FindLastUnits(const Unit* text, uint32_t length, const Unit* needle,
                       uint32_t needleLength, uint32_t start, SearchBudget budget) {
  return generic::UnitSearch<Ops>::FindLast(text, length, needle, needleLength, start, budget);
}
uint32_t CountUnits(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                    SearchBudget budget) {
  return generic::UnitSearch<Ops>::Count(text, length, needle, needleLength, budget);
}

}  // namespace

}  // namespace neon

const KernelTable* NeonTable() {
  // The hash keeps the portable blocks, which the compiler vectorises for
  // NEON itself.
  static constexpr KernelTable kTable = {
      "neon",
      neon::WidenAscii,
      neon::DecodeBlocks,
      128,
      neon::NarrowAscii,
      neon::EncodeBlocks,
      neon::Utf8Size,
      neon::EncodeThreeByteRun,
      portable::Utf16SizeOfUtf8,
      neon::FirstDifference,
      neon::AsciiFoldEqual,
      neon::HashCodePoints,
      neon::FindUnits,
      neon::FindLastUnits,
      neon::CountUnits,
  };
  return &kTable;
}

}  // namespace kernels
}  // namespace velto

#else

namespace velto {
namespace kernels {
const KernelTable* NeonTable() { return nullptr; }
}  // namespace kernels
}  // namespace velto

#endif

// The NEON kernels, for ARMv7-A with NEON (Android's armeabi-v7a; Debian's
// armhf built with -mfpu=neon) and for AArch64, where NEON is always there.
// Only intrinsics that both have are used. NEON has no byte mask move like
// SSE2's; a narrowing shift packs a compare into four bits per byte, in one
// 64-bit lane, instead.
#include "Compaction.h"
#include "Portable.h"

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

// ---- Comparison ----

std::size_t FirstDifference(const Unit* a, const Unit* b, std::size_t count) {
  std::size_t k = 0;
  for (; count - k >= 8; k += 8) {
    const uint16x8_t differ = vmvnq_u16(vceqq_u16(vld1q_u16(a + k), vld1q_u16(b + k)));
    const uint64_t bits = vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(differ, 4)), 0);
    if (bits != 0) return k + LowestBit(bits) / 8;
  }
  return k + portable::FirstDifference(a + k, b + k, count - k);
}

// ---- Case ----

uint16x8_t FoldAscii(uint16x8_t units) {
  const uint16x8_t upper = vcltq_u16(vsubq_u16(units, vdupq_n_u16('A')), vdupq_n_u16(26));
  return vaddq_u16(units, vandq_u16(upper, vdupq_n_u16('a' - 'A')));
}

bool AsciiFoldEqual(const Unit* a, const Unit* b, std::size_t count) {
  std::size_t k = 0;
  for (; count - k >= 8; k += 8) {
    const uint16x8_t differ = vmvnq_u16(vceqq_u16(FoldAscii(vld1q_u16(a + k)),
                                                  FoldAscii(vld1q_u16(b + k))));
    const uint32x2_t any = vreinterpret_u32_u8(vmovn_u16(differ));
    if ((vget_lane_u32(any, 0) | vget_lane_u32(any, 1)) != 0) return false;
  }
  return portable::AsciiFoldEqual(a + k, b + k, count - k);
}

// ---- Substring search filter ----

constexpr uint32_t kVectorUnits = 16;

// Bit i set when position i of the 16 at `at` is a candidate.
template <bool kSingle>
uint32_t VectorCandidates(const Unit* at, uint32_t offset, uint16x8_t first, uint16x8_t second) {
  uint16x8_t low = vceqq_u16(vld1q_u16(at), first);
  uint16x8_t high = vceqq_u16(vld1q_u16(at + 8), first);
  if (!kSingle) {
    low = vandq_u16(low, vceqq_u16(vld1q_u16(at + offset), second));
    high = vandq_u16(high, vceqq_u16(vld1q_u16(at + offset + 8), second));
  }
  const uint8x16_t mask = NarrowMasks(low, high);
  if (NibbleMask(mask) == 0) return 0;  // the common case, without the bit gathering
  return BitMask(mask);
}

template <bool kSingle>
CandidateBlock NextCandidatesOf(const Unit* text, uint32_t from, uint32_t end,
                                const SearchFilter& filter) {
  const uint16x8_t first = vdupq_n_u16(filter.first);
  const uint16x8_t second = vdupq_n_u16(filter.second);
  uint32_t p = from;
  for (; end - p >= kVectorUnits; p += kVectorUnits) {
    const uint32_t mask = VectorCandidates<kSingle>(text + p, filter.offset, first, second);
    if (mask != 0) return CandidateBlock{p, mask, p + kVectorUnits};
  }
  // The last positions as one block ending at `end`, without those done.
  if (p < end && end >= kVectorUnits) {
    const uint32_t base = end - kVectorUnits;
    const uint32_t mask = VectorCandidates<kSingle>(text + base, filter.offset, first, second);
    return CandidateBlock{base, mask & (~0u << (p - base)), end};
  }
  return portable::NextCandidates(text, p, end, filter);
}

template <bool kSingle>
CandidateBlock PreviousCandidatesOf(const Unit* text, uint32_t end, const SearchFilter& filter) {
  const uint16x8_t first = vdupq_n_u16(filter.first);
  const uint16x8_t second = vdupq_n_u16(filter.second);
  uint32_t e = end;  // positions [0, e) remain
  for (; e >= kVectorUnits; e -= kVectorUnits) {
    const uint32_t base = e - kVectorUnits;
    const uint32_t mask = VectorCandidates<kSingle>(text + base, filter.offset, first, second);
    if (mask != 0) return CandidateBlock{base, mask, base};
  }
  // The first positions as one block starting at 0, without those done.
  if (e > 0 && end >= kVectorUnits) {
    const uint32_t mask = VectorCandidates<kSingle>(text, filter.offset, first, second);
    return CandidateBlock{0, mask & ((1u << e) - 1), 0};
  }
  return portable::PreviousCandidates(text, e, filter);
}

CandidateBlock NextCandidates(const Unit* text, uint32_t from, uint32_t end,
                              const SearchFilter& filter) {
  return filter.offset == 0 ? NextCandidatesOf<true>(text, from, end, filter)
                            : NextCandidatesOf<false>(text, from, end, filter);
}

CandidateBlock PreviousCandidates(const Unit* text, uint32_t end, const SearchFilter& filter) {
  return filter.offset == 0 ? PreviousCandidatesOf<true>(text, end, filter)
                            : PreviousCandidatesOf<false>(text, end, filter);
}

}  // namespace

}  // namespace neon

void AddNeonSearches(KernelTable* table) {
  table->firstDifference = neon::FirstDifference;
  table->asciiFoldEqual = neon::AsciiFoldEqual;
  table->nextCandidates = neon::NextCandidates;
  table->previousCandidates = neon::PreviousCandidates;
}

}  // namespace kernels
}  // namespace velto

#else

#endif

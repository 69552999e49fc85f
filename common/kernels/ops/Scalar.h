// The portable level's operations: plain C++ over 64-bit words (eight byte
// lanes or four 16-bit lanes), for every machine, and the definition that
// the vector levels are held to. Internal: not installed, and may change at
// any time.
//
// Every level's ops struct has the same shape, so that the algorithms in
// generic/ are written once: `Bytes` and `Words` (kBytes byte lanes, kWords
// 16-bit lanes), loads and stores, lane masks (all ones or zero per lane;
// this level's measuring masks keep only each lane's top bit)
// and the steps the algorithms take. kHasShuffle tells whether the level has
// a byte shuffle, which the block transcoders need.
#ifndef VELTO_COMMON_KERNELS_OPS_SCALAR_H_
#define VELTO_COMMON_KERNELS_OPS_SCALAR_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/kernels/Kernels.h"
#include "common/kernels/Loads.h"

namespace velto {
namespace kernels {
namespace {

struct Scalar {
  struct Bytes {
    uint64_t v;
  };
  struct Words {
    uint64_t v;
  };

  static constexpr bool kHasShuffle = false;
  static constexpr std::size_t kBytes = 8;
  static constexpr std::size_t kWords = 4;
  // Bytes widened, units narrowed per ASCII step.
  static constexpr std::size_t kAsciiBytes = 8;
  static constexpr std::size_t kAsciiUnits = 8;
  static constexpr bool kLoneLettersAlone = false;  // no block steps

  static constexpr uint64_t kEveryByte = 0x0101010101010101ull;
  static constexpr uint64_t kByteTops = 0x8080808080808080ull;
  static constexpr uint64_t kEveryWord = 0x0001000100010001ull;
  static constexpr uint64_t kWordTops = 0x8000800080008000ull;

  static Bytes LoadBytes(const uint8_t* at) { return {Load64(at)}; }
  static Words LoadWords(const Unit* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof(word));
    return {word};
  }
  static Bytes ZeroBytes() { return {0}; }
  static Words ZeroWords() { return {0}; }

  // The measuring masks of this level keep the top bit of each lane only:
  // widening it to the whole lane would cost a multiply, and only AddOnes
  // and And see them.
  static Bytes ByteLanesOf(uint64_t tops) { return {tops}; }
  static Words WordLanesOf(uint64_t tops) { return {tops}; }
  // The top bit of each 16-bit lane that is zero. Adding 0x7FFF to the low
  // 15 bits of a lane sets its top bit unless they are all zero, and cannot
  // carry into the next lane.
  static uint64_t ZeroWordTops(uint64_t word) {
    const uint64_t low = kWordTops ^ ~0ull;
    return ~(((word & low) + low) | word) & kWordTops;
  }

  // ---- UTF-8 and UTF-16 ----

  // Stores the kAsciiBytes bytes at `src` as units at `dst` and answers 0
  // when all were ASCII, else a value whose AsciiPrefix is how many of the
  // leading ones are. (The loops add the constant on the common path, so
  // that the next step's address does not wait for this step's answer.)
  static uint64_t WidenAscii(const uint8_t* src, Unit* dst) {
    const uint64_t nonAscii = Load64(src) & kByteTops;
    if (nonAscii == 0) {
      // A fixed count, so that the compiler unrolls it.
      for (std::size_t j = 0; j < kAsciiBytes; ++j) dst[j] = src[j];
      return 0;
    }
    // Scalar stores are not free: only the ASCII ones (a short run between
    // letters of another script is mostly a blank).
    const std::size_t ascii = AsciiPrefix(nonAscii);
    for (std::size_t j = 0; j < ascii; ++j) dst[j] = src[j];
    return nonAscii;
  }
  static std::size_t AsciiPrefix(uint64_t nonAscii) {
    return static_cast<std::size_t>(TrailingZeros64(nonAscii)) / 8;
  }

  // Stores the kAsciiUnits units at `src` as bytes at `dst` (scratch where a
  // unit is no ASCII), answering as WidenAscii.
  static uint64_t NarrowAscii(const Unit* src, char* dst) {
    unsigned any = 0;
    for (std::size_t j = 0; j < kAsciiUnits; ++j) {
      any |= src[j];
      dst[j] = static_cast<char>(src[j]);
    }
    if ((any & 0xFF80u) == 0) return 0;
    std::size_t n = 0;
    while (src[n] < 0x80) ++n;
    return uint64_t{0x80} << (8 * n);
  }

  // Byte classes, for measuring.
  static Bytes Or(Bytes a, Bytes b) { return {a.v | b.v}; }
  static bool AllAscii(Bytes b) { return (b.v & kByteTops) == 0; }
  static Bytes NotContinuation(Bytes b) { return ByteLanesOf((~b.v | (b.v << 1)) & kByteTops); }
  static Bytes FourByteLead(Bytes b) {
    const uint64_t top2 = b.v & (b.v << 1);
    return ByteLanesOf(top2 & (top2 << 2) & kByteTops);
  }
  // Adds one to each lane of `count` where `mask` is set; a lane holds 255.
  static Bytes AddOnes(Bytes count, Bytes mask) { return {count.v + (mask.v >> 7)}; }
  static std::size_t SumLanes(Bytes count) {
    const uint64_t pairs =
        (count.v & 0x00FF00FF00FF00FFull) + ((count.v >> 8) & 0x00FF00FF00FF00FFull);
    return static_cast<std::size_t>((pairs * kEveryWord) >> 48);
  }

  // Unit classes, for measuring.
  static Words AsciiUnit(Words w) { return WordLanesOf(ZeroWordTops(w.v & (0xFF80 * kEveryWord))); }
  static Words Below800(Words w) { return WordLanesOf(ZeroWordTops(w.v & (0xF800 * kEveryWord))); }
  static Words HighSurrogate(Words w) {
    return WordLanesOf(ZeroWordTops((w.v & (0xFC00 * kEveryWord)) ^ (0xD800 * kEveryWord)));
  }
  static Words LowSurrogate(Words w) {
    return WordLanesOf(ZeroWordTops((w.v & (0xFC00 * kEveryWord)) ^ (0xDC00 * kEveryWord)));
  }
  static Words And(Words a, Words b) { return {a.v & b.v}; }
  // Adds one to each lane of `count` where `mask` is set; a lane holds 65535.
  static Words AddOnes(Words count, Words mask) { return {count.v + (mask.v >> 15)}; }
  static std::size_t SumLanes(Words count) {
    const uint64_t v = count.v;
    return static_cast<std::size_t>((v & 0xFFFF) + ((v >> 16) & 0xFFFF) + ((v >> 32) & 0xFFFF) +
                                    (v >> 48));
  }

  // ---- 16-bit lane operations for search, comparison and hash ----
  // Four units in one 64-bit word, lane i in bits 16i to 16i + 15. A mask
  // has all bits of a lane set or none. Lane arithmetic keeps carries and
  // borrows inside each lane.
  using Lanes16 = uint64_t;
  static constexpr uint32_t kLanes16 = 4;
  static constexpr uint32_t kBitStride16 = 16;  // Bits16: lane i at bit 16i
  using Narrower16 = void;
  // KernelTable::shortSearchUnits.
  static constexpr uint32_t kShortSearchUnits16 = 0;
  // KernelTable::findShortUnits.
  using ShortSearch = Scalar;

  static constexpr uint64_t kLaneLow16 = kEveryWord;
  static constexpr uint64_t kLaneTop16 = kWordTops;
  static constexpr uint64_t kLaneRest16 = ~kWordTops;

  static Lanes16 Load16(const Unit* at) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return uint64_t{at[0]} | uint64_t{at[1]} << 16 | uint64_t{at[2]} << 32 | uint64_t{at[3]} << 48;
#else
    uint64_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
#endif
  }
  static Lanes16 Splat16(Unit unit) { return unit * kLaneLow16; }
  // The top bit of each lane spread over the lane.
  static Lanes16 Spread16(uint64_t tops) { return tops | (tops - (tops >> 15)); }
  static Lanes16 Equal16(Lanes16 a, Lanes16 b) { return Spread16(ZeroWordTops(a ^ b)); }
  static Lanes16 And16(Lanes16 a, Lanes16 b) { return a & b; }
  static Lanes16 Or16(Lanes16 a, Lanes16 b) { return a | b; }
  static Lanes16 Add16(Lanes16 a, Lanes16 b) {
    return ((a & kLaneRest16) + (b & kLaneRest16)) ^ ((a ^ b) & kLaneTop16);
  }
  static Lanes16 Sub16(Lanes16 a, Lanes16 b) {
    return ((a | kLaneTop16) - (b & kLaneRest16)) ^ ((a ^ ~b) & kLaneTop16);
  }
  // Lanes below `limit` (at most 0x8000), unsigned.
  static Lanes16 Below16(Lanes16 v, Unit limit) {
    return Spread16(~(((v | kLaneTop16) - Splat16(limit)) | v) & kLaneTop16);
  }
  static uint64_t Bits16(Lanes16 mask) { return (mask >> 15) & kLaneLow16; }
  static bool Any16(Lanes16 mask) { return mask != 0; }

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

}  // namespace
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_OPS_SCALAR_H_

// SSE2's operations: x86-64's baseline, so every x86-64 CPU runs them.
// SSE2 compares signed lanes only; where an unsigned order is needed, values
// and bounds are flipped by the top bit. Bytes and Words wrap the same
// register type, so that an operation's lane width is part of its overload.
// Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_OPS_SSE2_H_
#define VELTO_COMMON_KERNELS_OPS_SSE2_H_

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/kernels/Kernels.h"
#include "common/kernels/Loads.h"

namespace velto {
namespace kernels {
namespace {

struct Sse2 {
  struct Bytes {
    __m128i v;
  };
  struct Words {
    __m128i v;
  };

  static constexpr bool kHasShuffle = false;
  static constexpr std::size_t kBytes = 16;
  static constexpr std::size_t kWords = 8;
  static constexpr std::size_t kAsciiBytes = 16;
  static constexpr std::size_t kAsciiUnits = 16;
  // Whether the block decoder leaves a two-byte letter between ASCII bytes
  // to the plain loop: on x86 that is cheaper on Latin text with a few
  // accents, and costs little on Cyrillic. (The encoder's blocks of ASCII and
  // two-byte units take such letters without a branch.)
  static constexpr bool kLoneLettersAlone = true;

  static __m128i Load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }
  static void Store(void* at, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(at), v); }

  static Bytes LoadBytes(const uint8_t* at) { return {Load(at)}; }
  static void StoreBytes(void* at, Bytes b) { Store(at, b.v); }
  static Words LoadWords(const Unit* at) { return {Load(at)}; }
  static Bytes ZeroBytes() { return {_mm_setzero_si128()}; }
  static Words ZeroWords() { return {_mm_setzero_si128()}; }
  static Bytes SplatBytes(uint8_t value) { return {_mm_set1_epi8(static_cast<char>(value))}; }
  static Words SplatWords(uint16_t value) { return {_mm_set1_epi16(static_cast<short>(value))}; }

  // ---- Byte lanes ----
  static Bytes And(Bytes a, Bytes b) { return {_mm_and_si128(a.v, b.v)}; }
  static Bytes Or(Bytes a, Bytes b) { return {_mm_or_si128(a.v, b.v)}; }
  static Bytes Xor(Bytes a, Bytes b) { return {_mm_xor_si128(a.v, b.v)}; }
  // a & ~b
  static Bytes AndNot(Bytes a, Bytes b) { return {_mm_andnot_si128(b.v, a.v)}; }
  static Bytes Sub(Bytes a, Bytes b) { return {_mm_sub_epi8(a.v, b.v)}; }
  static Bytes Eq(Bytes a, Bytes b) { return {_mm_cmpeq_epi8(a.v, b.v)}; }
  // Unsigned a < b.
  static Bytes Less(Bytes a, Bytes b) {
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    return {_mm_cmplt_epi8(_mm_xor_si128(a.v, flip), _mm_xor_si128(b.v, flip))};
  }
  // mask ? a : b, lane by lane.
  static Bytes Select(Bytes mask, Bytes a, Bytes b) {
    return {_mm_or_si128(_mm_and_si128(mask.v, a.v), _mm_andnot_si128(mask.v, b.v))};
  }
  // Each byte shifted by n bits, the bits leaving it dropped.
  template <int n>
  static Bytes ShiftLeft(Bytes b) {
    return {_mm_and_si128(_mm_slli_epi16(b.v, n), _mm_set1_epi8(static_cast<char>(0xFF << n)))};
  }
  template <int n>
  static Bytes ShiftRight(Bytes b) {
    return {_mm_and_si128(_mm_srli_epi16(b.v, n), _mm_set1_epi8(static_cast<char>(0xFF >> n)))};
  }
  // Lane i + n takes lane i; the first n lanes become zero.
  template <int n>
  static Bytes LanesUp(Bytes b) {
    return {_mm_slli_si128(b.v, n)};
  }
  static bool Any(Bytes mask) { return _mm_movemask_epi8(mask.v) != 0; }
  static bool AllAscii(Bytes b) { return _mm_movemask_epi8(b.v) == 0; }
  // One bit per lane of a mask, lane i at bit i.
  static uint32_t Bits(Bytes mask) { return static_cast<uint32_t>(_mm_movemask_epi8(mask.v)); }
  // A mask as kLaneBits bits per lane, lane i lowest.
  static constexpr unsigned kLaneBits = 1;
  static uint64_t LaneBits(Bytes mask) { return Bits(mask); }
  // The first lane set in `mask`, or kBytes.
  static uint32_t FirstSet(Bytes mask) {
    return static_cast<uint32_t>(__builtin_ctz(Bits(mask) | (1u << kBytes)));
  }
  // The 16-bit lanes lo[i] | hi[i] << 8 of lanes 0-7 and of lanes 8-15.
  static Bytes ZipLow(Bytes lo, Bytes hi) { return {_mm_unpacklo_epi8(lo.v, hi.v)}; }
  static Bytes ZipHigh(Bytes lo, Bytes hi) { return {_mm_unpackhi_epi8(lo.v, hi.v)}; }

  // ---- 16-bit lanes ----
  static Words And(Words a, Words b) { return {_mm_and_si128(a.v, b.v)}; }
  static Words Or(Words a, Words b) { return {_mm_or_si128(a.v, b.v)}; }
  static Words Eq(Words a, Words b) { return {_mm_cmpeq_epi16(a.v, b.v)}; }
  static Words Add(Words a, Words b) { return {_mm_add_epi16(a.v, b.v)}; }
  // Lane i + 1 takes lane i; the first becomes zero.
  static Words LanesUpOne(Words w) { return {_mm_slli_si128(w.v, 2)}; }
  // Unsigned a > b.
  static Words Greater(Words a, Words b) {
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    return {_mm_cmpgt_epi16(_mm_xor_si128(a.v, flip), _mm_xor_si128(b.v, flip))};
  }
  static Words Select(Words mask, Words a, Words b) {
    return {_mm_or_si128(_mm_and_si128(mask.v, a.v), _mm_andnot_si128(mask.v, b.v))};
  }
  template <int n>
  static Words ShiftLeft(Words w) {
    return {_mm_slli_epi16(w.v, n)};
  }
  template <int n>
  static Words ShiftRight(Words w) {
    return {_mm_srli_epi16(w.v, n)};
  }
  static bool Any(Words mask) { return _mm_movemask_epi8(mask.v) != 0; }
  // One bit per lane of a mask, lane i at bit i.
  static uint32_t Bits(Words mask) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(mask.v, _mm_setzero_si128())));
  }
  // Bits(a) | Bits(b) << 8.
  static uint32_t Bits(Words a, Words b) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a.v, b.v)));
  }
  // The 32-bit lanes a[i] | b[i] << 16 of lanes 0-3 and of lanes 4-7, as bytes.
  static Bytes ZipLow(Words a, Words b) { return {_mm_unpacklo_epi16(a.v, b.v)}; }
  static Bytes ZipHigh(Words a, Words b) { return {_mm_unpackhi_epi16(a.v, b.v)}; }

  static uint32_t CountBits(uint32_t value) {
    // No popcnt in the baseline: the bits of a byte in three steps.
    value = value - ((value >> 1) & 0x55u);
    value = (value & 0x33u) + ((value >> 2) & 0x33u);
    return (value + (value >> 4)) & 0x0Fu;
  }

  // ---- UTF-8 and UTF-16 ----

  // As the portable ones: 0 when all are ASCII, else one bit per lane that
  // is not.
  static uint64_t WidenAscii(const uint8_t* src, Unit* dst) {
    const __m128i bytes = Load(src);
    const __m128i zero = _mm_setzero_si128();
    Store(dst, _mm_unpacklo_epi8(bytes, zero));
    Store(dst + 8, _mm_unpackhi_epi8(bytes, zero));
    return static_cast<uint32_t>(_mm_movemask_epi8(bytes));
  }
  static std::size_t AsciiPrefix(uint64_t nonAscii) {
    return static_cast<std::size_t>(TrailingZeros64(nonAscii));
  }

  static uint64_t NarrowAscii(const Unit* src, char* dst) {
    const __m128i a = Load(src);
    const __m128i b = Load(src + 8);
    Store(dst, _mm_packus_epi16(a, b));
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i asciiA = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
    const __m128i asciiB = _mm_cmpeq_epi16(_mm_and_si128(b, high), zero);
    const auto ascii = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(asciiA, asciiB)));
    return ~ascii & 0xFFFFu;
  }

  // Byte classes, for measuring: signed, 10xxxxxx are the bytes below -64,
  // the four-byte leads those from -16 up to -1.
  static Bytes NotContinuation(Bytes b) { return {_mm_cmpgt_epi8(b.v, _mm_set1_epi8(-65))}; }
  static Bytes FourByteLead(Bytes b) {
    return {_mm_and_si128(_mm_cmpgt_epi8(b.v, _mm_set1_epi8(-17)),
                          _mm_cmplt_epi8(b.v, _mm_setzero_si128()))};
  }
  // A mask lane is -1.
  static Bytes AddOnes(Bytes count, Bytes mask) { return {_mm_sub_epi8(count.v, mask.v)}; }
  static std::size_t SumLanes(Bytes count) {
    const __m128i sums = _mm_sad_epu8(count.v, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }

  // Unit classes, for measuring.
  static Words Masked(Words w, uint16_t bits, uint16_t value) {
    return Eq(And(w, SplatWords(bits)), SplatWords(value));
  }
  static Words AsciiUnit(Words w) { return Masked(w, 0xFF80, 0); }
  static Words Below800(Words w) { return Masked(w, 0xF800, 0); }
  static Words HighSurrogate(Words w) { return Masked(w, 0xFC00, 0xD800); }
  static Words LowSurrogate(Words w) { return Masked(w, 0xFC00, 0xDC00); }
  static Words AddOnes(Words count, Words mask) { return {_mm_sub_epi16(count.v, mask.v)}; }
  static std::size_t SumLanes(Words count) {
    __m128i sums = _mm_madd_epi16(count.v, _mm_set1_epi16(1));  // lanes of at most 32767
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::size_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(sums)));
  }

  // ---- 16-bit lane operations for search, comparison and hash ----
  using Lanes16 = __m128i;
  static constexpr uint32_t kLanes16 = 8;
  static constexpr uint32_t kBitStride16 = 2;  // Bits16: lane i at bit 2i
  using Narrower16 = void;                     // fewer than 8 positions: one by one
  // KernelTable::shortSearchUnits.
  static constexpr uint32_t kShortSearchUnits16 = 48;
  // KernelTable::findShortUnits: SSE2's blocks, for every x86 level.
  using ShortSearch = Sse2;

  static Lanes16 Load16(const Unit* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static Lanes16 Splat16(Unit unit) { return _mm_set1_epi16(static_cast<short>(unit)); }
  static Lanes16 Equal16(Lanes16 a, Lanes16 b) { return _mm_cmpeq_epi16(a, b); }
  static Lanes16 And16(Lanes16 a, Lanes16 b) { return _mm_and_si128(a, b); }
  static Lanes16 Or16(Lanes16 a, Lanes16 b) { return _mm_or_si128(a, b); }
  static Lanes16 Add16(Lanes16 a, Lanes16 b) { return _mm_add_epi16(a, b); }
  static Lanes16 Sub16(Lanes16 a, Lanes16 b) { return _mm_sub_epi16(a, b); }
  // Lanes below `limit`, unsigned: SSE2 compares signed lanes only, so both
  // sides are flipped by the top bit.
  static Lanes16 Below16(Lanes16 v, Unit limit) {
    const __m128i top = _mm_set1_epi16(static_cast<short>(0x8000));
    return _mm_cmplt_epi16(_mm_xor_si128(v, top),
                           _mm_set1_epi16(static_cast<short>(limit ^ 0x8000u)));
  }
  static bool Any16(Lanes16 mask) { return _mm_movemask_epi8(mask) != 0; }
  static uint64_t Bits16(Lanes16 mask) {
    return static_cast<uint32_t>(_mm_movemask_epi8(mask)) & 0x5555u;
  }
  // One bit per lane, lane i of `a` at bit i, of `b` at bit 8 + i.
  static uint32_t DensePair16(Lanes16 a, Lanes16 b) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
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
    return _mm_add_epi32(sums, _mm_slli_epi32(_mm_madd_epi16(productHigh, _mm_set1_epi16(1)), 16));
  }
  static uint32_t Sum32(Sums32 sums) {
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sums));
  }
};

}  // namespace
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_OPS_SSE2_H_

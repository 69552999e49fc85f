// The AVX2 kernels: twice the SSE2 width for the loops that run at memory
// speed (ASCII runs, UTF-8 sizing, the search filter, UTF-32 measuring); the
// rest is taken from the SSE2 table. Each function carries its own target
// attribute, so the file builds for any x86-64 and only the dispatch, after
// asking the CPU, ever calls into it.
#include "Compaction.h"
#include "Portable.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && \
    !defined(VELTO_PORTABLE_ONLY) && defined(__GNUC__)
#include <immintrin.h>

#define VELTO_AVX2 __attribute__((target("avx2")))

namespace velto {
namespace kernels {
namespace avx2 {

namespace {

VELTO_AVX2 __m256i Load(const void* at) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

// 16-bit lane masks of two vectors as one bit per lane, `a`'s lanes first:
// the pack works within 128-bit halves, so the quarters are put back in
// order before the bytes' top bits are gathered.
VELTO_AVX2 uint32_t LaneMask(__m256i a, __m256i b) {
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), _MM_SHUFFLE(3, 1, 2, 0));
  return static_cast<uint32_t>(_mm256_movemask_epi8(packed));
}

// ---- UTF-8 and UTF-16 ----

VELTO_AVX2 std::size_t WidenAscii(const uint8_t* src, std::size_t count, Unit* dst) {
  std::size_t k = 0;
  for (; count - k >= 32; k += 32) {
    const __m256i bytes = Load(src + k);
    const __m256i low = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes));
    const __m256i high = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k + 16), high);
    const auto other = static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
    if (other != 0) return k + LowestBit(other);
  }
  // Half a block more before the words of the plain loop: short runs, as
  // between accented letters, end here.
  if (count - k >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), _mm256_cvtepu8_epi16(bytes));
    const auto other = static_cast<uint32_t>(_mm_movemask_epi8(bytes));
    if (other != 0) return k + LowestBit(other);
    k += 16;
  }
  return k + portable::WidenAscii(src + k, count - k, dst + k);
}

// Blocks of 16 bytes holding ASCII, two- and three-byte characters only.
// Each byte position gets the value of the character that would start
// there, in a 16-bit lane (its next two bytes are read at offsets 1 and 2);
// byte classes as bit masks tell which positions start one and whether the
// trail bytes are exactly where those starts need them; then the starts'
// lanes are packed to the front of each half through a shuffle table.

VELTO_AVX2 uint32_t ByteMask(__m128i lanes) {
  return static_cast<uint32_t>(_mm_movemask_epi8(lanes));
}

// One bit per 16-bit lane of `lanes` (each 0 or all ones).
VELTO_AVX2 uint32_t WordMask(__m256i lanes) {
  return ByteMask(
      _mm_packs_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1)));
}

VELTO_AVX2 __m128i Set8(unsigned byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
VELTO_AVX2 __m256i Set16(unsigned value) { return _mm256_set1_epi16(static_cast<short>(value)); }

VELTO_AVX2 void StoreCompacted(__m128i values, uint32_t keep, Unit* dst) {
  const __m128i shuffle =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLaneCompaction.shuffle[keep]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(values, shuffle));
}

VELTO_AVX2 std::size_t DecodeBlocks(const uint8_t* src, std::size_t available, std::size_t span,
                                    Unit* dst, std::size_t* units) {
  constexpr std::size_t kBlock = 16;
  constexpr std::size_t kReach = kBlock + 2;
  // Nothing at a four-byte character (a quick answer, since emoji in ASCII
  // text come here one by one).
  if (src[0] >= 0xF0) return 0;
  std::size_t in = 0;
  std::size_t out = 0;
  while (span - in >= kBlock && available - in >= kReach) {
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + in));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + in + 1));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + in + 2));
    const uint32_t ascii = ~ByteMask(b0) & 0xFFFFu;
    // An ASCII run: the caller's wider ASCII step does it faster.
    if (ascii == 0xFFFFu) break;
    const uint32_t trail = ByteMask(_mm_cmpeq_epi8(_mm_and_si128(b0, Set8(0xC0)), Set8(0x80)));
    // C2..DF moved to the bottom of the signed range; C0 and C1 only start
    // overlong forms.
    const __m128i biased = _mm_xor_si128(_mm_sub_epi8(b0, Set8(0xC2)), Set8(0x80));
    const uint32_t lead2 = ByteMask(_mm_cmpgt_epi8(Set8(0x80 + 0x1E), biased));
    const uint32_t lead3 = ByteMask(_mm_cmpeq_epi8(_mm_and_si128(b0, Set8(0xF0)), Set8(0xE0)));
    // A character must end inside the block: the last starts may be cut.
    const uint32_t cut = (lead2 & 0x8000u) | (lead3 & 0xC000u);
    const uint32_t n = cut == 0 ? 16 : LowestBit(cut);
    const uint32_t within = (1u << n) - 1;
    const uint32_t starts2 = lead2 & within;
    const uint32_t starts3 = lead3 & within;
    const uint32_t starts = (ascii | starts2 | starts3) & within;
    const uint32_t trails = (starts2 << 1) | (starts3 << 1) | (starts3 << 2);
    // Every byte a start or a trail where one is due, none due past the end.
    if ((starts | trails) != within || (trail & within) != trails) break;

    const __m256i w0 = _mm256_cvtepu8_epi16(b0);
    const __m256i w1 = _mm256_cvtepu8_epi16(b1);
    const __m256i w2 = _mm256_cvtepu8_epi16(b2);
    const __m256i low6 = Set16(0x3F);
    const __m256i two = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(w0, Set16(0x1F)), 6),
                                        _mm256_and_si256(w1, low6));
    const __m256i three = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi16(w0, 12),
                        _mm256_slli_epi16(_mm256_and_si256(w1, low6), 6)),
        _mm256_and_si256(w2, low6));
    const __m256i isThree = _mm256_cmpeq_epi16(_mm256_and_si256(w0, Set16(0xF0)), Set16(0xE0));
    // Three bytes for a value below U+0800 (overlong) or a surrogate.
    const __m256i top = _mm256_and_si256(three, Set16(0xF800));
    const __m256i outOfRange = _mm256_or_si256(_mm256_cmpeq_epi16(top, _mm256_setzero_si256()),
                                               _mm256_cmpeq_epi16(top, Set16(0xD800)));
    if ((WordMask(_mm256_and_si256(isThree, outOfRange)) & starts3) != 0) break;
    const __m256i isAscii = _mm256_cmpgt_epi16(Set16(0x80), w0);
    const __m256i values =
        _mm256_blendv_epi8(_mm256_blendv_epi8(two, three, isThree), w0, isAscii);

    const uint32_t keepLow = starts & 0xFF;
    const uint32_t keepHigh = starts >> 8;
    StoreCompacted(_mm256_castsi256_si128(values), keepLow, dst + out);
    out += static_cast<uint32_t>(__builtin_popcount(keepLow));
    StoreCompacted(_mm256_extracti128_si256(values, 1), keepHigh, dst + out);
    out += static_cast<uint32_t>(__builtin_popcount(keepHigh));
    in += n;
  }
  *units = out;
  return in;
}

// Blocks of 8 units without surrogates. Each unit's UTF-8 bytes are built
// in a 32-bit lane (1, 2 or 3 of them, first byte lowest); each 128-bit half
// of four lanes is then packed by a shuffle chosen by the four lengths.

VELTO_AVX2 std::size_t EncodeBlocks(const Unit* src, std::size_t count, char* dst,
                                    std::size_t room, std::size_t* bytes) {
  constexpr std::size_t kUnits = 8;
  constexpr std::size_t kReach = 32;  // 12 bytes at most, then a 16-byte store
  if ((src[0] & 0xF800u) == 0xD800u) return 0;  // a pair or a lone half
  const __m256i low6 = _mm256_set1_epi32(0x3F);
  std::size_t in = 0;
  std::size_t out = 0;
  while (count - in >= kUnits && room - out >= kReach) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + in));
    const __m128i top = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)))) != 0) {
      break;
    }
    const __m256i u = _mm256_cvtepu16_epi32(units);
    const __m256i trail = _mm256_or_si256(_mm256_and_si256(u, low6), _mm256_set1_epi32(0x80));
    const __m256i middle = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 6), low6),
                                           _mm256_set1_epi32(0x80));
    const __m256i two = _mm256_or_si256(
        _mm256_or_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0xC0)),
        _mm256_slli_epi32(trail, 8));
    const __m256i three = _mm256_or_si256(
        _mm256_or_si256(_mm256_srli_epi32(u, 12), _mm256_set1_epi32(0xE0)),
        _mm256_or_si256(_mm256_slli_epi32(middle, 8), _mm256_slli_epi32(trail, 16)));
    const __m256i atLeast80 = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7F));
    const __m256i atLeast800 = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7FF));
    const __m256i lanes =
        _mm256_blendv_epi8(_mm256_blendv_epi8(u, two, atLeast80), three, atLeast800);
    const auto m80 = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(atLeast80)));
    const auto m800 = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(atLeast800)));
    // An ASCII run: the caller's wider ASCII step does it faster.
    if (m80 == 0) break;
    const uint32_t codesLow = kSpread[m80 & 0xF] + kSpread[m800 & 0xF];
    const uint32_t codesHigh = kSpread[m80 >> 4] + kSpread[m800 >> 4];
    const __m128i low = _mm_shuffle_epi8(
        _mm256_castsi256_si128(lanes),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kByteCompaction.shuffle[codesLow])));
    const __m128i high = _mm_shuffle_epi8(
        _mm256_extracti128_si256(lanes, 1),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kByteCompaction.shuffle[codesHigh])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + out), low);
    out += kByteCompaction.size[codesLow];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + out), high);
    out += kByteCompaction.size[codesHigh];
    in += kUnits;
  }
  *bytes = out;
  return in;
}

VELTO_AVX2 std::size_t NarrowAscii(const Unit* src, std::size_t count, char* dst) {
  const __m256i nonAscii = _mm256_set1_epi16(static_cast<short>(0xFF80));
  const __m256i zero = _mm256_setzero_si256();
  std::size_t k = 0;
  for (; count - k >= 32; k += 32) {
    const __m256i a = Load(src + k);
    const __m256i b = Load(src + k + 16);
    const __m256i bytes =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), bytes);
    const uint32_t ascii = LaneMask(_mm256_cmpeq_epi16(_mm256_and_si256(a, nonAscii), zero),
                                    _mm256_cmpeq_epi16(_mm256_and_si256(b, nonAscii), zero));
    if (ascii != 0xFFFFFFFFu) return k + LowestBit(~ascii);
  }
  if (count - k >= 16) {
    const __m256i units = Load(src + k);
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(units),
                                           _mm256_extracti128_si256(units, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), bytes);
    const auto ascii = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi16(_mm256_and_si256(units, nonAscii), zero)));
    if (ascii != 0xFFFFFFFFu) return k + LowestBit(~ascii) / 2;
    k += 16;
  }
  return k + portable::NarrowAscii(src + k, count - k, dst + k);
}

// The SSE2 count over 16 lanes.
VELTO_AVX2 std::size_t Utf8Size(const Unit* src, std::size_t length) {
  constexpr std::size_t kLanes = 16;
  constexpr std::size_t kStepsPerSum = 16000;  // 2 * 16000 < 32768
  const __m256i zero = _mm256_setzero_si256();
  const __m256i nonAscii = _mm256_set1_epi16(static_cast<short>(0xFF80));
  const __m256i atLeast800 = _mm256_set1_epi16(static_cast<short>(0xF800));
  const __m256i surrogateBits = _mm256_set1_epi16(static_cast<short>(0xFC00));
  const __m256i lead = _mm256_set1_epi16(static_cast<short>(0xD800));
  const __m256i trail = _mm256_set1_epi16(static_cast<short>(0xDC00));
  std::size_t size = 0;
  std::size_t i = 0;
  while (length - i > kLanes) {
    __m256i fewer = zero;
    for (std::size_t step = 0; step < kStepsPerSum && length - i > kLanes; ++step, i += kLanes) {
      const __m256i units = Load(src + i);
      const __m256i next = Load(src + i + 1);
      const __m256i ascii = _mm256_cmpeq_epi16(_mm256_and_si256(units, nonAscii), zero);
      const __m256i below800 = _mm256_cmpeq_epi16(_mm256_and_si256(units, atLeast800), zero);
      const __m256i leads = _mm256_cmpeq_epi16(_mm256_and_si256(units, surrogateBits), lead);
      const __m256i trails = _mm256_cmpeq_epi16(_mm256_and_si256(next, surrogateBits), trail);
      const __m256i pair = _mm256_and_si256(leads, trails);
      fewer = _mm256_add_epi16(fewer, _mm256_add_epi16(_mm256_add_epi16(ascii, below800),
                                                       _mm256_add_epi16(pair, pair)));
      size += 3 * kLanes;
    }
    const __m256i wide = _mm256_madd_epi16(fewer, _mm256_set1_epi16(1));
    __m128i sums = _mm_add_epi32(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    size -= static_cast<std::size_t>(-_mm_cvtsi128_si32(sums));
  }
  return size + portable::Utf8Size(src + i, length - i);
}

KernelTable MakeTable() {
  KernelTable table = *Sse2Table();
  table.name = "avx2";
  table.widenAscii = WidenAscii;
  table.decodeBlocks = DecodeBlocks;
  // Below this the byte loops finish before the blocks' setup pays off.
  table.blockMinimum = 128;
  table.narrowAscii = NarrowAscii;
  table.encodeBlocks = EncodeBlocks;
  table.utf8Size = Utf8Size;
  return table;
}

}  // namespace

}  // namespace avx2

const KernelTable* Avx2Table() {
  static const KernelTable kTable = avx2::MakeTable();
  return &kTable;
}

}  // namespace kernels
}  // namespace velto

#else

namespace velto {
namespace kernels {
const KernelTable* Avx2Table() { return nullptr; }
}  // namespace kernels
}  // namespace velto

#endif

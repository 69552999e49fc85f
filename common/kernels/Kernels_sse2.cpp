// The SSE2 kernels: x86-64's baseline, so every x86-64 CPU runs them.
// SSE2 compares signed lanes only; where an unsigned order is needed, values
// and bounds are flipped by the top bit.
#include "Portable.h"

#if defined(__SSE2__) && !defined(VELTO_PORTABLE_ONLY)
#include <emmintrin.h>

#include "generic/Compare.h"
#include "generic/Hash.h"
#include "generic/Search.h"
#include "ops/Proto16.h"

namespace velto {
namespace kernels {
namespace sse2 {

namespace {

// ---- UTF-8 and UTF-16 ----

// The 16 bytes at `src` as 16 units; returns how many of the leading bytes
// are ASCII.
std::size_t WidenBlock(const uint8_t* src, Unit* dst) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(bytes, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(bytes, zero));
  const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(bytes));
  return mask == 0 ? 16 : LowestBit(mask);
}

// The 16 units at `src` as 16 bytes (scratch where a unit is no ASCII);
// returns how many of the leading units are ASCII.
std::size_t NarrowBlock(const Unit* src, char* dst) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(a, b));
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  const __m128i asciiA = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
  const __m128i asciiB = _mm_cmpeq_epi16(_mm_and_si128(b, high), zero);
  const unsigned ascii =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(asciiA, asciiB)));
  return ascii == 0xFFFF ? 16 : LowestBit(~ascii);
}

std::size_t WidenAscii(const uint8_t* src, std::size_t count, Unit* dst) {
  std::size_t k = 0;
  for (; count - k >= 16; k += 16) {
    const std::size_t ascii = WidenBlock(src + k, dst + k);
    if (ascii != 16) return k + ascii;
  }
  return k + portable::WidenAscii(src + k, count - k, dst + k);
}

std::size_t NarrowAscii(const Unit* src, std::size_t count, char* dst) {
  std::size_t k = 0;
  for (; count - k >= 16; k += 16) {
    const std::size_t ascii = NarrowBlock(src + k, dst + k);
    if (ascii != 16) return k + ascii;
  }
  return k + portable::NarrowAscii(src + k, count - k, dst + k);
}

// The portable count eight units at a time. Each lane adds 3 bytes less one
// for an ASCII unit, one for a unit below U+0800 and two for a lead
// surrogate whose next unit is a trail one; the lanes count those
// subtractions (0 to 2 per step) in 16 bits, summed before they can wrap.
std::size_t Utf8Size(const Unit* src, std::size_t length) {
  constexpr std::size_t kLanes = 8;
  constexpr std::size_t kStepsPerSum = 16000;  // 2 * 16000 < 32768
  const __m128i zero = _mm_setzero_si128();
  const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i atLeast800 = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogateBits = _mm_set1_epi16(static_cast<short>(0xFC00));
  const __m128i lead = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i trail = _mm_set1_epi16(static_cast<short>(0xDC00));
  const __m128i ones = _mm_set1_epi16(1);
  std::size_t size = 0;
  std::size_t i = 0;
  // A step reads one unit past its eight, for the pair test.
  while (length - i > kLanes) {
    __m128i fewer = zero;  // negative counts: each mask lane is -1
    for (std::size_t step = 0; step < kStepsPerSum && length - i > kLanes; ++step, i += kLanes) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 1));
      const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), zero);
      const __m128i below800 = _mm_cmpeq_epi16(_mm_and_si128(units, atLeast800), zero);
      const __m128i leads = _mm_cmpeq_epi16(_mm_and_si128(units, surrogateBits), lead);
      const __m128i trails = _mm_cmpeq_epi16(_mm_and_si128(next, surrogateBits), trail);
      const __m128i pair = _mm_and_si128(leads, trails);
      fewer = _mm_add_epi16(fewer, _mm_add_epi16(_mm_add_epi16(ascii, below800),
                                                 _mm_add_epi16(pair, pair)));
      size += 3 * kLanes;
    }
    // Lanes to 32 bits and across: the sum of the (negative) counts.
    __m128i sums = _mm_madd_epi16(fewer, ones);
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    size -= static_cast<std::size_t>(-_mm_cvtsi128_si32(sums));
  }
  return size + portable::Utf8Size(src + i, length - i);
}

// Eight units from U+0800 up, none a surrogate, as 24 bytes; false (and
// nothing written) when the block holds another unit. Each unit's three
// bytes are built in a 32-bit lane, two lanes are joined into six bytes of
// a 64-bit lane, and the four 64-bit lanes are stored 6 bytes apart: the
// stores reach 26 bytes past `dst`, the last two overwritten later.
constexpr std::size_t kThreeByteBlock = 8;
constexpr std::size_t kThreeByteBlockReach = 3 * kThreeByteBlock + 2;

bool EncodeThreeByteBlock(const Unit* src, char* dst) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i top = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
  const __m128i other =
      _mm_or_si128(_mm_cmpeq_epi16(top, _mm_setzero_si128()),
                   _mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800))));
  if (_mm_movemask_epi8(other) != 0) return false;
  const __m128i zero = _mm_setzero_si128();
  const __m128i halves[2] = {_mm_unpacklo_epi16(units, zero), _mm_unpackhi_epi16(units, zero)};
  for (int h = 0; h < 2; ++h) {
    const __m128i u = halves[h];
    const __m128i bytes = _mm_or_si128(
        _mm_or_si128(_mm_srli_epi32(u, 12),
                     _mm_and_si128(_mm_slli_epi32(u, 2), _mm_set1_epi32(0x3F00))),
        _mm_or_si128(_mm_and_si128(_mm_slli_epi32(u, 16), _mm_set1_epi32(0x3F0000)),
                     _mm_set1_epi32(0x8080E0)));
    // Per 64-bit lane: the low unit's three bytes, then the high one's.
    const __m128i joined = _mm_or_si128(
        _mm_and_si128(bytes, _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF)),
        _mm_and_si128(_mm_srli_epi64(bytes, 8),
                      _mm_set_epi32(0xFFFF, static_cast<int>(0xFF000000u), 0xFFFF,
                                    static_cast<int>(0xFF000000u))));
    char* out = dst + 12 * h;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), joined);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 6), _mm_unpackhi_epi64(joined, joined));
  }
  return true;
}

std::size_t EncodeThreeByteRun(const Unit* src, std::size_t count, char* dst, std::size_t room) {
  std::size_t in = 0;
  while (count - in >= kThreeByteBlock && room - 3 * in >= kThreeByteBlockReach &&
         EncodeThreeByteBlock(src + in, dst + 3 * in)) {
    in += kThreeByteBlock;
  }
  return in;
}

// As the portable count, 64 bytes a step; a step of ASCII only is one test.
// Signed compares: 10xxxxxx are the bytes below -64 (0xC0), the four-byte
// leads those from -16 (0xF0) to -1.
std::size_t Utf16SizeOfUtf8(const uint8_t* src, std::size_t count) {
  constexpr std::size_t kStep = 64;
  // A step adds at most 8 to a lane (four vectors, a four-byte lead counting
  // twice), so 31 steps stay within its 8 bits.
  constexpr std::size_t kStepsPerSum = 31;
  const __m128i zero = _mm_setzero_si128();
  const __m128i lastContinuation = _mm_set1_epi8(-65);
  const __m128i beforeFourByteLeads = _mm_set1_epi8(-17);
  std::size_t units = 0;
  std::size_t i = 0;
  while (count - i >= kStep) {
    __m128i counts = zero;
    for (std::size_t step = 0; step < kStepsPerSum && count - i >= kStep; ++step, i += kStep) {
      __m128i v[4];
      for (int k = 0; k < 4; ++k) {
        v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16 * k));
      }
      const __m128i any = _mm_or_si128(_mm_or_si128(v[0], v[1]), _mm_or_si128(v[2], v[3]));
      if (_mm_movemask_epi8(any) == 0) {
        units += kStep;
        continue;
      }
      for (int k = 0; k < 4; ++k) {
        const __m128i starts = _mm_cmpgt_epi8(v[k], lastContinuation);
        const __m128i fourByteLeads =
            _mm_and_si128(_mm_cmpgt_epi8(v[k], beforeFourByteLeads), _mm_cmplt_epi8(v[k], zero));
        counts = _mm_sub_epi8(_mm_sub_epi8(counts, starts), fourByteLeads);
      }
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    units += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
  return units + portable::Utf16SizeOfUtf8(src + i, count - i);
}

using Ops = Sse2Ops;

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

}  // namespace sse2

const KernelTable* Sse2Table() {
  static constexpr KernelTable kTable = {
      "sse2",
      sse2::WidenAscii,
      nullptr,  // its lane compaction needs SSSE3's byte shuffle
      0,
      sse2::NarrowAscii,
      nullptr,
      sse2::Utf8Size,
      sse2::EncodeThreeByteRun,
      sse2::Utf16SizeOfUtf8,
      sse2::FirstDifference,
      sse2::AsciiFoldEqual,
      sse2::HashCodePoints,
      sse2::FindUnits,
      sse2::FindLastUnits,
      sse2::CountUnits,
  };
  return &kTable;
}

}  // namespace kernels
}  // namespace velto

#else

namespace velto {
namespace kernels {
const KernelTable* Sse2Table() { return nullptr; }
}  // namespace kernels
}  // namespace velto

#endif

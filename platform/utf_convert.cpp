// UTF-8 <-> UTF-16 by hand rather than through ICU's converters: the
// benchmark's FromUTF8 and ToUTF8 rows measure these faster on every kind of
// text, and the tests and fuzzers hold their output to ICU's, substitution
// included, on both the vector and the plain C++ paths.
#include "utf_convert.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(VELTO_PORTABLE_ONLY)
#include <emmintrin.h>
#define VELTO_UTF_SSE2 1
#endif

namespace velto {
namespace platform {

namespace {

constexpr char16 kReplacementUnit = 0xFFFD;
constexpr uint64_t kHighBitsOfEachByte = 0x8080808080808080ull;

// Little-endian loads through memcpy: no alignment or aliasing assumptions,
// and one plain load where the machine allows it.
uint64_t Load64(const uint8_t* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof(value));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  value = __builtin_bswap64(value);
#endif
  return value;
}

uint32_t Load32(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof(value));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  value = __builtin_bswap32(value);
#endif
  return value;
}

// Index of the lowest set bit of a non-zero value.
unsigned LowestBit(uint64_t value) {
#if defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctzll(value));
#else
  unsigned n = 0;
  while ((value & 1) == 0) {
    value >>= 1;
    ++n;
  }
  return n;
#endif
}

// ---- UTF-8 to UTF-16 ----------------------------------------------------
//
// Each well-formed character is decoded by a loop for runs of its own length
// (ASCII a block at a time); anything else is one maximal ill-formed
// subsequence, replaced by one U+FFFD as Unicode recommends (and ICU does).

// Block steps for ASCII: Widen stores kBlock units for the kBlock bytes at
// `src` and returns how many of the leading bytes are ASCII; the units past
// that count are scratch, overwritten by the caller's next writes.
// The number of bytes in each of a word's eight lanes whose top bit is set.
unsigned LanesWithTopBit(uint64_t topBits) {
  return static_cast<unsigned>(((topBits >> 7) * 0x0101010101010101ull) >> 56);
}

// Estimate(src, length) is the number of units that `length` well-formed
// bytes decode to: one per byte that begins a character (not 10xxxxxx), one
// more per four-byte lead (11110xxx and up, the second unit of a pair).
// Ill-formed text may decode to more or fewer; the decoder then trims.
struct PortableBytes {
  static std::size_t Estimate(const uint8_t* src, std::size_t length) {
    std::size_t units = 0;
    std::size_t i = 0;
    for (; length - i >= 8; i += 8) {
      const uint64_t word = Load64(src + i);
      if ((word & kHighBitsOfEachByte) == 0) {
        units += 8;
        continue;
      }
      const uint64_t continuation = word & ~(word << 1) & kHighBitsOfEachByte;
      const uint64_t fourByteLead =
          word & (word << 1) & (word << 2) & (word << 3) & kHighBitsOfEachByte;
      units += 8 - LanesWithTopBit(continuation) + LanesWithTopBit(fourByteLead);
    }
    for (; i < length; ++i) {
      units += (src[i] & 0xC0u) != 0x80u ? 1 : 0;
      units += src[i] >= 0xF0u ? 1 : 0;
    }
    return units;
  }

  static constexpr std::size_t kBlock = 8;
  static std::size_t Widen(const uint8_t* src, char16* dst) {
    const uint64_t block = Load64(src);
    for (std::size_t k = 0; k < kBlock; ++k) dst[k] = src[k];
    const uint64_t high = block & kHighBitsOfEachByte;
    return high == 0 ? kBlock : LowestBit(high) / 8;
  }
};

#if VELTO_UTF_SSE2
struct Sse2Bytes {
  // As PortableBytes::Estimate, 64 bytes a step; a step of ASCII only is
  // one test. Signed compares: 10xxxxxx are the bytes below -64 (0xC0), the
  // four-byte leads those from -16 (0xF0) to -1.
  static std::size_t Estimate(const uint8_t* src, std::size_t length) {
    constexpr std::size_t kStep = 64;
    // A step adds at most 8 to a lane (four vectors, a four-byte lead
    // counting twice), so 31 steps stay within its 8 bits.
    constexpr std::size_t kStepsPerSum = 31;
    const __m128i zero = _mm_setzero_si128();
    const __m128i lastContinuation = _mm_set1_epi8(-65);
    const __m128i beforeFourByteLeads = _mm_set1_epi8(-17);
    std::size_t units = 0;
    std::size_t i = 0;
    while (length - i >= kStep) {
      __m128i counts = zero;
      for (std::size_t step = 0; step < kStepsPerSum && length - i >= kStep; ++step, i += kStep) {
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
    return units + PortableBytes::Estimate(src + i, length - i);
  }

  static constexpr std::size_t kBlock = 16;
  static std::size_t Widen(const uint8_t* src, char16* dst) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(bytes, zero));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    return mask == 0 ? kBlock : LowestBit(mask);
  }
};
#endif

bool IsTwoByteLead(unsigned byte) { return byte - 0xC2u < 0x1Eu; }
bool IsThreeByteLead(unsigned byte) { return (byte & 0xF0u) == 0xE0u; }
bool IsFourByteLead(unsigned byte) { return byte - 0xF0u < 0x05u; }

// The decoder's position: bytes read from the input, units written.
struct DecodeState {
  std::size_t in;
  std::size_t out;
};

// Each run loop decodes well-formed characters of its length that begin
// before `stop`, and stops at the first other byte; it returns whether it
// took any. `length` bounds the reads, so a character may end past `stop`.

bool TwoByteRun(const uint8_t* src, std::size_t length, std::size_t stop, char16* dst,
                DecodeState* state) {
  std::size_t in = state->in;
  std::size_t out = state->out;
  while (in < stop && length - in >= 2) {
    const unsigned lead = src[in];
    const unsigned trail = src[in + 1];
    // C2..DF and one trail byte; C0 and C1 only start overlong forms.
    if (!IsTwoByteLead(lead) || (trail & 0xC0u) != 0x80u) break;
    dst[out++] = static_cast<char16>(((lead & 0x1Fu) << 6) | (trail & 0x3Fu));
    in += 2;
  }
  const bool took = in != state->in;
  state->in = in;
  state->out = out;
  return took;
}

// Whether a three-byte pattern's value is a character of that length: at
// least U+0800 (no overlong form) and no surrogate.
bool IsThreeByteValue(uint32_t value) { return value >= 0x800 && (value & 0xF800) != 0xD800; }

bool ThreeByteRun(const uint8_t* src, std::size_t length, std::size_t stop, char16* dst,
                  DecodeState* state) {
  std::size_t in = state->in;
  std::size_t out = state->out;
  // Two characters from one 8-byte load, with one branch for both; both
  // begin before `stop`, though a step may end beyond it.
  while (in + 3 < stop && length - in >= 8) {
    const uint64_t w = Load64(src + in);
    if ((w & 0xC0C0F0C0C0F0ull) != 0x8080E08080E0ull) break;
    const auto first = static_cast<uint32_t>(((w & 0x0F) << 12) | ((w >> 2) & 0xFC0) |
                                             ((w >> 16) & 0x3F));
    const auto second = static_cast<uint32_t>(((w >> 12) & 0xF000) | ((w >> 26) & 0xFC0) |
                                              ((w >> 40) & 0x3F));
    if ((static_cast<unsigned>(IsThreeByteValue(first)) & IsThreeByteValue(second)) == 0) break;
    dst[out] = static_cast<char16>(first);
    dst[out + 1] = static_cast<char16>(second);
    in += 6;
    out += 2;
  }
  while (in < stop && length - in >= 3) {
    const unsigned lead = src[in];
    const unsigned second = src[in + 1];
    const unsigned third = src[in + 2];
    if (!IsThreeByteLead(lead) || ((second & 0xC0u) | ((third & 0xC0u) >> 2)) != 0xA0u) break;
    const uint32_t value = ((lead & 0x0Fu) << 12) | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
    if (!IsThreeByteValue(value)) break;
    dst[out++] = static_cast<char16>(value);
    in += 3;
  }
  const bool took = in != state->in;
  state->in = in;
  state->out = out;
  return took;
}

bool FourByteRun(const uint8_t* src, std::size_t length, std::size_t stop, char16* dst,
                 DecodeState* state) {
  std::size_t in = state->in;
  std::size_t out = state->out;
  while (in < stop && length - in >= 4) {
    const uint32_t w = Load32(src + in);
    if ((w & 0xC0C0C0F8u) != 0x808080F0u) break;
    const uint32_t value = ((w & 0x07u) << 18) | ((w & 0x3F00u) << 4) | ((w >> 10) & 0xFC0u) |
                           ((w >> 24) & 0x3Fu);
    // F0 80..8F is overlong, F4 90.. and F5..F7 beyond U+10FFFF.
    if (value - 0x10000u >= 0x100000u) break;
    dst[out] = static_cast<char16>(0xD7C0u + (value >> 10));
    dst[out + 1] = static_cast<char16>(0xDC00u | (value & 0x3FFu));
    in += 4;
    out += 2;
  }
  const bool took = in != state->in;
  state->in = in;
  state->out = out;
  return took;
}

// Length of the maximal subpart at src[0], a sequence that is not a
// well-formed character: the lead byte and the trail bytes that still fit a
// well-formed sequence, or the lone byte when it can start none.
std::size_t IllFormedLength(const uint8_t* src, std::size_t available) {
  const unsigned lead = src[0];
  std::size_t trail = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (IsTwoByteLead(lead)) {
    trail = 1;
  } else if (IsThreeByteLead(lead)) {
    trail = 2;
    if (lead == 0xE0) low = 0xA0;   // below it: overlong
    if (lead == 0xED) high = 0x9F;  // above it: surrogates
  } else if (IsFourByteLead(lead)) {
    trail = 3;
    if (lead == 0xF0) low = 0x90;   // below it: overlong
    if (lead == 0xF4) high = 0x8F;  // above it: beyond U+10FFFF
  } else {
    return 1;
  }
  std::size_t n = 1;
  while (n <= trail && n < available && src[n] >= low && src[n] <= high) {
    ++n;
    low = 0x80;
    high = 0xBF;
  }
  return n;
}

// Decodes the characters of src[0, length) that begin in [state->in, stop)
// into dst, which has room for (stop - state->in) + 1 units past
// state->out: no character takes more units than bytes, except a four-byte
// one ending past `stop`, by one. Returns false when anything was replaced.
template <typename Bytes>
bool DecodeSpan(const uint8_t* src, std::size_t length, std::size_t stop, char16* dst,
                DecodeState* state) {
  bool wellFormed = true;
  while (state->in < stop) {
    if (stop - state->in >= Bytes::kBlock) {
      const std::size_t ascii = Bytes::Widen(src + state->in, dst + state->out);
      state->in += ascii;
      state->out += ascii;
      if (ascii == Bytes::kBlock) continue;
    } else if (src[state->in] < 0x80) {
      dst[state->out++] = src[state->in++];
      continue;
    }
    const unsigned lead = src[state->in];
    if (lead < 0xE0) {
      if (TwoByteRun(src, length, stop, dst, state)) continue;
    } else if (lead < 0xF0) {
      if (ThreeByteRun(src, length, stop, dst, state)) continue;
    } else {
      if (FourByteRun(src, length, stop, dst, state)) continue;
    }
    wellFormed = false;
    state->in += IllFormedLength(src + state->in, length - state->in);
    dst[state->out++] = kReplacementUnit;
  }
  return wellFormed;
}

// Units per piece decoded on the stack before it is appended.
constexpr std::size_t kPieceUnits = 4096;

// Spare units beyond which a decoded string gives its storage back.
constexpr std::size_t kTrimmedSlack = 16;

template <typename Bytes>
bool Utf8ToUtf16With(const char* bytes, std::size_t length, string16* output) {
  const auto* src = reinterpret_cast<const uint8_t*>(bytes);
  output->clear();
  // Measured first, so that the value holds what it needs and no more (the
  // bound of one unit per byte triples the storage of CJK text, and on
  // 32-bit machines alone exceeds the string's maximum size for 512 MiB of
  // it). Appending pieces decoded on the stack fills the string without
  // first filling it with zeros.
  output->reserve(Bytes::Estimate(src, length));
  char16 piece[kPieceUnits + 1];
  bool wellFormed = true;
  DecodeState state{0, 0};
  while (state.in < length) {
    const std::size_t stop = length - state.in > kPieceUnits ? state.in + kPieceUnits : length;
    state.out = 0;
    wellFormed = DecodeSpan<Bytes>(src, length, stop, piece, &state) && wellFormed;
    output->append(piece, state.out);
  }
  // Only ill-formed text strays from the estimate.
  if (output->capacity() - output->size() > kTrimmedSlack) output->shrink_to_fit();
  return wellFormed;
}

// ---- UTF-16 to UTF-8 ----------------------------------------------------
//
// An unpaired surrogate becomes U+FFFD (EF BF BD), as ICU substitutes it.

bool IsLeadSurrogate(unsigned unit) { return (unit & 0xFC00u) == 0xD800u; }
bool IsTrailSurrogate(unsigned unit) { return (unit & 0xFC00u) == 0xDC00u; }
bool IsSurrogate(unsigned unit) { return (unit & 0xF800u) == 0xD800u; }

// Exact size of the UTF-8 form: 1, 2 or 3 bytes per unit, and a lead
// surrogate directly followed by a trail one is a pair of 4 bytes, not 3 + 3.
// (A unit can be in one such adjacent pair at most.)
std::size_t Utf8SizePortable(const char16* src, std::size_t length) {
  if (length == 0) return 0;
  std::size_t size = 0;
  for (std::size_t i = 0; i + 1 < length; ++i) {
    const unsigned unit = src[i];
    size += 1u + (unit >= 0x80u) + (unit >= 0x800u) -
            2u * (static_cast<unsigned>(IsLeadSurrogate(unit)) & IsTrailSurrogate(src[i + 1]));
  }
  const unsigned last = src[length - 1];
  return size + 1u + (last >= 0x80u) + (last >= 0x800u);
}

// Block steps for ASCII: Narrow stores kBlock bytes for the kBlock units at
// `src` and returns how many leading units are ASCII; bytes past that count
// are scratch.
struct PortableUnits {
  static constexpr std::size_t kBlock = 8;
  static std::size_t Narrow(const char16* src, char* dst) {
    unsigned any = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      any |= src[k];
      dst[k] = static_cast<char>(src[k]);
    }
    if ((any & 0xFF80u) == 0) return kBlock;
    std::size_t n = 0;
    while (src[n] < 0x80) ++n;
    return n;
  }
  static std::size_t Utf8Size(const char16* src, std::size_t length) {
    return Utf8SizePortable(src, length);
  }
  // No block step for three-byte characters: the loop of two per store does
  // them.
  static constexpr std::size_t kThreeByteBlock = 0;
  static bool EncodeThreeByteBlock(const char16*, char*) { return false; }
};

#if VELTO_UTF_SSE2
// Utf8SizePortable eight units at a time. Each lane adds 3 bytes less one
// for an ASCII unit, one for a unit below U+0800 and two for a lead
// surrogate whose next unit is a trail one; the lanes count those
// subtractions (0 to 2 per step) in 16 bits, summed before they can wrap.
std::size_t Utf8SizeSse2(const char16* src, std::size_t length) {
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
  return size + Utf8SizePortable(src + i, length - i);
}

struct Sse2Units {
  static constexpr std::size_t kBlock = 16;
  static std::size_t Narrow(const char16* src, char* dst) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(a, b));
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i asciiA = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
    const __m128i asciiB = _mm_cmpeq_epi16(_mm_and_si128(b, high), zero);
    const unsigned ascii =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(asciiA, asciiB)));
    return ascii == 0xFFFF ? kBlock : LowestBit(~ascii);
  }
  static std::size_t Utf8Size(const char16* src, std::size_t length) {
    return Utf8SizeSse2(src, length);
  }

  // Eight units from U+0800 up, none a surrogate, as 24 bytes; false (and
  // nothing written) when the block holds another unit. Each unit's three
  // bytes are built in a 32-bit lane, two lanes are joined into six bytes of
  // a 64-bit lane, and the four 64-bit lanes are stored 6 bytes apart: the
  // stores reach 26 bytes past `dst`, the last two overwritten later.
  static constexpr std::size_t kThreeByteBlock = 8;
  static bool EncodeThreeByteBlock(const char16* src, char* dst) {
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
};
#endif

bool IsThreeByteUnit(unsigned unit) { return unit >= 0x800u && !IsSurrogate(unit); }

// The six bytes of two units from U+0800 up (no surrogates), first byte
// lowest: each unit's bits are moved into place for both at once, the
// first unit at bit 0 and the second at bit 24.
uint64_t SixBytes(unsigned first, unsigned second) {
  const uint64_t both = first | (static_cast<uint64_t>(second) << 24);
  return ((both >> 12) & 0x00000F00000Full) | ((both << 2) & 0x003F00003F00ull) |
         ((both << 16) & 0x3F00003F0000ull) | 0x8080E08080E0ull;
}

// Stores `value` lowest byte first, whatever the machine's byte order.
void Store64(char* p, uint64_t value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  value = __builtin_bswap64(value);
#endif
  std::memcpy(p, &value, sizeof(value));
}

// Encodes src[0, length) into dst, whose `size` bytes are exactly the room
// the UTF-8 form takes (Utf8Size).
template <typename Units>
void EncodeUnits(const char16* src, std::size_t length, char* dst, std::size_t size) {
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < length) {
    // Every unit takes at least one byte, so a block's scratch bytes still
    // fall inside the output.
    if (length - in >= Units::kBlock) {
      const std::size_t ascii = Units::Narrow(src + in, dst + out);
      in += ascii;
      out += ascii;
      if (ascii == Units::kBlock) continue;
    } else if (src[in] < 0x80) {
      dst[out++] = static_cast<char>(src[in++]);
      continue;
    }
    unsigned unit = src[in];
    if (unit < 0x800) {
      do {
        dst[out] = static_cast<char>(0xC0u | (unit >> 6));
        dst[out + 1] = static_cast<char>(0x80u | (unit & 0x3Fu));
        out += 2;
        if (++in == length) break;
        unit = src[in];
      } while (unit - 0x80u < 0x780u);
    } else if (!IsSurrogate(unit)) {
      while (Units::kThreeByteBlock != 0 && length - in >= Units::kThreeByteBlock &&
             size - out >= 3 * Units::kThreeByteBlock + 2 &&
             Units::EncodeThreeByteBlock(src + in, dst + out)) {
        in += Units::kThreeByteBlock;
        out += 3 * Units::kThreeByteBlock;
      }
      if (in == length || !IsThreeByteUnit(src[in])) continue;
      // Two characters in one 8-byte store while 8 bytes of room remain;
      // the next writes overwrite its last two bytes.
      while (length - in >= 2 && size - out >= 8 && IsThreeByteUnit(src[in + 1])) {
        Store64(dst + out, SixBytes(src[in], src[in + 1]));
        out += 6;
        in += 2;
        if (in == length || !IsThreeByteUnit(src[in])) break;
      }
      if (in == length || !IsThreeByteUnit(src[in])) continue;
      unit = src[in];
      do {
        dst[out] = static_cast<char>(0xE0u | (unit >> 12));
        dst[out + 1] = static_cast<char>(0x80u | ((unit >> 6) & 0x3Fu));
        dst[out + 2] = static_cast<char>(0x80u | (unit & 0x3Fu));
        out += 3;
        if (++in == length) break;
        unit = src[in];
      } while (unit >= 0x800u && !IsSurrogate(unit));
    } else {
      while (length - in >= 2 && IsLeadSurrogate(src[in]) && IsTrailSurrogate(src[in + 1])) {
        const uint32_t value = (static_cast<uint32_t>(src[in]) << 10) + src[in + 1] -
                               ((0xD800u << 10) + 0xDC00u - 0x10000u);
        dst[out] = static_cast<char>(0xF0u | (value >> 18));
        dst[out + 1] = static_cast<char>(0x80u | ((value >> 12) & 0x3Fu));
        dst[out + 2] = static_cast<char>(0x80u | ((value >> 6) & 0x3Fu));
        dst[out + 3] = static_cast<char>(0x80u | (value & 0x3Fu));
        out += 4;
        in += 2;
      }
      // Unpaired surrogates, as many as stand together: a run of them must
      // not go back to the block step for every unit.
      while (in < length && IsSurrogate(src[in]) &&
             !(length - in >= 2 && IsLeadSurrogate(src[in]) && IsTrailSurrogate(src[in + 1]))) {
        dst[out] = '\xEF';
        dst[out + 1] = '\xBF';
        dst[out + 2] = '\xBD';
        out += 3;
        ++in;
      }
    }
  }
}

template <typename Units>
std::string Utf16ToUtf8With(const string16& utf16) {
  const char16* src = utf16.data();
  const std::size_t length = utf16.size();
  std::string output(Units::Utf8Size(src, length), '\0');
  if (length != 0) EncodeUnits<Units>(src, length, &output[0], output.size());
  return output;
}

}  // namespace

bool UTF8ToUTF16Portable(const char* src, std::size_t length, string16* output) {
  return Utf8ToUtf16With<PortableBytes>(src, length, output);
}

std::string UTF16ToUTF8Portable(const string16& utf16) {
  return Utf16ToUtf8With<PortableUnits>(utf16);
}

std::size_t UTF16LengthOfUTF8Portable(const char* src, std::size_t length) {
  return PortableBytes::Estimate(reinterpret_cast<const uint8_t*>(src), length);
}

#if VELTO_UTF_SSE2
bool UTF8ToUTF16(const char* src, std::size_t length, string16* output) {
  return Utf8ToUtf16With<Sse2Bytes>(src, length, output);
}

std::string UTF16ToUTF8(const string16& utf16) { return Utf16ToUtf8With<Sse2Units>(utf16); }

std::size_t UTF16LengthOfUTF8(const char* src, std::size_t length) {
  return Sse2Bytes::Estimate(reinterpret_cast<const uint8_t*>(src), length);
}
#else
bool UTF8ToUTF16(const char* src, std::size_t length, string16* output) {
  return UTF8ToUTF16Portable(src, length, output);
}

std::string UTF16ToUTF8(const string16& utf16) { return UTF16ToUTF8Portable(utf16); }

std::size_t UTF16LengthOfUTF8(const char* src, std::size_t length) {
  return UTF16LengthOfUTF8Portable(src, length);
}
#endif

}  // namespace platform
}  // namespace velto

// UTF-16 to UTF-8, written once for every level: a template over the level's
// ops (ops/*.h), as generic/Utf8ToUtf16.h. Internal: not installed, and may
// change at any time.
//
// On levels with a byte shuffle: ASCII a vector at a time, and for mixed
// text a loop that stays in its blocks (a vector of ASCII and two-byte
// units, 8 units of up to three bytes, 8 with surrogate pairs), the last
// units as the last vector again where that is ASCII, else one by one;
// elsewhere one loop of runs of units of one encoded length. An unpaired
// surrogate becomes U+FFFD (EF BF BD), as ICU substitutes it.
#ifndef VELTO_COMMON_KERNELS_GENERIC_UTF16_TO_UTF8_H_
#define VELTO_COMMON_KERNELS_GENERIC_UTF16_TO_UTF8_H_

#include "common/kernels/generic/Shared.h"

namespace velto {
namespace kernels {
namespace generic {

constexpr std::size_t kEncodeBlock = 8;
// Bytes a block step may store at: 12 of the first half's 16-byte store
// kept, then the second's 16.
constexpr std::size_t kEncodeReach = 28;

// Encodes the 8 units at `src` when none is a surrogate and answers the
// bytes written (at most 24, stores reaching kEncodeReach bytes), or 0.
// Each unit's one to three bytes are built in a 32-bit lane, and each half
// of four lanes is packed by the shuffle its four lengths choose.
//
// With kPairs, surrogate pairs too (the emoji between words): the four
// bytes of a pair split two and two between its halves' lanes. It then
// answers 0 for an unpaired half, and leaves a high half in the last lane,
// whose low half lies beyond, to the next block: *taken says 7 or 8.
template <class Ops, bool kPairs = false>
std::size_t EncodeBlock(const Unit* src, char* dst, std::size_t* taken = nullptr) {
  using Words = typename Ops::Words;
  const Words u = Ops::LoadWords(src);
  if constexpr (!kPairs) {
    if (Ops::Any(Ops::Eq(Ops::And(u, Ops::SplatWords(0xF800)), Ops::SplatWords(0xD800)))) return 0;
  }
  const Words atLeast80 = Ops::Greater(u, Ops::SplatWords(0x7F));
  const Words atLeast800 = Ops::Greater(u, Ops::SplatWords(0x7FF));
  const Words low6 = Ops::SplatWords(0x3F);
  Words first = Ops::Select(
      atLeast800, Ops::Or(Ops::template ShiftRight<12>(u), Ops::SplatWords(0xE0)),
      Ops::Select(atLeast80, Ops::Or(Ops::template ShiftRight<6>(u), Ops::SplatWords(0xC0)), u));
  Words second = Ops::Or(Ops::And(Ops::Select(atLeast800, Ops::template ShiftRight<6>(u), u), low6),
                         Ops::SplatWords(0x80));
  uint32_t surrogates = 0;
  std::size_t units = kEncodeBlock;
  if constexpr (kPairs) {
    const Words halfBits = Ops::And(u, Ops::SplatWords(0xFC00));
    const Words high = Ops::Eq(halfBits, Ops::SplatWords(0xD800));
    const Words low = Ops::Eq(halfBits, Ops::SplatWords(0xDC00));
    const uint32_t halves = Ops::Bits(high, low);
    const uint32_t highs = halves & 0xFF;
    const uint32_t lows = halves >> 8;
    if (((highs << 1) & 0xFF) != lows) return 0;
    if ((highs & 0x80) != 0) units = kEncodeBlock - 1;
    surrogates = highs | lows;
    // A high half's lane: F0 | v >> 18 and 80 | (v >> 12) & 3F, for
    // v - 0x10000 = (h - D800) << 10 | ...: both from h + 0x2840 (mod 2^16).
    const Words t = Ops::Add(u, Ops::SplatWords(0x2840));
    // A low half's lane: 80 | (v >> 6) & 3F, two bits of which come from the
    // high half before it, and 80 | v & 3F.
    const Words fromHigh =
        Ops::template ShiftLeft<4>(Ops::And(Ops::LanesUpOne(u), Ops::SplatWords(0x3)));
    const Words lowFirst =
        Ops::Or(Ops::Or(fromHigh, Ops::And(Ops::template ShiftRight<6>(u), Ops::SplatWords(0xF))),
                Ops::SplatWords(0x80));
    first = Ops::Select(high, Ops::Or(Ops::template ShiftRight<8>(t), Ops::SplatWords(0xF0)),
                        Ops::Select(low, lowFirst, first));
    second = Ops::Select(
        high, Ops::Or(Ops::And(Ops::template ShiftRight<2>(t), low6), Ops::SplatWords(0x80)),
        Ops::Select(low, Ops::Or(Ops::And(u, low6), Ops::SplatWords(0x80)), second));
  }
  const Words third = Ops::Or(Ops::And(u, low6), Ops::SplatWords(0x80));
  const Words firstTwo = Ops::Or(first, Ops::template ShiftLeft<8>(second));
  const uint32_t both = Ops::Bits(atLeast80, atLeast800);
  const uint32_t m80 = both & 0xFF;
  const uint32_t m800 = (both >> 8) & ~surrogates;  // a half's lane holds two bytes
  // Length codes 0, 1, 2 of four lanes, two bits each.
  const uint32_t codesLow = kSpread[m80 & 0xF] + kSpread[m800 & 0xF];
  const uint32_t codesHigh = kSpread[m80 >> 4] + kSpread[m800 >> 4];
  Ops::StoreBytes(dst,
                  Ops::Shuffle(Ops::ZipLow(firstTwo, third), kByteCompaction.shuffle[codesLow]));
  const std::size_t lowBytes = kByteCompaction.size[codesLow];
  Ops::StoreBytes(dst + lowBytes,
                  Ops::Shuffle(Ops::ZipHigh(firstTwo, third), kByteCompaction.shuffle[codesHigh]));
  if constexpr (kPairs) {
    *taken = units;
    // The high half left to the next block wrote its two bytes last.
    if (units != kEncodeBlock) return lowBytes + kByteCompaction.size[codesHigh] - 2;
  }
  return lowBytes + kByteCompaction.size[codesHigh];
}

template <class Ops>
bool IsThreeByteUnit(unsigned unit) {
  return unit >= 0x800u && !unicode::IsSurrogate(unit);
}

// The six bytes of two units from U+0800 up (no surrogates), first byte
// lowest: each unit's bits are moved into place for both at once, the
// first unit at bit 0 and the second at bit 24.
template <class Ops>
uint64_t SixBytes(unsigned first, unsigned second) {
  const uint64_t both = first | (static_cast<uint64_t>(second) << 24);
  return ((both >> 12) & 0x00000F00000Full) | ((both << 2) & 0x003F00003F00ull) |
         ((both << 16) & 0x3F00003F0000ull) | 0x8080E08080E0ull;
}

// Stores `value` lowest byte first, whatever the machine's byte order.
template <class Ops>
void Store64(char* at, uint64_t value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  value = __builtin_bswap64(value);
#endif
  std::memcpy(at, &value, sizeof(value));
}

// The loop of the levels without a byte shuffle, from `in` and `out` on; out
// of line, as the decoder's. Every unit takes at most 3 bytes, so with k
// units left at least 3k bytes of room remain: the steps check k against
// their reach.
template <class Ops>
__attribute__((noinline)) std::size_t EncodeFrom(const Unit* src, std::size_t count, char* dst,
                                                 std::size_t in, std::size_t out) {
  constexpr std::size_t kAsciiReach = Ops::kAsciiUnits;
  while (in < count) {
    unsigned unit = src[in];
    if (unit < 0x80) {
      if (count - in >= kAsciiReach) {
        for (;;) {
          const uint64_t nonAscii = Ops::NarrowAscii(src + in, dst + out);
          if (nonAscii != 0) {
            const std::size_t ascii = Ops::AsciiPrefix(nonAscii);
            in += ascii;
            out += ascii;
            break;
          }
          in += Ops::kAsciiUnits;
          out += Ops::kAsciiUnits;
          if (count - in < kAsciiReach) break;
        }
      } else {
        dst[out++] = static_cast<char>(unit);
        ++in;
      }
      continue;
    }
    if (unit < 0x800) {
      do {
        dst[out] = static_cast<char>(0xC0u | (unit >> 6));
        dst[out + 1] = static_cast<char>(0x80u | (unit & 0x3Fu));
        out += 2;
        if (++in == count) break;
        unit = src[in];
      } while (unit - 0x80u < 0x780u);
    } else if (!unicode::IsSurrogate(unit)) {
      // Two characters in one 8-byte store while three units remain (9
      // bytes of room); the next writes overwrite its last two bytes.
      while (count - in >= 3 && IsThreeByteUnit<Ops>(src[in + 1])) {
        Store64<Ops>(dst + out, SixBytes<Ops>(src[in], src[in + 1]));
        out += 6;
        in += 2;
        if (!IsThreeByteUnit<Ops>(src[in])) break;
      }
      if (!IsThreeByteUnit<Ops>(src[in])) continue;
      unit = src[in];
      do {
        dst[out] = static_cast<char>(0xE0u | (unit >> 12));
        dst[out + 1] = static_cast<char>(0x80u | ((unit >> 6) & 0x3Fu));
        dst[out + 2] = static_cast<char>(0x80u | (unit & 0x3Fu));
        out += 3;
        if (++in == count) break;
        unit = src[in];
      } while (IsThreeByteUnit<Ops>(unit) && count - in < 3);
    } else {
      while (count - in >= 2 && unicode::IsHighSurrogate(src[in]) &&
             unicode::IsLowSurrogate(src[in + 1])) {
        const uint32_t value = unicode::CombineSurrogates(src[in], src[in + 1]);
        dst[out] = static_cast<char>(0xF0u | (value >> 18));
        dst[out + 1] = static_cast<char>(0x80u | ((value >> 12) & 0x3Fu));
        dst[out + 2] = static_cast<char>(0x80u | ((value >> 6) & 0x3Fu));
        dst[out + 3] = static_cast<char>(0x80u | (value & 0x3Fu));
        out += 4;
        in += 2;
      }
      // Unpaired surrogates, as many as stand together.
      while (in < count && unicode::IsSurrogate(src[in]) &&
             !(count - in >= 2 && unicode::IsHighSurrogate(src[in]) &&
               unicode::IsLowSurrogate(src[in + 1]))) {
        dst[out] = '\xEF';
        dst[out + 1] = '\xBF';
        dst[out + 2] = '\xBD';
        out += 3;
        ++in;
      }
    }
  }
  return out;
}

// A vector of ASCII and two-byte units (none from U+0800 up): each lane's
// two bytes built in place, first byte low, and packed by the shuffle its
// lengths choose, without a branch per letter. Answers the bytes written.
template <class Ops>
std::size_t EncodeLatin(typename Ops::Wide u, char* dst) {
  using Wide = typename Ops::Wide;
  constexpr uint32_t kLanes = (1u << Ops::kWideUnits) - 1;
  const Wide ascii = Ops::WideAscii(u);
  const Wide pair = Ops::Or(Ops::Or(Ops::template ShiftRight<6>(u),
                                    Ops::template ShiftLeft<8>(Ops::And(u, Ops::WideSplat(0x3F)))),
                            Ops::WideSplat(0x80C0));
  return Ops::WideStorePairs(dst, Ops::Select(ascii, u, pair), ~Ops::WideBits(ascii) & kLanes);
}

// One character from src[in] on (a pair when a low half follows within
// `count`), advancing *in and *out.
template <class Ops>
void EncodeOne(const Unit* src, std::size_t count, char* dst, std::size_t* in, std::size_t* out) {
  const unsigned unit = src[*in];
  char* at = dst + *out;
  if (unit < 0x80) {
    at[0] = static_cast<char>(unit);
    *out += 1;
  } else if (unit < 0x800) {
    at[0] = static_cast<char>(0xC0u | (unit >> 6));
    at[1] = static_cast<char>(0x80u | (unit & 0x3Fu));
    *out += 2;
  } else if (!unicode::IsSurrogate(unit)) {
    at[0] = static_cast<char>(0xE0u | (unit >> 12));
    at[1] = static_cast<char>(0x80u | ((unit >> 6) & 0x3Fu));
    at[2] = static_cast<char>(0x80u | (unit & 0x3Fu));
    *out += 3;
  } else if (count - *in >= 2 && unicode::IsHighSurrogate(unit) &&
             unicode::IsLowSurrogate(src[*in + 1])) {
    const uint32_t value = unicode::CombineSurrogates(unit, src[*in + 1]);
    at[0] = static_cast<char>(0xF0u | (value >> 18));
    at[1] = static_cast<char>(0x80u | ((value >> 12) & 0x3Fu));
    at[2] = static_cast<char>(0x80u | ((value >> 6) & 0x3Fu));
    at[3] = static_cast<char>(0x80u | (value & 0x3Fu));
    *out += 4;
    *in += 1;
  } else {
    at[0] = '\xEF';
    at[1] = '\xBF';
    at[2] = '\xBD';
    *out += 3;
  }
  *in += 1;
}

// The units every block step may read, and 3 bytes of room for each covers
// every block's stores (the 8-unit block's reach of kEncodeReach included);
// the ASCII step runs where its own units remain.
template <class Ops>
constexpr std::size_t kEncodeStepUnits = Ops::kWideUnits > 10 ? Ops::kWideUnits : 10;

// The vector steps, while kEncodeStepUnits units remain from `in`.
template <class Ops>
void EncodeSteps(const Unit* src, std::size_t count, char* dst, std::size_t* inAt,
                 std::size_t* outAt) {
  constexpr std::size_t kReach = kEncodeStepUnits<Ops>;
  std::size_t in = *inAt;
  std::size_t out = *outAt;
  while (count - in >= kReach) {
    if (count - in >= Ops::kAsciiUnits) {
      const uint64_t nonAscii = Ops::NarrowAscii(src + in, dst + out);
      if (nonAscii == 0) {
        in += Ops::kAsciiUnits;
        out += Ops::kAsciiUnits;
        continue;
      }
      const std::size_t ascii = Ops::AsciiPrefix(nonAscii);
      in += ascii;
      out += ascii;
    }
    // Mixed text: the blocks, until one is ASCII only (the ASCII step
    // then takes twice the units).
    while (count - in >= kReach) {
      const typename Ops::Wide u = Ops::WideLoad(src + in);
      if (Ops::WideNoneOf(u, 0xF800)) {
        const std::size_t bytes = EncodeLatin<Ops>(u, dst + out);
        in += Ops::kWideUnits;
        out += bytes;
        if (bytes == Ops::kWideUnits) break;
        if constexpr (Ops::kWideUnits >= 16) {
          // Also after a block of 16 whose one two-byte unit is the lone
          // accented letter it began with (Latin text): the ASCII step takes
          // what follows faster. (After 8 units it does not pay back.)
          if (bytes == Ops::kWideUnits + 1 && src[in - Ops::kWideUnits] >= 0x80) break;
        }
        continue;
      }
      if (unicode::IsSurrogate(src[in])) {
        // An emoji after a word: its pair alone is cheaper than a block,
        // and the blank and word after it go to the ASCII step at once.
        EncodeOne<Ops>(src, count, dst, &in, &out);
        if (src[in] < 0x80) break;
        continue;
      }
      const std::size_t bytes = EncodeBlock<Ops>(src + in, dst + out);
      if (bytes != 0) {
        in += kEncodeBlock;
        out += bytes;
        continue;
      }
      std::size_t taken = 0;
      const std::size_t pairBytes = EncodeBlock<Ops, true>(src + in, dst + out, &taken);
      if (pairBytes != 0) {
        in += taken;
        out += pairBytes;
        continue;
      }
      // An unpaired surrogate among the next 8 units: they go one by one
      // (a pair that straddles their end with them).
      const std::size_t end = in + kEncodeBlock;
      while (in < end) EncodeOne<Ops>(src, count, dst, &in, &out);
    }
  }
  *inAt = in;
  *outAt = out;
}

// The fewer than kEncodeStepUnits units from `in` on: when the text's last
// vector is ASCII, that vector again, else one by one.
template <class Ops>
__attribute__((noinline)) std::size_t EncodeTail(const Unit* src, std::size_t count, char* dst,
                                                 std::size_t in, std::size_t out) {
  constexpr std::size_t kAscii = Ops::kAsciiUnits;
  static_assert(kEncodeStepUnits<Ops> <= kAscii, "the last vector covers the rest");
  const std::size_t rest = count - in;
  if (count >= kAscii) {
    // Each of the vector's units is a byte, those before `in` already in
    // place: the vector again, a whole one.
    char last[kAscii];
    if (Ops::NarrowAscii(src + count - kAscii, last) == 0) {
      std::memcpy(dst + out + rest - kAscii, last, kAscii);
      return out + rest;
    }
  }
  while (in < count) EncodeOne<Ops>(src, count, dst, &in, &out);
  return out;
}

template <class Ops>
std::size_t Utf16ToUtf8(const Unit* src, std::size_t count, char* dst) {
  if constexpr (Ops::kHasShuffle) {
    // ASCII first, here: most short texts are ASCII only, and their last
    // units are the last vector's, again.
    std::size_t in = 0;
    while (count - in >= Ops::kAsciiUnits) {
      if (Ops::NarrowAscii(src + in, dst + in) != 0) break;
      in += Ops::kAsciiUnits;
    }
    if (in == count) return count;
    const std::size_t last = count - Ops::kAsciiUnits;
    if (count - in < Ops::kAsciiUnits && count >= Ops::kAsciiUnits &&
        Ops::NarrowAscii(src + last, dst + last) == 0) {
      return count;
    }
    std::size_t out = in;
    EncodeSteps<Ops>(src, count, dst, &in, &out);
    return in == count ? out : EncodeTail<Ops>(src, count, dst, in, out);
  } else {
    // ASCII first, here: most short texts are ASCII only.
    std::size_t in = 0;
    while (count - in >= Ops::kAsciiUnits) {
      if (Ops::NarrowAscii(src + in, dst + in) != 0) break;
      in += Ops::kAsciiUnits;
    }
    while (in < count && src[in] < 0x80 && count - in < Ops::kAsciiUnits) {
      dst[in] = static_cast<char>(src[in]);
      ++in;
    }
    return in == count ? in : EncodeFrom<Ops>(src, count, dst, in, in);
  }
}

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_UTF16_TO_UTF8_H_

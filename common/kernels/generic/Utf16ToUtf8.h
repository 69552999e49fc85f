// UTF-16 to UTF-8, written once for every level: a template over the level's
// ops (ops/*.h), as generic/Utf8ToUtf16.h. Internal: not installed, and may
// change at any time.
//
// One loop: ASCII a vector at a time, on levels with a byte shuffle blocks
// of 8 units without surrogates, and otherwise runs of units of one encoded
// length; an unpaired surrogate becomes U+FFFD (EF BF BD), as ICU
// substitutes it.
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
template <class Ops>
std::size_t EncodeBlock(const Unit* src, char* dst) {
  using Words = typename Ops::Words;
  const Words u = Ops::LoadWords(src);
  if (Ops::Any(Ops::Eq(Ops::And(u, Ops::SplatWords(0xF800)), Ops::SplatWords(0xD800)))) return 0;
  const Words atLeast80 = Ops::Greater(u, Ops::SplatWords(0x7F));
  const Words atLeast800 = Ops::Greater(u, Ops::SplatWords(0x7FF));
  const Words low6 = Ops::SplatWords(0x3F);
  const Words first = Ops::Select(
      atLeast800, Ops::Or(Ops::template ShiftRight<12>(u), Ops::SplatWords(0xE0)),
      Ops::Select(atLeast80, Ops::Or(Ops::template ShiftRight<6>(u), Ops::SplatWords(0xC0)), u));
  const Words second = Ops::Or(
      Ops::And(Ops::Select(atLeast800, Ops::template ShiftRight<6>(u), u), low6),
      Ops::SplatWords(0x80));
  const Words third = Ops::Or(Ops::And(u, low6), Ops::SplatWords(0x80));
  const Words firstTwo = Ops::Or(first, Ops::template ShiftLeft<8>(second));
  const uint32_t both = Ops::Bits(atLeast80, atLeast800);
  const uint32_t m80 = both & 0xFF;
  const uint32_t m800 = both >> 8;
  // Length codes 0, 1, 2 of four lanes, two bits each.
  const uint32_t codesLow = kSpread[m80 & 0xF] + kSpread[m800 & 0xF];
  const uint32_t codesHigh = kSpread[m80 >> 4] + kSpread[m800 >> 4];
  Ops::StoreBytes(dst, Ops::Shuffle(Ops::ZipLow(firstTwo, third),
                                    kByteCompaction.shuffle[codesLow]));
  const std::size_t lowBytes = kByteCompaction.size[codesLow];
  Ops::StoreBytes(dst + lowBytes, Ops::Shuffle(Ops::ZipHigh(firstTwo, third),
                                               kByteCompaction.shuffle[codesHigh]));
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

// The loop of every step, from `in` and `out` on; out of line, as the
// decoder's. Every unit takes at most 3 bytes, so with k units left at
// least 3k bytes of room remain: the steps check k against their reach.
template <class Ops>
__attribute__((noinline)) std::size_t EncodeFrom(const Unit* src, std::size_t count, char* dst,
                                                 std::size_t in, std::size_t out) {
  constexpr std::size_t kAsciiReach = Ops::kAsciiUnits;
  constexpr std::size_t kBlockUnits = (kEncodeReach + 2) / 3;  // 3 * 10 >= 28
  while (in < count) {
    unsigned unit = src[in];
    // A lone ASCII unit before other ones (a blank between words) goes to
    // the block step with them.
    const bool loneAscii = Ops::kHasShuffle && count - in >= kAsciiReach && src[in + 1] >= 0x80;
    if (unit < 0x80 && !loneAscii) {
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
    if constexpr (Ops::kHasShuffle) {
      // A lone accented letter in Latin text, where the level says so, is
      // cheaper alone than in a block.
      const bool lone = Ops::kLoneLettersAlone && unit < 0x800 && count - in >= 2 &&
                        src[in + 1] < 0x80;
      if (count - in >= kBlockUnits && !unicode::IsSurrogate(unit) && !lone) {
        const std::size_t bytes = EncodeBlock<Ops>(src + in, dst + out);
        if (bytes != 0) {
          in += kEncodeBlock;
          out += bytes;
          continue;
        }
      }
    }
    if (unit < 0x80) {  // a lone ASCII unit the block step left
      dst[out++] = static_cast<char>(unit);
      ++in;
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

template <class Ops>
std::size_t Utf16ToUtf8(const Unit* src, std::size_t count, char* dst) {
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

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_UTF16_TO_UTF8_H_

// UTF-8 to UTF-16, written once for every level: a template over the level's
// ops (ops/*.h). Every function here is a template over them, so each level
// has its own copy, compiled for its instructions. Internal: not installed,
// and may change at any time.
//
// One loop: ASCII a vector at a time, on levels with a byte shuffle blocks
// of 16 bytes of one-, two- and three-byte characters, and otherwise runs of
// characters of one length; the last bytes as the last vector again where
// that is ASCII. Each maximal ill-formed subsequence becomes one U+FFFD
// (Unicode's recommended practice, as ICU substitutes).
#ifndef VELTO_COMMON_KERNELS_GENERIC_UTF8_TO_UTF16_H_
#define VELTO_COMMON_KERNELS_GENERIC_UTF8_TO_UTF16_H_

#include "common/kernels/generic/Shared.h"

namespace velto {
namespace kernels {
namespace generic {

// Bytes a block step reads: its 16 and the two after them, which hold the
// last characters' continuation bytes.
constexpr std::size_t kDecodeBlock = 16;
constexpr std::size_t kDecodeReach = kDecodeBlock + 2;

// The lanes where a two- or three-byte character would not end inside the
// block.
alignas(16) constexpr uint8_t kLastLane[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
alignas(16) constexpr uint8_t kLastTwoLanes[16] = {0, 0, 0, 0, 0, 0, 0,    0,
                                                   0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

// Decodes the well-formed one-, two- and three-byte characters at the start
// of the 16 bytes at `src` (reading 18), up to the first byte that is
// anything else (a four-byte lead, an invalid byte, a character cut by the
// block's end); answers the bytes taken, 0 when the first character is no
// such one or anything before that byte is ill-formed, and sets `*units`.
// Writes 16 units at `dst` at most.
template <class Ops>
std::size_t DecodeBlock(const uint8_t* src, Unit* dst, std::size_t* units) {
  using Bytes = typename Ops::Bytes;
  const Bytes b0 = Ops::LoadBytes(src);
  const Bytes b1 = Ops::LoadBytes(src + 1);
  const Bytes b2 = Ops::LoadBytes(src + 2);
  const Bytes ascii = Ops::Less(b0, Ops::SplatBytes(0x80));
  const Bytes trail = Ops::Less(Ops::Sub(b0, Ops::SplatBytes(0x80)), Ops::SplatBytes(0x40));
  const Bytes lead2 = Ops::Less(Ops::Sub(b0, Ops::SplatBytes(0xC2)), Ops::SplatBytes(0x1E));
  const Bytes lead3 = Ops::Eq(Ops::And(b0, Ops::SplatBytes(0xF0)), Ops::SplatBytes(0xE0));
  const Bytes starts = Ops::Or(ascii, Ops::Or(lead2, lead3));
  // Where the block ends: the first byte that neither starts such a
  // character nor continues one, or a start whose character is cut.
  const Bytes cut = Ops::Or(Ops::And(lead2, Ops::LoadBytes(kLastLane)),
                            Ops::And(lead3, Ops::LoadBytes(kLastTwoLanes)));
  const Bytes other = Ops::AndNot(Ops::SplatBytes(0xFF), Ops::Or(starts, trail));
  const uint64_t stops = Ops::LaneBits(Ops::Or(other, cut));
  const uint32_t n =
      stops == 0 ? 16u : static_cast<uint32_t>(TrailingZeros64(stops)) / Ops::kLaneBits;
  if (n == 0) return 0;
  // Continuation bytes exactly where the starts before them need one, up to
  // and including byte n (which must not be one a start needs)...
  const Bytes due =
      Ops::Or(Ops::template LanesUp<1>(Ops::Or(lead2, lead3)), Ops::template LanesUp<2>(lead3));
  // ... and no three-byte form below U+0800 (E0 80..9F) or of a surrogate
  // (ED A0..BF).
  const Bytes lowSecond = Ops::Less(b1, Ops::SplatBytes(0xA0));
  const Bytes outOfRange = Ops::Or(Ops::And(Ops::Eq(b0, Ops::SplatBytes(0xE0)), lowSecond),
                                   Ops::AndNot(Ops::Eq(b0, Ops::SplatBytes(0xED)), lowSecond));
  const unsigned checked = (n + 1) * Ops::kLaneBits;
  const uint64_t upToN = checked >= 64 ? ~0ull : (uint64_t{1} << checked) - 1;
  if ((Ops::LaneBits(Ops::Or(Ops::Xor(due, trail), outOfRange)) & upToN) != 0) return 0;

  // Each start's value, in the bytes of its lane: the low byte from the last
  // two bytes of its character, the high byte from the first two.
  const Bytes x = Ops::Select(lead3, b1, b0);
  const Bytes y = Ops::Select(lead3, b2, b1);
  const Bytes low = Ops::Select(
      ascii, b0, Ops::Or(Ops::template ShiftLeft<6>(x), Ops::And(y, Ops::SplatBytes(0x3F))));
  const Bytes high3 = Ops::Or(Ops::template ShiftLeft<4>(b0),
                              Ops::And(Ops::template ShiftRight<2>(b1), Ops::SplatBytes(0x0F)));
  const Bytes high2 = Ops::And(Ops::template ShiftRight<2>(b0), Ops::SplatBytes(0x07));
  const Bytes high = Ops::AndNot(Ops::Select(lead3, high3, high2), ascii);
  // The starts' lanes moved to the front of each half.
  const uint32_t keep = Ops::Bits(starts) & ((1u << n) - 1);
  const uint32_t keepLow = keep & 0xFF;
  const uint32_t keepHigh = keep >> 8;
  Ops::StoreBytes(dst, Ops::Shuffle(Ops::ZipLow(low, high), kLaneCompaction.shuffle[keepLow]));
  const uint32_t lowUnits = Ops::CountBits(keepLow);
  Ops::StoreBytes(dst + lowUnits,
                  Ops::Shuffle(Ops::ZipHigh(low, high), kLaneCompaction.shuffle[keepHigh]));
  *units = lowUnits + Ops::CountBits(keepHigh);
  return n;
}

// Whether a three-byte pattern's value is a character of that length: at
// least U+0800 (no overlong form) and no surrogate.
template <class Ops>
bool IsThreeByteValue(uint32_t value) {
  return value >= 0x800 && !unicode::IsSurrogate(value);
}

// The runs of characters of one length, for the levels without block steps
// and for what the blocks leave: each decodes while the characters keep their
// length and advances *in and *out; none reads past `length`. Always inline:
// called from the steps and the tail both, the compiler would otherwise keep
// one copy of each, and *in and *out then go through memory at every call.
template <class Ops>
__attribute__((always_inline)) inline void TwoByteRun(const uint8_t* src, std::size_t length,
                                                      Unit* dst, std::size_t* in,
                                                      std::size_t* out) {
  std::size_t i = *in;
  std::size_t o = *out;
  while (length - i >= 2) {
    const unsigned lead = src[i];
    const unsigned trail = src[i + 1];
    if (!unicode::IsTwoByteLead(lead) || !unicode::IsContinuationByte(trail)) break;
    dst[o++] = static_cast<Unit>(((lead & 0x1Fu) << 6) | (trail & 0x3Fu));
    i += 2;
  }
  *in = i;
  *out = o;
}

template <class Ops>
__attribute__((always_inline)) inline void ThreeByteRun(const uint8_t* src, std::size_t length,
                                                        Unit* dst, std::size_t* in,
                                                        std::size_t* out) {
  std::size_t i = *in;
  std::size_t o = *out;
  // Two characters from one 8-byte load, with one branch for both.
  while (length - i >= 8) {
    const uint64_t w = Load64(src + i);
    if ((w & 0xC0C0F0C0C0F0ull) != 0x8080E08080E0ull) break;
    const auto first =
        static_cast<uint32_t>(((w & 0x0F) << 12) | ((w >> 2) & 0xFC0) | ((w >> 16) & 0x3F));
    const auto second =
        static_cast<uint32_t>(((w >> 12) & 0xF000) | ((w >> 26) & 0xFC0) | ((w >> 40) & 0x3F));
    if ((static_cast<unsigned>(IsThreeByteValue<Ops>(first)) & IsThreeByteValue<Ops>(second)) ==
        0) {
      break;
    }
    dst[o] = static_cast<Unit>(first);
    dst[o + 1] = static_cast<Unit>(second);
    i += 6;
    o += 2;
  }
  while (length - i >= 3) {
    const unsigned lead = src[i];
    const unsigned second = src[i + 1];
    const unsigned third = src[i + 2];
    if (!unicode::IsThreeByteLead(lead) || ((second & 0xC0u) | ((third & 0xC0u) >> 2)) != 0xA0u) {
      break;
    }
    const uint32_t value = ((lead & 0x0Fu) << 12) | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
    if (!IsThreeByteValue<Ops>(value)) break;
    dst[o++] = static_cast<Unit>(value);
    i += 3;
  }
  *in = i;
  *out = o;
}

template <class Ops>
__attribute__((always_inline)) inline void FourByteRun(const uint8_t* src, std::size_t length,
                                                       Unit* dst, std::size_t* in,
                                                       std::size_t* out) {
  std::size_t i = *in;
  std::size_t o = *out;
  while (length - i >= 4) {
    const uint32_t w = Load32(src + i);
    if ((w & 0xC0C0C0F8u) != 0x808080F0u) break;
    const uint32_t value =
        ((w & 0x07u) << 18) | ((w & 0x3F00u) << 4) | ((w >> 10) & 0xFC0u) | ((w >> 24) & 0x3Fu);
    // F0 80..8F is overlong, F4 90.. and F5..F7 beyond U+10FFFF.
    if (value - unicode::kSupplementaryMin > unicode::kMaxCodePoint - unicode::kSupplementaryMin) {
      break;
    }
    dst[o] = unicode::HighSurrogateOf(value);
    dst[o + 1] = unicode::LowSurrogateOf(value);
    i += 4;
    o += 2;
  }
  *in = i;
  *out = o;
}

// From a lead byte that is not ASCII: the run of letters of its length, or,
// where it starts no well-formed character, one U+FFFD for its maximal
// ill-formed subsequence.
template <class Ops>
__attribute__((always_inline)) inline void LetterRunOrReplacement(const uint8_t* src,
                                                                  std::size_t length, Unit* dst,
                                                                  std::size_t* in, std::size_t* out,
                                                                  bool* wellFormed) {
  const unsigned lead = src[*in];
  const std::size_t before = *in;
  if (lead < 0xE0) {
    TwoByteRun<Ops>(src, length, dst, in, out);
  } else if (lead < 0xF0) {
    ThreeByteRun<Ops>(src, length, dst, in, out);
  } else {
    FourByteRun<Ops>(src, length, dst, in, out);
  }
  if (*in != before) return;
  *wellFormed = false;
  *in += unicode::Utf8SequenceLength(src + *in, length - *in);
  dst[(*out)++] = static_cast<Unit>(unicode::kReplacementCharacter);
}

// Every step writes below dst + in + its reach (no sequence gives more
// units than bytes), and the loops keep in + reach within `length`: the
// larger of the block step's reach and the ASCII step's. Where the ASCII
// step is the wider, the blocks stop where it does and the tail takes the
// rest: short Latin texts end cheaper so.
template <class Ops>
constexpr std::size_t kDecodeStepReach =
    Ops::kAsciiBytes > kDecodeReach ? Ops::kAsciiBytes : kDecodeReach;

// The steps, while kDecodeStepReach bytes remain from `in` (the runs of one
// length may go on to `length`).
template <class Ops>
void DecodeSteps(const uint8_t* src, std::size_t length, Unit* dst, bool* wellFormed,
                 std::size_t* inAt, std::size_t* outAt) {
  constexpr std::size_t kReach = kDecodeStepReach<Ops>;
  std::size_t in = *inAt;
  std::size_t out = *outAt;
  while (length - in >= kReach) {
    const unsigned lead = src[in];
    // A lone ASCII byte before other ones (a blank between words) goes to
    // the block step with them.
    const bool loneAscii = Ops::kHasShuffle && !unicode::IsAsciiByte(src[in + 1]);
    if (unicode::IsAsciiByte(lead) && !loneAscii && length - in >= Ops::kAsciiBytes) {
      for (;;) {
        const uint64_t nonAscii = Ops::WidenAscii(src + in, dst + out);
        if (nonAscii != 0) {
          const std::size_t ascii = Ops::AsciiPrefix(nonAscii);
          in += ascii;
          out += ascii;
          break;
        }
        in += Ops::kAsciiBytes;
        out += Ops::kAsciiBytes;
        if (length - in < Ops::kAsciiBytes) break;
      }
      continue;
    }
    // A lone accented letter in Latin text, where the level says so, is
    // cheaper alone than in a block.
    const bool lone = Ops::kLoneLettersAlone && unicode::IsTwoByteLead(lead) &&
                      (src[in + 2] | src[in + 3]) < 0x80;
    if constexpr (Ops::kHasShuffle) {
      if (!lone) {
        std::size_t units = 0;
        const std::size_t taken = DecodeBlock<Ops>(src + in, dst + out, &units);
        in += taken;
        out += units;
        if (taken != 0) continue;
      }
    }
    if (unicode::IsAsciiByte(lead)) {  // one the block step left
      dst[out++] = static_cast<Unit>(lead);
      ++in;
      continue;
    }
    LetterRunOrReplacement<Ops>(src, length, dst, &in, &out, wellFormed);
  }
  *inAt = in;
  *outAt = out;
}

// The fewer than kDecodeStepReach bytes from `in` on: when the text's last
// vector is ASCII, that vector again, else one character at a time (runs of
// one length for the letters).
template <class Ops>
__attribute__((noinline)) std::size_t DecodeTail(const uint8_t* src, std::size_t length, Unit* dst,
                                                 bool* wellFormed, std::size_t in,
                                                 std::size_t out) {
  constexpr std::size_t kAscii = Ops::kAsciiBytes;
  const std::size_t rest = length - in;
  if (length >= kAscii && rest <= kAscii) {
    // Each of the vector's bytes is a unit, those before `in` already in
    // place: the vector again, a whole one.
    Unit last[kAscii];
    if (Ops::WidenAscii(src + length - kAscii, last) == 0) {
      std::memcpy(dst + out + rest - kAscii, last, kAscii * sizeof(Unit));
      return out + rest;
    }
  }
  while (in < length) {
    const unsigned lead = src[in];
    if (unicode::IsAsciiByte(lead)) {
      dst[out++] = static_cast<Unit>(lead);
      ++in;
      continue;
    }
    LetterRunOrReplacement<Ops>(src, length, dst, &in, &out, wellFormed);
  }
  return out;
}

// Out of line: the block step's constants are set up once per call, which a
// short ASCII text, done by the caller's own ASCII loop, need not pay.
template <class Ops>
__attribute__((noinline)) std::size_t DecodeFrom(const uint8_t* src, std::size_t length, Unit* dst,
                                                 bool* wellFormed, std::size_t in,
                                                 std::size_t out) {
  DecodeSteps<Ops>(src, length, dst, wellFormed, &in, &out);
  return in == length ? out : DecodeTail<Ops>(src, length, dst, wellFormed, in, out);
}

template <class Ops>
std::size_t Utf8ToUtf16(const uint8_t* src, std::size_t length, Unit* dst, bool* wellFormed) {
  // ASCII first, here: most short texts are ASCII only, and their last
  // bytes are the last vector's, again.
  constexpr std::size_t kReach = kDecodeStepReach<Ops>;
  std::size_t in = 0;
  while (length - in >= Ops::kAsciiBytes) {
    if (Ops::WidenAscii(src + in, dst + in) != 0) break;
    in += Ops::kAsciiBytes;
  }
  if (in == length) return in;
  const std::size_t last = length - Ops::kAsciiBytes;
  if (length - in < Ops::kAsciiBytes && length >= Ops::kAsciiBytes &&
      Ops::WidenAscii(src + last, dst + last) == 0) {
    return length;
  }
  return length - in >= kReach ? DecodeFrom<Ops>(src, length, dst, wellFormed, in, in)
                               : DecodeTail<Ops>(src, length, dst, wellFormed, in, in);
}

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_UTF8_TO_UTF16_H_

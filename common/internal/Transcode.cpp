// UTF-8 <-> UTF-16 by hand rather than through ICU's converters: the
// benchmark's FromUTF8 and ToUTF8 rows measure these faster on every kind of
// text, and the tests and fuzzers hold their output to ICU's, substitution
// included, on both the vector and the plain C++ paths.
#include "Transcode.h"

#include <cstdint>
#include <cstring>

#include "../kernels/Kernels.h"
#include "../kernels/Loads.h"

namespace velto {
namespace internal {

namespace {

constexpr char16 kReplacementUnit = 0xFFFD;
using kernels::KernelTable;
using kernels::Load32;
using kernels::Load64;

// ---- UTF-8 to UTF-16 ----------------------------------------------------
//
// Each well-formed character is decoded by a loop for runs of its own length
// (ASCII a block at a time); anything else is one maximal ill-formed
// subsequence, replaced by one U+FFFD as Unicode recommends (and ICU does).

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

// An ASCII run shorter than a word of eight bytes (between accented letters
// mostly a word of text) is copied here, where a call into the kernels would
// cost more than the copy; a longer one goes to the kernel whole.
std::size_t WidenAscii(const KernelTable& kernels, const uint8_t* src, std::size_t count,
                       char16* dst) {
  std::size_t head = count;
  if (count >= 8) {
    const uint64_t high = Load64(src) & 0x8080808080808080ull;
    if (high == 0) return kernels.widenAscii(src, count, dst);
    head = static_cast<std::size_t>(__builtin_ctzll(high)) / 8;
  }
  std::size_t n = 0;
  while (n < head && src[n] < 0x80) {
    dst[n] = src[n];
    ++n;
  }
  return n;
}

// Decodes the characters of src[0, length) that begin in [state->in, stop)
// into dst, which has room for (stop - state->in) + 1 units past
// state->out: no character takes more units than bytes, except a four-byte
// one ending past `stop`, by one. Returns false when anything was replaced.
bool DecodeSpan(const KernelTable& kernels, const uint8_t* src, std::size_t length,
                std::size_t stop, char16* dst, DecodeState* state) {
  bool wellFormed = true;
  while (state->in < stop) {
    const std::size_t ascii =
        WidenAscii(kernels, src + state->in, stop - state->in, dst + state->out);
    state->in += ascii;
    state->out += ascii;
    if (state->in == stop) break;
    if (kernels.decodeBlocks != nullptr && length - state->in >= kernels.blockMinimum) {
      std::size_t units = 0;
      const std::size_t taken = kernels.decodeBlocks(src + state->in, length - state->in,
                                                     stop - state->in, dst + state->out, &units);
      state->in += taken;
      state->out += units;
      if (taken != 0) continue;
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

bool Utf8ToUtf16With(const KernelTable& kernels, const char* bytes, std::size_t length,
                     string16* output) {
  const auto* src = reinterpret_cast<const uint8_t*>(bytes);
  char16 piece[kPieceUnits + 1];
  DecodeState state{0, 0};
  if (length <= kPieceUnits) {
    // One piece: decoded on the stack and copied in at its size, so a short
    // text is read once and needs no measuring.
    const bool wellFormed = length == 0 || DecodeSpan(kernels, src, length, length, piece, &state);
    output->assign(piece, state.out);
    if (output->capacity() - output->size() > kTrimmedSlack) output->shrink_to_fit();
    return wellFormed;
  }
  output->clear();
  // Longer texts are measured first, so that the value holds what it needs and no more (the
  // bound of one unit per byte triples the storage of CJK text, and on
  // 32-bit machines alone exceeds the string's maximum size for 512 MiB of
  // it). Appending pieces decoded on the stack fills the string without
  // first filling it with zeros.
  output->reserve(kernels.utf16SizeOfUtf8(src, length));
  bool wellFormed = true;
  while (state.in < length) {
    const std::size_t stop = length - state.in > kPieceUnits ? state.in + kPieceUnits : length;
    state.out = 0;
    wellFormed = DecodeSpan(kernels, src, length, stop, piece, &state) && wellFormed;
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

// The same for UTF-16: a run shorter than four units is copied here.
std::size_t NarrowAscii(const KernelTable& kernels, const char16* src, std::size_t count,
                        char* dst) {
  if (count >= 4 && (src[0] | src[1] | src[2] | src[3]) < 0x80) {
    return kernels.narrowAscii(src, count, dst);
  }
  std::size_t n = 0;
  while (n < count && n < 4 && src[n] < 0x80) {
    dst[n] = static_cast<char>(src[n]);
    ++n;
  }
  return n;
}

// Encodes src[0, length) into dst, which has room for `size` bytes, at
// least 3 per unit (the most any unit takes); returns the bytes written.
std::size_t EncodeUnits(const KernelTable& kernels, const char16* src, std::size_t length,
                        char* dst, std::size_t size) {
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < length) {
    // Every unit takes at least one byte, so a block's scratch bytes still
    // fall inside the output.
    const std::size_t ascii = NarrowAscii(kernels, src + in, length - in, dst + out);
    in += ascii;
    out += ascii;
    if (in == length) break;
    if (kernels.encodeBlocks != nullptr && length - in >= kernels.blockMinimum) {
      std::size_t bytes = 0;
      const std::size_t taken =
          kernels.encodeBlocks(src + in, length - in, dst + out, size - out, &bytes);
      in += taken;
      out += bytes;
      if (taken != 0) continue;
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
      const std::size_t run =
          kernels.encodeThreeByteRun(src + in, length - in, dst + out, size - out);
      in += run;
      out += 3 * run;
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
  return out;
}

// Units per piece encoded on the stack before it is appended.
constexpr std::size_t kEncodePieceUnits = 4096;

// The end of the piece that starts at `start`: kEncodePieceUnits on, or one
// further when a pair straddles that point. Only a high half followed by a
// low half is a pair: an unpaired high half before the point must not pull
// the first half of the next pair into this piece.
std::size_t PieceEnd(const char16* src, std::size_t length, std::size_t start) {
  if (length - start <= kEncodePieceUnits) return length;
  const std::size_t stop = start + kEncodePieceUnits;
  return IsLeadSurrogate(src[stop - 1]) && IsTrailSurrogate(src[stop]) ? stop + 1 : stop;
}

// Bytes to reserve for the units from `done` on, `written` bytes having come
// of the first `done` units: every unit takes a byte, and the rest is
// guessed from the share of longer forms so far, an eighth over. A short
// guess is mended once (the rest is measured then), a long one trimmed.
std::size_t GuessRest(std::size_t done, std::size_t written, std::size_t length) {
  const std::size_t rest = length - done;
  const double extra = static_cast<double>(written - done) / static_cast<double>(done);
  const double guess = static_cast<double>(rest) * (1.0 + extra * 1.125) + 64.0;
  const double most = 3.0 * static_cast<double>(rest);
  return static_cast<std::size_t>(guess < most ? guess : most);
}

// Spare bytes beyond which an encoded string gives its storage back: an
// eighth of its size, and never less than this.
constexpr std::size_t kEncodedSlack = 64;

// One pass over the units: each piece is encoded on the stack and appended,
// so the output is written once, without first measuring it or filling it
// with zeros. Its storage is reserved from the first piece's mix of forms.
std::string Utf16ToUtf8With(const KernelTable& kernels, const string16& utf16) {
  const char16* src = utf16.data();
  const std::size_t length = utf16.size();
  char piece[3 * (kEncodePieceUnits + 1)];
  std::size_t in = PieceEnd(src, length, 0);
  std::size_t bytes = length == 0 ? 0 : EncodeUnits(kernels, src, in, piece, sizeof(piece));
  std::string output;
  if (in == length) {
    output.assign(piece, bytes);
    return output;
  }
  output.reserve(bytes + GuessRest(in, bytes, length));
  output.append(piece, bytes);
  bool measured = false;
  while (in < length) {
    const std::size_t stop = PieceEnd(src, length, in);
    bytes = EncodeUnits(kernels, src + in, stop - in, piece, sizeof(piece));
    if (!measured && output.capacity() - output.size() < bytes) {
      // The guess was short: the rest is measured once, and the string
      // moves to storage of exactly the size.
      measured = true;
      std::string exact;
      exact.reserve(output.size() + bytes + kernels.utf8Size(src + stop, length - stop));
      exact.append(output);
      output.swap(exact);
    }
    output.append(piece, bytes);
    in = stop;
  }
  const std::size_t spare = output.capacity() - output.size();
  if (spare > kEncodedSlack && spare > output.size() / 8) output.shrink_to_fit();
  return output;
}

}  // namespace

bool UTF8ToUTF16Portable(const char* src, std::size_t length, string16* output) {
  return Utf8ToUtf16With(kernels::Portable(), src, length, output);
}

std::string UTF16ToUTF8Portable(const string16& utf16) {
  return Utf16ToUtf8With(kernels::Portable(), utf16);
}

std::size_t UTF16LengthOfUTF8Portable(const char* src, std::size_t length) {
  return kernels::Portable().utf16SizeOfUtf8(reinterpret_cast<const uint8_t*>(src), length);
}

bool UTF8ToUTF16(const char* src, std::size_t length, string16* output) {
  return Utf8ToUtf16With(kernels::Active(), src, length, output);
}

std::string UTF16ToUTF8(const string16& utf16) {
  return Utf16ToUtf8With(kernels::Active(), utf16);
}

std::size_t UTF16LengthOfUTF8(const char* src, std::size_t length) {
  return kernels::Active().utf16SizeOfUtf8(reinterpret_cast<const uint8_t*>(src), length);
}

}  // namespace internal
}  // namespace velto

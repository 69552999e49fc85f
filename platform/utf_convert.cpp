#include "utf_convert.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace velto {
namespace platform {

namespace {

constexpr UChar32 kReplacementCharacter = 0xFFFD;

// ICU counts in int32_t; longer inputs are converted in pieces of this size.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

constexpr uint64_t kHighBitsOfEachByte = 0x8080808080808080ull;
constexpr uint64_t kHighBitsOfEachUnit = 0xFF80FF80FF80FF80ull;

// ---- UTF-8 to UTF-16 ----------------------------------------------------
//
// Well-formed input is decoded here, eight ASCII bytes at a time where it
// can. At the first ill-formed sequence the rest goes to ICU, whose U+FFFD
// substitution is the reference; since decoding restarts at every character
// boundary, the two halves together give exactly ICU's output.

bool IsTrail(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Widens ASCII bytes from `src` while eight at a time are ASCII; returns how
// many were copied.
std::size_t CopyAsciiBlocks(const uint8_t* src, std::size_t length, char16* dst) {
  std::size_t i = 0;
  while (length - i >= 8) {
    uint64_t block;
    std::memcpy(&block, src + i, sizeof(block));
    if (block & kHighBitsOfEachByte) break;
    for (int k = 0; k < 8; ++k) dst[i + k] = src[i + k];
    i += 8;
  }
  return i;
}

// Decodes one well-formed multi-byte character at `src[0]` (a non-ASCII
// byte) into `dst`. Returns the number of bytes taken, 0 when the sequence
// is ill-formed or truncated; `*units` receives the units written.
std::size_t DecodeMultiByte(const uint8_t* src, std::size_t available, char16* dst,
                            std::size_t* units) {
  const uint8_t lead = src[0];
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (available < 2 || !IsTrail(src[1])) return 0;
    dst[0] = static_cast<char16>(((lead & 0x1F) << 6) | (src[1] & 0x3F));
    *units = 1;
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (available < 3) return 0;
    // E0 needs A0..BF second (no overlongs), ED needs 80..9F (no surrogates).
    const uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
    const uint8_t high = lead == 0xED ? 0x9F : 0xBF;
    if (src[1] < low || src[1] > high || !IsTrail(src[2])) return 0;
    dst[0] = static_cast<char16>(((lead & 0x0F) << 12) | ((src[1] & 0x3F) << 6) |
                                 (src[2] & 0x3F));
    *units = 1;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (available < 4) return 0;
    // F0 needs 90..BF second (no overlongs), F4 needs 80..8F (<= U+10FFFF).
    const uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
    const uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;
    if (src[1] < low || src[1] > high || !IsTrail(src[2]) || !IsTrail(src[3])) return 0;
    const uint32_t codePoint = ((lead & 0x07u) << 18) | ((src[1] & 0x3Fu) << 12) |
                               ((src[2] & 0x3Fu) << 6) | (src[3] & 0x3Fu);
    dst[0] = static_cast<char16>(0xD7C0 + (codePoint >> 10));
    dst[1] = static_cast<char16>(0xDC00 | (codePoint & 0x3FF));
    *units = 2;
    return 4;
  }
  return 0;
}

// Decodes the longest well-formed prefix of `src` into `dst` (room for
// `length` units). Returns the bytes consumed; `*written` the units.
std::size_t DecodeWellFormedPrefix(const uint8_t* src, std::size_t length, char16* dst,
                                   std::size_t* written) {
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < length) {
    const std::size_t ascii = CopyAsciiBlocks(src + in, length - in, dst + out);
    in += ascii;
    out += ascii;
    // Then single steps until the next run of ASCII blocks may start.
    const std::size_t stop = in + 16 < length ? in + 16 : length;
    while (in < stop) {
      if (src[in] < 0x80) {
        dst[out++] = src[in++];
        continue;
      }
      std::size_t units = 0;
      const std::size_t taken = DecodeMultiByte(src + in, length - in, dst + out, &units);
      if (taken == 0) {
        *written = out;
        return in;
      }
      in += taken;
      out += units;
    }
  }
  *written = out;
  return in;
}

// A cut before `end` that splits no well-formed UTF-8 sequence: back off over
// at most three continuation bytes to the byte that starts a sequence.
std::size_t Utf8ChunkEnd(const char* src, std::size_t begin, std::size_t end) {
  std::size_t cut = end;
  for (int i = 0; i < 3 && cut > begin + 1; ++i) {
    if (!U8_IS_TRAIL(static_cast<uint8_t>(src[cut]))) break;
    --cut;
  }
  return U8_IS_TRAIL(static_cast<uint8_t>(src[cut])) ? end : cut;
}

// Appends ICU's conversion of [src, src + length) to `output`; the length
// fits ICU's int32_t.
void AppendIcuConversion(const char* src, std::size_t length, string16* output) {
  const std::size_t offset = output->size();
  // A UTF-8 byte never yields more than one UTF-16 unit.
  output->resize(offset + length);
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(&(*output)[offset], static_cast<int32_t>(length), &written, src,
                       static_cast<int32_t>(length), kReplacementCharacter, nullptr, &status);
  if (U_FAILURE(status)) written = 0;
  output->resize(offset + static_cast<std::size_t>(written));
}

// Appends the conversion of one piece; returns whether it was well-formed.
bool AppendUtf8Piece(const char* src, std::size_t length, string16* output) {
  const std::size_t offset = output->size();
  output->resize(offset + length);
  std::size_t written = 0;
  const std::size_t consumed = DecodeWellFormedPrefix(reinterpret_cast<const uint8_t*>(src),
                                                      length, &(*output)[offset], &written);
  output->resize(offset + written);
  if (consumed == length) return true;
  AppendIcuConversion(src + consumed, length - consumed, output);
  return false;
}

// ---- UTF-16 to UTF-8 ----------------------------------------------------
//
// An unpaired surrogate becomes U+FFFD (EF BF BD), as ICU substitutes it.

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

bool IsLead(char16 unit) { return (unit & 0xFC00) == 0xD800; }
bool IsTrailUnit(char16 unit) { return (unit & 0xFC00) == 0xDC00; }
bool IsSurrogateUnit(char16 unit) { return (unit & 0xF800) == 0xD800; }

// Exact size of the UTF-8 form: 1, 2 or 3 bytes per unit, a pair 4 in all.
std::size_t Utf8Size(const char16* src, std::size_t length) {
  std::size_t size = 0;
  bool surrogates = false;
  for (std::size_t i = 0; i < length; ++i) {
    const char16 unit = src[i];
    size += 1 + (unit >= 0x80) + (unit >= 0x800);
    surrogates |= IsSurrogateUnit(unit);
  }
  if (!surrogates) return size;
  // Each surrogate was counted 3; a pair takes 4, not 6.
  for (std::size_t i = 0; i + 1 < length; ++i) {
    if (IsLead(src[i]) && IsTrailUnit(src[i + 1])) {
      size -= 2;
      ++i;
    }
  }
  return size;
}

std::size_t CopyAsciiUnitBlocks(const char16* src, std::size_t length, char* dst) {
  std::size_t i = 0;
  while (length - i >= 4) {
    uint64_t block;
    std::memcpy(&block, src + i, sizeof(block));
    if (block & kHighBitsOfEachUnit) break;
    for (int k = 0; k < 4; ++k) dst[i + k] = static_cast<char>(src[i + k]);
    i += 4;
  }
  return i;
}

// Encodes the unit(s) at src[*in] into dst; advances both positions.
void EncodeOne(const char16* src, std::size_t length, std::size_t* in, char* dst,
               std::size_t* out) {
  const uint32_t unit = src[*in];
  char* p = dst + *out;
  if (unit < 0x80) {
    p[0] = static_cast<char>(unit);
    *in += 1;
    *out += 1;
  } else if (unit < 0x800) {
    p[0] = static_cast<char>(0xC0 | (unit >> 6));
    p[1] = static_cast<char>(0x80 | (unit & 0x3F));
    *in += 1;
    *out += 2;
  } else if (!IsSurrogateUnit(static_cast<char16>(unit))) {
    p[0] = static_cast<char>(0xE0 | (unit >> 12));
    p[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    p[2] = static_cast<char>(0x80 | (unit & 0x3F));
    *in += 1;
    *out += 3;
  } else if (IsLead(static_cast<char16>(unit)) && *in + 1 < length &&
             IsTrailUnit(src[*in + 1])) {
    const uint32_t codePoint = ((unit - 0xD800) << 10) + (src[*in + 1] - 0xDC00u) + 0x10000;
    p[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    p[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    p[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    p[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    *in += 2;
    *out += 4;
  } else {
    std::memcpy(p, kReplacementUtf8, 3);
    *in += 1;
    *out += 3;
  }
}

}  // namespace

bool UTF8ToUTF16(const char* src, std::size_t length, string16* output) {
  output->clear();
  bool wellFormed = true;
  std::size_t begin = 0;
  while (begin < length) {
    const std::size_t end =
        length - begin > kMaxChunk ? Utf8ChunkEnd(src, begin, begin + kMaxChunk) : length;
    wellFormed = AppendUtf8Piece(src + begin, end - begin, output) && wellFormed;
    begin = end;
  }
  return wellFormed;
}

std::string UTF16ToUTF8(const string16& utf16) {
  const char16* src = utf16.data();
  const std::size_t length = utf16.size();
  std::string output(Utf8Size(src, length), '\0');
  char* dst = &output[0];
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < length) {
    const std::size_t ascii = CopyAsciiUnitBlocks(src + in, length - in, dst + out);
    in += ascii;
    out += ascii;
    const std::size_t stop = in + 8 < length ? in + 8 : length;
    while (in < stop) EncodeOne(src, length, &in, dst, &out);
  }
  return output;
}

}  // namespace platform
}  // namespace velto

// velto::UTFConversionUtil: translates an offset in one Unicode encoding form
// of a text into the offset of the same position in another form.
//
//   const unsigned short text[] = {0x41, 0xE9, 0xD83D, 0xDE00};  // A, é, 😀
//   uint32_t bytes = velto::UTFConversionUtil::convertOffsetFromUTF16toUTF8(text, 4);  // 7
//   uint32_t points = velto::UTFConversionUtil::convertOffsetFromUTF16toUTF32(text, 4);  // 3
#ifndef VELTO_COMMON_UTF_CONVERSION_UTIL_H_
#define VELTO_COMMON_UTF_CONVERSION_UTIL_H_

#include <cstdint>

#include "Export.h"

namespace velto {

// Offsets count units of their form: bytes (UTF-8), 16-bit code units
// (UTF-16) or 32-bit values (UTF-32), from the start of the text passed in.
// Each function reads exactly `offset` units from the start of `text`, in one
// pass and without allocating; it looks for no terminator and knows no length,
// so `offset` must not exceed the text (the caller's limit, not tested). To
// convert a length, pass the first unit of the stretch and its length. An
// offset of 0 gives 0 without reading, and a null `text` is the empty text:
// every offset then gives 0. Ill-formed text is counted unit by unit by the
// rules below, nothing is reported. An answer that would not fit in 32 bits
// (from UTF-16 to UTF-8 and from UTF-32 to UTF-16, which can grow) is
// 0xFFFFFFFF, never a wrapped count.
class VELTO_EXPORT UTFConversionUtil {
 public:
  UTFConversionUtil() = delete;

  // UTF-16 units for the first `offset` values of `utf32`: 2 for a value
  // above U+FFFF (also beyond U+10FFFF), 1 for any other value.
  static uint32_t convertOffsetFromUTF32toUTF16(const unsigned int* utf32, uint32_t offset);

  // Code points for the first `offset` units of `utf16`: every unit but a low
  // surrogate counts 1. A pair counts at its high half, so an offset between
  // the halves gives the same answer as the offset after the pair; a lone
  // high surrogate counts 1, a lone low surrogate 0.
  static uint32_t convertOffsetFromUTF16toUTF32(const unsigned short* utf16, uint32_t offset);

  // UTF-8 bytes for the first `offset` units of `utf16`: 1 up to U+007F, 2 up
  // to U+07FF, 3 for the rest of the BMP, and 2 for each surrogate, so that a
  // pair counts 4 and a lone surrogate 2.
  static uint32_t convertOffsetFromUTF16toUTF8(const unsigned short* utf16, uint32_t offset);

  // UTF-16 units for the first `offset` bytes of `utf8`. A byte up to 0x7F or
  // a lead byte 0xC0-0xFD starts a character and counts 1; continuation bytes
  // 0x80-0xBF count against the last start byte, and more than two of them
  // (a four-byte character) add the second unit of a pair, as they do at the
  // start of the text; 0xFE and 0xFF count nothing. An offset inside a
  // character counts its first unit once its lead byte is passed, so an
  // offset inside a four-byte character gives the position between its halves.
  static uint32_t convertOffsetFromUTF8toUTF16(const char* utf8, uint32_t offset);
};

}  // namespace velto

#endif  // VELTO_COMMON_UTF_CONVERSION_UTIL_H_

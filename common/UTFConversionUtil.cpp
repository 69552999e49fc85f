// UTFConversionUtil: single forward passes that count, per unit read, what the
// target form spends on it.
#include "common/UTFConversionUtil.h"

#include "common/unicode/Utf16.h"
#include "common/unicode/Utf8Sequence.h"

namespace velto {

namespace {

constexpr unsigned char kMaxLeadByte = 0xFD;  // 0xFE and 0xFF begin nothing

// A character with more continuation bytes than this takes a surrogate pair.
constexpr uint32_t kMaxContinuationsInBmp = 2;

constexpr bool IsStartByte(unsigned char byte) {
  return unicode::IsAsciiByte(byte) || (!unicode::IsContinuationByte(byte) && byte <= kMaxLeadByte);
}

// The second unit of a pair, owed by the character whose continuation bytes
// were just counted.
constexpr uint32_t TrailingUnitFor(uint32_t continuations) {
  return continuations > kMaxContinuationsInBmp ? 1 : 0;
}

// A count past 32 bits (up to three bytes per unit, two units per value
// can get there) answers 0xFFFFFFFF instead of wrapping to a small number.
constexpr uint32_t Saturated(uint64_t count) {
  return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
}

}  // namespace

uint32_t UTFConversionUtil::convertOffsetFromUTF32toUTF16(const unsigned int* utf32,
                                                          uint32_t offset) {
  if (utf32 == nullptr) return 0;  // the empty text
  uint64_t units = 0;
  for (uint32_t i = 0; i < offset; ++i) units += unicode::IsSupplementary(utf32[i]) ? 2u : 1u;
  return Saturated(units);
}

uint32_t UTFConversionUtil::convertOffsetFromUTF16toUTF32(const unsigned short* utf16,
                                                          uint32_t offset) {
  if (utf16 == nullptr) return 0;  // the empty text
  uint32_t codePoints = 0;
  for (uint32_t i = 0; i < offset; ++i) {
    if (!unicode::IsLowSurrogate(utf16[i])) ++codePoints;
  }
  return codePoints;
}

uint32_t UTFConversionUtil::convertOffsetFromUTF16toUTF8(const unsigned short* utf16,
                                                         uint32_t offset) {
  if (utf16 == nullptr) return 0;  // the empty text
  uint64_t bytes = 0;
  for (uint32_t i = 0; i < offset; ++i) bytes += unicode::Utf8BytesOfUnit(utf16[i]);
  return Saturated(bytes);
}

uint32_t UTFConversionUtil::convertOffsetFromUTF8toUTF16(const char* utf8, uint32_t offset) {
  if (utf8 == nullptr) return 0;  // the empty text
  uint32_t units = 0;
  uint32_t continuations = 0;
  for (uint32_t i = 0; i < offset; ++i) {
    const unsigned char byte = static_cast<unsigned char>(utf8[i]);
    if (IsStartByte(byte)) {
      units += 1 + TrailingUnitFor(continuations);
      continuations = 0;
    } else if (unicode::IsContinuationByte(byte)) {
      ++continuations;
    }
  }
  return units + TrailingUnitFor(continuations);
}

}  // namespace velto

// Surrogate arithmetic shared by the library's sources. Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_UNICODE_UTF16_H_
#define VELTO_COMMON_UNICODE_UTF16_H_

#include <cstdint>

namespace velto {
namespace unicode {

// A UTF-16 code unit as the library stores it: the type of char16 in the
// public headers, the one spelling of it in the code behind them.
using Unit = unsigned short;

constexpr uint32_t kSurrogateMin = 0xD800;
constexpr uint32_t kSurrogateMax = 0xDFFF;
constexpr uint32_t kHighSurrogateMin = 0xD800;
constexpr uint32_t kLowSurrogateMin = 0xDC00;
constexpr uint32_t kSupplementaryMin = 0x10000;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
// What an ill-formed sequence or an unpaired surrogate becomes.
constexpr uint32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsSurrogate(uint32_t unit) { return (unit & 0xFFFFF800u) == kSurrogateMin; }
constexpr bool IsHighSurrogate(uint32_t unit) { return (unit & 0xFFFFFC00u) == kHighSurrogateMin; }
constexpr bool IsLowSurrogate(uint32_t unit) { return (unit & 0xFFFFFC00u) == kLowSurrogateMin; }
constexpr bool IsSupplementary(uint32_t codePoint) { return codePoint >= kSupplementaryMin; }

// Below U+D800, or from U+E000 to U+10FFFF.
constexpr bool IsScalarValue(uint32_t value) {
  return value < kSurrogateMin || (value > kSurrogateMax && value <= kMaxCodePoint);
}

// The units of the pair for `codePoint` >= U+10000, each kept to 16 bits, so
// that values beyond U+10FFFF give a pair too (searches never find those).
constexpr Unit HighSurrogateOf(uint32_t codePoint) {
  return static_cast<Unit>(0xD7C0u + (codePoint >> 10));
}
constexpr Unit LowSurrogateOf(uint32_t codePoint) {
  return static_cast<Unit>(kLowSurrogateMin | (codePoint & 0x3FFu));
}

constexpr uint32_t CombineSurrogates(uint32_t high, uint32_t low) {
  return ((high - kHighSurrogateMin) << 10) + (low - kLowSurrogateMin) + kSupplementaryMin;
}

// The UTF-8 bytes that one unit of well-formed UTF-16 stands for: 1, 2 or 3,
// and 2 for each half of a pair (the pair's 4 shared out). Without a branch:
// texts mix the widths at random.
constexpr uint32_t Utf8BytesOfUnit(uint32_t unit) {
  return 1u + (unit >= 0x80u ? 1u : 0u) + (unit >= 0x800u ? 1u : 0u) -
         (IsSurrogate(unit) ? 1u : 0u);
}

}  // namespace unicode
}  // namespace velto

#endif  // VELTO_COMMON_UNICODE_UTF16_H_

// The rules for text handed to vString: how many units a value may hold, the
// one log line for an operation whose result would hold more, and null text
// pointers read as the empty text. Internal: not installed, and may change at
// any time.
#ifndef VELTO_COMMON_INTERNAL_STRINGS_VALUE_LIMIT_H_
#define VELTO_COMMON_INTERNAL_STRINGS_VALUE_LIMIT_H_

#include <cstddef>
#include <cstdint>

namespace velto {
namespace internal {
namespace strings {

// npos - 1: every length and position of a value then fits in 32 bits, and
// npos never names a unit.
constexpr uint64_t kMaxValueUnits = 0xFFFFFFFEu;

// The limit in force: kMaxValueUnits unless a test lowered it.
uint64_t MaxValueUnits() noexcept;

// Whether a value may hold `units` units.
inline bool FitsInValue(uint64_t units) noexcept { return units <= MaxValueUnits(); }

// The sum of two sizes that fit, without overflow on a 32-bit size_t.
inline uint64_t SumOfUnits(std::size_t a, std::size_t b) noexcept {
  return uint64_t{a} + uint64_t{b};
}

// What became of the value when a result did not fit.
enum class TooLongOutcome { kLeftEmpty, kLeftUnchanged };

// Writes the ERROR line for a result of `units` units (or, for text measured
// by its zero that is longer than 32 bits, that many elements).
void ReportTooLong(uint64_t units, TooLongOutcome outcome);

// Whether a text measured by its terminating zero is longer than 32 bits
// can count (and so too long for any explicit length).
inline bool LongerThan32Bits(std::size_t elements) noexcept {
  return (uint64_t{elements} >> 32) != 0;
}

// The text at `text`, a null pointer read as the empty text.
template <typename Element>
const Element* TextOrEmpty(const Element* text) noexcept {
  static constexpr Element kEmpty[1] = {0};
  return text != nullptr ? text : kEmpty;
}

namespace testing {
// Lowers the limit, so that tests reach it without gigabytes; 0 restores
// kMaxValueUnits. Not for use while other threads build values.
void SetMaxValueUnits(uint64_t units) noexcept;
}  // namespace testing

}  // namespace strings
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_STRINGS_VALUE_LIMIT_H_

// Number conversion behind vString's fromInt ... toDouble: the reference path
// through fresh standard string streams, and a path without streams that
// gives exactly the same answers while the global locale is the classic one.
// Internal: not installed, and may change at any time.
//
//   if (internal::numbers::GlobalLocaleIsClassic()) {
//     internal::numbers::NumberText text = internal::numbers::ClassicFormat(2.5);  // "2.5", length
//     3
//   }
#ifndef VELTO_COMMON_INTERNAL_NUMBERS_NUMBER_CONVERSION_H_
#define VELTO_COMMON_INTERNAL_NUMBERS_NUMBER_CONVERSION_H_

#include <cstddef>
#include <cstdint>
#include <locale>

#include "common/String.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace numbers {

// True while the process's global C++ locale is the classic one (by
// identity or by name; a classic locale with a replaced facet is unnamed
// and does not count). A stream made now would take that locale.
bool GlobalLocaleIsClassic() noexcept;
// The same test for a given locale.
bool LocaleIsClassic(const std::locale& locale) noexcept;

// ---- Through the streams ------------------------------------------------------------
// The stream takes `*locale`, or the global locale in force when `locale` is
// null.

// The text a fresh output stream with default settings gives for `value`;
// empty when the stream throws (a throwing facet, memory exhaustion).
vString StreamFormat(long value, const std::locale* locale = nullptr) noexcept;
vString StreamFormat(double value, const std::locale* locale = nullptr) noexcept;

// Extracts one number from the front of the UTF-8 form of `text` with a
// fresh input stream and tells whether the extraction succeeded. `*value`
// holds what the extraction stored, on failure too; it is left alone when
// the text is empty or only whitespace, and set to 0 when the stream throws.
bool StreamParse(const vString& text, long* value, const std::locale* locale = nullptr) noexcept;
bool StreamParse(const vString& text, float* value, const std::locale* locale = nullptr) noexcept;
bool StreamParse(const vString& text, double* value, const std::locale* locale = nullptr) noexcept;

// ---- The classic locale's answers without a stream ---------------------------------

// The ASCII text of a formatted number, not NUL-terminated.
struct NumberText {
  // Enough for "-9223372036854775808" and "-1.79769e+308".
  static constexpr std::size_t kCapacity = 24;
  char chars[kCapacity];
  uint32_t length;
};

// Exactly the text of StreamFormat under the classic locale, whatever the
// global locale is.
NumberText ClassicFormat(long value) noexcept;
NumberText ClassicFormat(double value) noexcept;

enum class ParseOutcome {
  kRead,       // the extraction would succeed; `*value` holds the number
  kFailed,     // it would fail; `*value` is what the stream would leave
  kUndecided,  // only the stream can tell; `*value` is untouched
};

// Reads the `count` UTF-16 units at `units` as StreamParse does under the
// classic locale, scanning the units themselves: whitespace is the six ASCII
// space characters, and any unit beyond ASCII ends the number as its UTF-8
// bytes would. Integers are always decided. A floating-point number is left
// undecided when it lies beyond its type's range, rounds to zero, or is
// written with more than kMaxClassicNumberLength characters.
ParseOutcome ClassicParse(const unicode::Unit* units, std::size_t count, long* value) noexcept;
ParseOutcome ClassicParse(const unicode::Unit* units, std::size_t count, float* value) noexcept;
ParseOutcome ClassicParse(const unicode::Unit* units, std::size_t count, double* value) noexcept;

// Longer floating-point texts go to the stream: typical numbers are far
// shorter, and the classic path then needs no heap buffer.
constexpr std::size_t kMaxClassicNumberLength = 64;

}  // namespace numbers
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_NUMBERS_NUMBER_CONVERSION_H_

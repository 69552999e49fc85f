// Number conversion: the stream path, and the classic-locale path built on
// std::to_chars and std::from_chars behind a scan that reproduces the
// streams' acceptance rules.
#include "NumberConversion.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

namespace velto {
namespace internal {

namespace {

using Unit = unsigned short;

// ---- Streams ---------------------------------------------------------------------

// A fresh stream per call keeps no state between calls. The stream reports
// its own failures through flags; the handler only stops what could still
// escape (a throwing facet, memory exhaustion), which gives an empty value.
template <typename T>
vString FormatWithStream(T value) noexcept {
  try {
    std::ostringstream out;
    out << value;
    return vString(out.str().c_str(), vString::npos);
  } catch (...) {
    return vString();
  }
}

// The exception mask stays empty, so a failed extraction only sets the
// stream's flags; anything that still escapes stores 0 and fails.
template <typename T>
bool ParseWithStream(const vString& text, T* value) noexcept {
  try {
    std::istringstream in(text.toUTF8());
    in >> *value;
    return !in.fail();
  } catch (...) {
    *value = 0;
    return false;
  }
}

// ---- Classic texts ---------------------------------------------------------------

// The streams' default precision for floating-point values, as "%g".
constexpr int kStreamPrecision = 6;
// Room for the longest text: "-9223372036854775808", "-1.79769e+308".
constexpr std::size_t kMaxFormattedLength = 32;

// The classic ctype's spaces: blank, \t, \n, \v, \f and \r.
constexpr bool IsClassicSpace(Unit unit) { return unit == ' ' || (unit >= '\t' && unit <= '\r'); }
constexpr bool IsDigit(Unit unit) { return unit >= '0' && unit <= '9'; }
constexpr bool IsSign(Unit unit) { return unit == '+' || unit == '-'; }
constexpr bool IsExponentLetter(Unit unit) { return unit == 'e' || unit == 'E'; }

const Unit* SkipClassicSpace(const Unit* p, const Unit* end) {
  while (p != end && IsClassicSpace(*p)) ++p;
  return p;
}

const Unit* SkipDigits(const Unit* p, const Unit* end) {
  while (p != end && IsDigit(*p)) ++p;
  return p;
}

// A value holding the `size` ASCII characters at `text`, or an empty value
// when memory is exhausted, as the stream path answers then.
vString FromAscii(const char* text, std::size_t size) noexcept {
  Unit units[kMaxFormattedLength];
  for (std::size_t i = 0; i < size; ++i) units[i] = static_cast<unsigned char>(text[i]);
  try {
    return vString(units, static_cast<uint32_t>(size));
  } catch (...) {
    return vString();
  }
}

// -magnitude for a magnitude up to that of LONG_MIN, without overflow.
long NegativeOf(unsigned long magnitude) {
  if (magnitude == 0) return 0;
  return -static_cast<long>(magnitude - 1) - 1;
}

// The characters that the stream's extraction takes as a floating-point
// number at `p`: a sign, digits with at most one '.', and after at least one
// digit an exponent letter with a sign and digits. It hands them to strtod
// and fails unless strtod uses them all, which takes a mantissa digit and,
// once the exponent letter was taken, an exponent digit.
struct FloatingText {
  const Unit* begin;
  const Unit* end;
  bool complete;
};

FloatingText ScanFloating(const Unit* p, const Unit* end) {
  const Unit* const begin = p;
  if (p != end && IsSign(*p)) ++p;
  const Unit* const integer = p;
  p = SkipDigits(p, end);
  bool hasDigit = p != integer;
  if (p != end && *p == '.') {
    const Unit* const fraction = ++p;
    p = SkipDigits(p, end);
    hasDigit = hasDigit || p != fraction;
  }
  bool complete = hasDigit;
  if (hasDigit && p != end && IsExponentLetter(*p)) {
    ++p;
    if (p != end && IsSign(*p)) ++p;
    const Unit* const exponent = p;
    p = SkipDigits(p, end);
    complete = p != exponent;
  }
  return {begin, p, complete};
}

// The strtod step with from_chars, which takes no '+' and reports overflow
// and rounding to zero without a value; the stream decides those (it stores
// the largest finite value for the one, the zero for the other).
template <typename T>
ParseOutcome ConvertFloating(const FloatingText& text, T* value) {
  const Unit* const first = text.begin + (*text.begin == '+' ? 1 : 0);
  const auto length = static_cast<std::size_t>(text.end - first);
  if (length > kMaxClassicNumberLength) return ParseOutcome::kUndecided;
  char chars[kMaxClassicNumberLength];
  for (std::size_t i = 0; i < length; ++i) chars[i] = static_cast<char>(first[i]);
  T parsed = 0;
  const std::from_chars_result result = std::from_chars(chars, chars + length, parsed);
  if (result.ec != std::errc() || result.ptr != chars + length) return ParseOutcome::kUndecided;
  *value = parsed;
  return ParseOutcome::kRead;
}

template <typename T>
ParseOutcome ParseFloating(const Unit* units, std::size_t count, T* value) {
  const Unit* const end = units + count;
  const Unit* const start = SkipClassicSpace(units, end);
  // Nothing but whitespace: the stream stops before extracting.
  if (start == end) return ParseOutcome::kFailed;
  const FloatingText text = ScanFloating(start, end);
  if (!text.complete) {
    *value = 0;
    return ParseOutcome::kFailed;
  }
  return ConvertFloating(text, value);
}

}  // namespace

bool GlobalLocaleIsClassic() noexcept { return std::locale() == std::locale::classic(); }

vString StreamFormat(long value) noexcept { return FormatWithStream(value); }
vString StreamFormat(double value) noexcept { return FormatWithStream(value); }

bool StreamParse(const vString& text, long* value) noexcept { return ParseWithStream(text, value); }
bool StreamParse(const vString& text, float* value) noexcept { return ParseWithStream(text, value); }
bool StreamParse(const vString& text, double* value) noexcept {
  return ParseWithStream(text, value);
}

vString ClassicFormat(long value) noexcept {
  char chars[kMaxFormattedLength];
  const std::to_chars_result result = std::to_chars(chars, chars + kMaxFormattedLength, value);
  return FromAscii(chars, static_cast<std::size_t>(result.ptr - chars));
}

vString ClassicFormat(double value) noexcept {
  char chars[kMaxFormattedLength];
  const std::to_chars_result result = std::to_chars(
      chars, chars + kMaxFormattedLength, value, std::chars_format::general, kStreamPrecision);
  return FromAscii(chars, static_cast<std::size_t>(result.ptr - chars));
}

ParseOutcome ClassicParse(const unsigned short* units, std::size_t count, long* value) noexcept {
  const Unit* const end = units + count;
  const Unit* p = SkipClassicSpace(units, end);
  // Nothing but whitespace: the stream stops before extracting.
  if (p == end) return ParseOutcome::kFailed;
  const bool negative = *p == '-';
  if (IsSign(*p)) ++p;
  // The stream's rule: digits beyond the range store the limit and fail.
  const unsigned long limit = static_cast<unsigned long>(LONG_MAX) + (negative ? 1u : 0u);
  const Unit* const digits = p;
  unsigned long magnitude = 0;
  bool overflow = false;
  for (; p != end && IsDigit(*p); ++p) {
    const unsigned long digit = static_cast<unsigned long>(*p - '0');
    if (!overflow && magnitude <= (limit - digit) / 10) {
      magnitude = magnitude * 10 + digit;
    } else {
      overflow = true;
    }
  }
  if (p == digits) {
    *value = 0;
    return ParseOutcome::kFailed;
  }
  if (overflow) {
    *value = negative ? LONG_MIN : LONG_MAX;
    return ParseOutcome::kFailed;
  }
  *value = negative ? NegativeOf(magnitude) : static_cast<long>(magnitude);
  return ParseOutcome::kRead;
}

ParseOutcome ClassicParse(const unsigned short* units, std::size_t count, float* value) noexcept {
  return ParseFloating(units, count, value);
}

ParseOutcome ClassicParse(const unsigned short* units, std::size_t count, double* value) noexcept {
  return ParseFloating(units, count, value);
}

}  // namespace internal
}  // namespace velto

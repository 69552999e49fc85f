// Number conversion: the stream path, and the classic-locale path. The
// classic path scans the units with the streams' acceptance rules, reads
// and writes short numbers with exact double arithmetic, and leaves the
// rest to std::from_chars and std::to_chars, which round exactly as strtod
// and printf do.
#include "common/internal/numbers/NumberConversion.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

namespace velto {
namespace internal {
namespace numbers {

namespace {

using unicode::Unit;

// ---- Streams ---------------------------------------------------------------------

// A fresh stream per call keeps no state between calls. The stream reports
// its own failures through flags; the handler only stops what could still
// escape (a throwing facet, memory exhaustion), which gives an empty value.
template <typename T>
vString FormatWithStream(T value, const std::locale* locale) noexcept {
  try {
    std::ostringstream out;
    if (locale != nullptr) out.imbue(*locale);
    out << value;
    return vString(out.str().c_str(), vString::npos);
  } catch (...) {
    return vString();
  }
}

// The exception mask stays empty, so a failed extraction only sets the
// stream's flags; anything that still escapes stores 0 and fails.
template <typename T>
bool ParseWithStream(const vString& text, T* value, const std::locale* locale) noexcept {
  try {
    std::istringstream in(text.toUTF8());
    if (locale != nullptr) in.imbue(*locale);
    in >> *value;
    return !in.fail();
  } catch (...) {
    *value = 0;
    return false;
  }
}

// ---- Characters ----------------------------------------------------------------

// The classic ctype's spaces: blank, \t, \n, \v, \f and \r.
constexpr bool IsClassicSpace(Unit unit) { return unit == ' ' || (unit >= '\t' && unit <= '\r'); }
constexpr bool IsDigit(Unit unit) { return unit >= '0' && unit <= '9'; }
constexpr bool IsSign(Unit unit) { return unit == '+' || unit == '-'; }
constexpr bool IsExponentLetter(Unit unit) { return unit == 'e' || unit == 'E'; }
constexpr unsigned DigitValue(Unit unit) { return static_cast<unsigned>(unit - '0'); }
constexpr char DigitChar(unsigned digit) { return static_cast<char>('0' + digit); }

const Unit* SkipClassicSpace(const Unit* p, const Unit* end) {
  while (p != end && IsClassicSpace(*p)) ++p;
  return p;
}

// Appends ASCII to a NumberText; the callers stay within its capacity.
class TextWriter {
 public:
  explicit TextWriter(NumberText* text) : text_(text) { text_->length = 0; }
  void Put(char c) { text_->chars[text_->length++] = c; }
  void Put(const char* chars, int count) {
    for (int i = 0; i < count; ++i) Put(chars[i]);
  }

 private:
  NumberText* text_;
};

// ---- Exact powers of ten --------------------------------------------------------

// Every power of ten up to 1e22 is a double exactly, so one multiplication
// or division by it rounds just once.
constexpr int kMaxExactPowerOfTen = 22;
constexpr double kPowersOfTen[kMaxExactPowerOfTen + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// `value` × 10^`exponent` rounded once, or false when that power is not
// exact.
bool ScaleByPowerOfTen(double value, int exponent, double* scaled) {
  if (exponent > kMaxExactPowerOfTen || exponent < -kMaxExactPowerOfTen) return false;
  *scaled = exponent >= 0 ? value * kPowersOfTen[exponent] : value / kPowersOfTen[-exponent];
  return true;
}

// Extended precision (x87) would round twice; the shortcuts need one rounding.
constexpr bool kArithmeticRoundsOnce = FLT_EVAL_METHOD == 0;

// ---- Integers ---------------------------------------------------------------------

// -magnitude for a magnitude up to that of LONG_MIN, without overflow.
long NegativeOf(unsigned long magnitude) {
  if (magnitude == 0) return 0;
  return -static_cast<long>(magnitude - 1) - 1;
}

// Reads the digits at `p` with the stream's rule for too many: the limit of
// the type is stored and the extraction fails.
ParseOutcome ReadLongDigits(const Unit* p, const Unit* end, bool negative, long* value) {
  const Unit* const digits = p;
  unsigned long magnitude = 0;
  for (; p != end && IsDigit(*p); ++p) magnitude = magnitude * 10 + DigitValue(*p);
  if (p == digits) {
    *value = 0;
    return ParseOutcome::kFailed;
  }
  // Up to digits10 digits cannot overflow; longer runs are read again with
  // a check at each digit.
  if (p - digits > std::numeric_limits<long>::digits10) {
    const unsigned long limit = static_cast<unsigned long>(LONG_MAX) + (negative ? 1u : 0u);
    magnitude = 0;
    for (const Unit* q = digits; q != p; ++q) {
      const unsigned long digit = DigitValue(*q);
      if (magnitude > (limit - digit) / 10) {
        *value = negative ? LONG_MIN : LONG_MAX;
        return ParseOutcome::kFailed;
      }
      magnitude = magnitude * 10 + digit;
    }
  }
  *value = negative ? NegativeOf(magnitude) : static_cast<long>(magnitude);
  return ParseOutcome::kRead;
}

// ---- Floating-point text -------------------------------------------------------

// The characters that the stream's extraction takes as a floating-point
// number: a sign, digits with at most one '.', and after at least one digit
// an exponent letter with a sign and digits. It hands them to strtod and
// fails unless strtod uses them all, which takes a mantissa digit and, once
// the exponent letter was taken, an exponent digit.
struct FloatingText {
  const Unit* begin;
  const Unit* end;
  bool complete;
};

// A complete text with few significant digits: significand × 10^exponent.
struct ShortDecimal {
  uint64_t significand;
  int exponent;
  bool negative;
};

// 10^15 < 2^53: fifteen digits make a double exactly.
constexpr int kMaxShortDigits = 15;
// Exponents are only read up to here, and fraction digits only counted so
// far; anything beyond is far out of range or left to the exact conversion.
constexpr int kExponentReadLimit = 100000;

// The text the stream takes and, when it has at most kMaxShortDigits
// significant digits (`isShort`), its value as a ShortDecimal: both in one
// pass over the units.
struct ScannedFloating {
  FloatingText text;
  ShortDecimal decimal;
  bool isShort;
};

// Adds the significant digits at `p` to `*scan`; `fraction` digits also
// lower the exponent. Returns the first unit that is no digit.
const Unit* ScanSignificantDigits(const Unit* p, const Unit* end, bool fraction,
                                  ScannedFloating* scan, int* digits) {
  for (; p != end && IsDigit(*p); ++p) {
    if (*digits > 0 || *p != '0') {
      // The count stops at the limit, so that no text can overflow it.
      if (*digits < kMaxShortDigits) {
        ++*digits;
        scan->decimal.significand = scan->decimal.significand * 10 + DigitValue(*p);
      } else {
        scan->isShort = false;
      }
    }
    if (fraction) {
      if (scan->decimal.exponent > -kExponentReadLimit) {
        --scan->decimal.exponent;
      } else {
        scan->isShort = false;
      }
    }
  }
  return p;
}

ScannedFloating ScanFloating(const Unit* p, const Unit* end) {
  ScannedFloating scan{{p, p, false}, {0, 0, false}, true};
  scan.decimal.negative = p != end && *p == '-';
  if (p != end && IsSign(*p)) ++p;
  int digits = 0;
  const Unit* const integer = p;
  p = ScanSignificantDigits(p, end, false, &scan, &digits);
  bool hasDigit = p != integer;
  if (p != end && *p == '.') {
    const Unit* const fraction = ++p;
    p = ScanSignificantDigits(p, end, true, &scan, &digits);
    hasDigit = hasDigit || p != fraction;
  }
  bool complete = hasDigit;
  if (hasDigit && p != end && IsExponentLetter(*p)) {
    ++p;
    const bool negativeExponent = p != end && *p == '-';
    if (p != end && IsSign(*p)) ++p;
    const Unit* const exponent = p;
    int written = 0;
    for (; p != end && IsDigit(*p); ++p) {
      if (written < kExponentReadLimit) written = written * 10 + static_cast<int>(DigitValue(*p));
    }
    complete = p != exponent;
    scan.decimal.exponent += negativeExponent ? -written : written;
  }
  scan.text.end = p;
  scan.text.complete = complete;
  return scan;
}

// The double nearest to `decimal`, when one exact operation gives it.
bool ShortDecimalToDouble(const ShortDecimal& decimal, double* value) {
  double magnitude = 0;
  if (decimal.significand != 0 &&
      !ScaleByPowerOfTen(static_cast<double>(decimal.significand), decimal.exponent, &magnitude)) {
    return false;
  }
  *value = decimal.negative ? -magnitude : magnitude;
  return true;
}

// The float nearest to `decimal`, by way of the nearest double. Rounding
// twice errs only when the double falls exactly halfway between two floats
// (the exact value may lie on either side); those, and values outside the
// normal float range, are left to the exact conversion.
constexpr int kDoubleOnlyBits = DBL_MANT_DIG - FLT_MANT_DIG;
constexpr uint64_t kDoubleOnlyMask = (uint64_t{1} << kDoubleOnlyBits) - 1;
constexpr uint64_t kFloatHalfway = uint64_t{1} << (kDoubleOnlyBits - 1);

bool ShortDecimalToFloat(const ShortDecimal& decimal, float* value) {
  double wide = 0;
  if (!ShortDecimalToDouble(decimal, &wide)) return false;
  const double magnitude = std::fabs(wide);
  if (magnitude != 0 && !(magnitude >= FLT_MIN && magnitude < FLT_MAX)) return false;
  uint64_t bits = 0;
  std::memcpy(&bits, &wide, sizeof bits);
  if ((bits & kDoubleOnlyMask) == kFloatHalfway) return false;
  *value = static_cast<float>(wide);
  return true;
}

bool ShortDecimalToValue(const ShortDecimal& decimal, double* value) {
  return ShortDecimalToDouble(decimal, value);
}
bool ShortDecimalToValue(const ShortDecimal& decimal, float* value) {
  return ShortDecimalToFloat(decimal, value);
}

// The strtod step with from_chars, which takes no '+' and reports overflow
// and rounding to zero without a value; the stream decides those (it stores
// the largest finite value for the one, the zero for the other).
template <typename T>
ParseOutcome ConvertExactly(const FloatingText& text, T* value) {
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
  const ScannedFloating scan = ScanFloating(start, end);
  if (!scan.text.complete) {
    *value = 0;
    return ParseOutcome::kFailed;
  }
  if (kArithmeticRoundsOnce && scan.isShort && ShortDecimalToValue(scan.decimal, value)) {
    return ParseOutcome::kRead;
  }
  return ConvertExactly(scan.text, value);
}

// ---- Floating-point formatting ------------------------------------------------

// The streams' default precision, as "%g": six significant digits.
constexpr int kPrecision = 6;
constexpr uint32_t kSixDigitMin = 100000;
constexpr uint32_t kSixDigitEnd = 1000000;
// Scaled values this close to a rounding tie go to the exact formatter; the
// scaling errs by less than 2^-33.
constexpr double kTieMargin = 1e-7;

// floor(log10(2^e)) for |e| <= 1650, from a fixed-point log10(2).
int FloorLog10OfPowerOfTwo(int e) {
  constexpr int kLog10Of2Times2To18 = 78913;
  constexpr int kShift = 18;
  return e >= 0 ? (e * kLog10Of2Times2To18) >> kShift
                : -(((-e) * kLog10Of2Times2To18) >> kShift) - 1;
}

// The power of two of a double's leading bit (normal values only).
int BinaryExponent(double magnitude) {
  constexpr int kMantissaBits = DBL_MANT_DIG - 1;
  constexpr uint64_t kExponentMask = 0x7FF;
  constexpr int kExponentBias = 1023;
  uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  return static_cast<int>((bits >> kMantissaBits) & kExponentMask) - kExponentBias;
}

// `magnitude` rounded to six significant digits as "%g" rounds it:
// `*digits` in [100000, 999999] and the decimal exponent of the first.
// False for zero, infinity, NaN, magnitudes whose scaling power of ten is
// not exact (outside about 1e-17 to 1e27, so exponents keep two digits), and
// near ties, which the exact formatter decides.
bool RoundToSixDigits(double magnitude, uint32_t* digits, int* exponent) {
  // The binary exponent gives the decimal one or one less.
  int decimalExponent = FloorLog10OfPowerOfTwo(BinaryExponent(magnitude));
  double scaled = 0;
  if (!ScaleByPowerOfTen(magnitude, kPrecision - 1 - decimalExponent, &scaled)) return false;
  if (scaled >= kSixDigitEnd) {
    ++decimalExponent;
    if (!ScaleByPowerOfTen(magnitude, kPrecision - 1 - decimalExponent, &scaled)) return false;
  }
  const auto whole = static_cast<uint32_t>(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < kTieMargin) return false;
  uint32_t rounded = whole + (fraction > 0.5 ? 1 : 0);
  if (rounded == kSixDigitEnd) {
    rounded = kSixDigitMin;
    ++decimalExponent;
  }
  *digits = rounded;
  *exponent = decimalExponent;
  return true;
}

// The "%g" text of six significant digits: trailing zeros dropped, the
// exponent form when the exponent is below -4 or at least the precision.
void WriteSixDigits(bool negative, uint32_t digits, int exponent, NumberText* text) {
  char d[kPrecision];
  for (int i = kPrecision - 1; i >= 0; --i) {
    d[i] = DigitChar(digits % 10);
    digits /= 10;
  }
  int significant = kPrecision;
  while (d[significant - 1] == '0') --significant;

  TextWriter out(text);
  if (negative) out.Put('-');
  if (exponent < -4 || exponent >= kPrecision) {
    out.Put(d[0]);
    if (significant > 1) {
      out.Put('.');
      out.Put(d + 1, significant - 1);
    }
    out.Put('e');
    out.Put(exponent < 0 ? '-' : '+');
    const auto magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    out.Put(DigitChar(magnitude / 10));
    out.Put(DigitChar(magnitude % 10));
  } else if (exponent >= 0) {
    const int integerDigits = exponent + 1;
    out.Put(d, integerDigits);
    if (significant > integerDigits) {
      out.Put('.');
      out.Put(d + integerDigits, significant - integerDigits);
    }
  } else {
    out.Put('0');
    out.Put('.');
    for (int i = 1; i < -exponent; ++i) out.Put('0');
    out.Put(d, significant);
  }
}

// ---- Integer formatting ----------------------------------------------------------

struct DigitPairs {
  char chars[200];
};

constexpr DigitPairs MakeDigitPairs() {
  DigitPairs pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs.chars[2 * i] = static_cast<char>('0' + i / 10);
    pairs.chars[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}

// "00" to "99", for writing two digits per division.
constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// Writes the digits of `value` backwards before `end`; returns the first.
char* WriteDigitsBefore(unsigned long value, char* end) {
  while (value >= 100) {
    const auto pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    *--end = kDigitPairs.chars[pair + 1];
    *--end = kDigitPairs.chars[pair];
  }
  if (value >= 10) {
    const auto pair = static_cast<std::size_t>(value) * 2;
    *--end = kDigitPairs.chars[pair + 1];
    *--end = kDigitPairs.chars[pair];
  } else {
    *--end = DigitChar(static_cast<unsigned>(value));
  }
  return end;
}

// The number of decimal digits of `value`, without a data-dependent branch
// (digit counts of random numbers defeat branch prediction): the bit length
// times log10(2), corrected by one comparison.
uint32_t DecimalDigits(unsigned long value) {
  // clang-format off
  static constexpr unsigned long long kPowers[] = {
      1ull,          10ull,          100ull,          1000ull,          10000ull,
      100000ull,     1000000ull,     10000000ull,     100000000ull,     1000000000ull,
      10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
      100000000000000ull, 1000000000000000ull, 10000000000000000ull,
      100000000000000000ull, 1000000000000000000ull, 10000000000000000000ull};
  // clang-format on
  const unsigned long long nonZero = static_cast<unsigned long long>(value) | 1u;
  const auto bits = static_cast<uint32_t>(64 - __builtin_clzll(nonZero));
  const uint32_t estimate = (bits * 1233u) >> 12;  // 1233 / 4096 ~ log10(2)
  return estimate + (nonZero >= kPowers[estimate] ? 1u : 0u);
}

}  // namespace

bool GlobalLocaleIsClassic() noexcept { return LocaleIsClassic(std::locale()); }

bool LocaleIsClassic(const std::locale& locale) noexcept {
  // Comparing unnamed locales builds their names, which may allocate; the
  // stream path answers for a locale that cannot be compared.
  try {
    return locale == std::locale::classic();
  } catch (...) {
    return false;
  }
}

vString StreamFormat(long value, const std::locale* locale) noexcept {
  return FormatWithStream(value, locale);
}
vString StreamFormat(double value, const std::locale* locale) noexcept {
  return FormatWithStream(value, locale);
}

bool StreamParse(const vString& text, long* value, const std::locale* locale) noexcept {
  return ParseWithStream(text, value, locale);
}
bool StreamParse(const vString& text, float* value, const std::locale* locale) noexcept {
  return ParseWithStream(text, value, locale);
}
bool StreamParse(const vString& text, double* value, const std::locale* locale) noexcept {
  return ParseWithStream(text, value, locale);
}

NumberText ClassicFormat(long value) noexcept {
  const unsigned long magnitude =
      value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  // Digits are written from the end, so the length comes first: no copy.
  uint32_t length = (value < 0 ? 1 : 0) + DecimalDigits(magnitude);
  NumberText text;
  text.length = length;
  WriteDigitsBefore(magnitude, text.chars + length);
  if (value < 0) text.chars[0] = '-';
  return text;
}

NumberText ClassicFormat(double value) noexcept {
  NumberText text{};
  uint32_t digits = 0;
  int exponent = 0;
  if (RoundToSixDigits(std::fabs(value), &digits, &exponent)) {
    WriteSixDigits(std::signbit(value), digits, exponent, &text);
    return text;
  }
  const std::to_chars_result result = std::to_chars(text.chars, text.chars + NumberText::kCapacity,
                                                    value, std::chars_format::general, kPrecision);
  text.length = static_cast<uint32_t>(result.ptr - text.chars);
  return text;
}

ParseOutcome ClassicParse(const unicode::Unit* units, std::size_t count, long* value) noexcept {
  const Unit* const end = units + count;
  const Unit* p = SkipClassicSpace(units, end);
  // Nothing but whitespace: the stream stops before extracting.
  if (p == end) return ParseOutcome::kFailed;
  const bool negative = *p == '-';
  if (IsSign(*p)) ++p;
  return ReadLongDigits(p, end, negative, value);
}

ParseOutcome ClassicParse(const unicode::Unit* units, std::size_t count, float* value) noexcept {
  return ParseFloating(units, count, value);
}

ParseOutcome ClassicParse(const unicode::Unit* units, std::size_t count, double* value) noexcept {
  return ParseFloating(units, count, value);
}

}  // namespace numbers
}  // namespace internal
}  // namespace velto

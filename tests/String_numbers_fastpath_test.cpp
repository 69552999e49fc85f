// The number conversions without streams against the streams themselves:
// under the classic locale every text, value and failure must be the
// stream's, on generated inputs as well as on the edge cases. Under any
// other global locale the members must take the stream path.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/String.h"
#include "common/internal/numbers/NumberConversion.h"
#include "tests/TestUtil.h"

namespace velto {
namespace internal {
namespace numbers {

void PrintTo(ParseOutcome outcome, std::ostream* out) {
  *out << (outcome == ParseOutcome::kRead     ? "kRead"
           : outcome == ParseOutcome::kFailed ? "kFailed"
                                              : "kUndecided");
}

}  // namespace numbers
}  // namespace internal

namespace {

using internal::numbers::ClassicFormat;
using internal::numbers::ClassicParse;
using internal::numbers::ParseOutcome;
using internal::numbers::StreamFormat;
using internal::numbers::StreamParse;
using testing::ScopedGlobalLocale;
using testing::Units;
using testing::UnitsOf;
using testing::Utf8;

// ---- Helpers ----------------------------------------------------------------------

// The units of `text` with everything but printable ASCII escaped, so that
// a failing input can be read and copied.
std::string Describe(const vString& text) {
  std::ostringstream out;
  out << '"';
  for (uint32_t i = 0; i < text.length(); ++i) {
    const unsigned unit = text[i];
    if (unit >= 0x20 && unit < 0x7F && unit != '\\' && unit != '"') {
      out << static_cast<char>(unit);
    } else {
      out << "\\u" << std::hex << unit << std::dec;
    }
  }
  out << '"';
  return out.str();
}

template <typename T>
auto BitsOf(T value) {
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  Bits bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Bitwise equality, so that -0 and 0 differ.
template <typename T>
bool Same(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    return BitsOf(a) == BitsOf(b);
  } else {
    return a == b;
  }
}

// Not 0: shows whether a parse left its variable alone.
constexpr int kUntouched = 7;

// The stream's answer for `text` against ClassicParse: the same success and
// the same stored value, or undecided with the variable untouched.
template <typename T>
::testing::AssertionResult ClassicParseAgrees(const vString& text) {
  T expected = kUntouched;
  const bool expectedRead = StreamParse(text, &expected);
  T actual = kUntouched;
  const ParseOutcome outcome = ClassicParse(text.data(), text.length(), &actual);
  if (outcome == ParseOutcome::kUndecided) {
    if (Same(actual, static_cast<T>(kUntouched))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Describe(text) << ": undecided but stored " << actual;
  }
  const bool actualRead = outcome == ParseOutcome::kRead;
  if (actualRead == expectedRead && Same(actual, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Describe(text) << ": stream " << (expectedRead ? "read " : "failed with ") << expected
         << ", classic " << (actualRead ? "read " : "failed with ") << actual;
}

// toInt's rule on the stream's extraction.
int StreamToInt(const vString& text) {
  long value = 0;
  if (!StreamParse(text, &value)) return 0;
  return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : 0;
}

template <typename T>
T StreamValue(const vString& text) {
  T value = 0;
  StreamParse(text, &value);
  return value;
}

// All four members against the stream, and ClassicParse for each type.
::testing::AssertionResult ParsesAsTheStream(const vString& text) {
  for (const auto& agrees : {ClassicParseAgrees<long>(text), ClassicParseAgrees<float>(text),
                             ClassicParseAgrees<double>(text)}) {
    if (!agrees) return agrees;
  }
  if (text.toInt() != StreamToInt(text)) {
    return ::testing::AssertionFailure() << Describe(text) << ": toInt " << text.toInt();
  }
  if (text.toLong() != StreamValue<long>(text)) {
    return ::testing::AssertionFailure() << Describe(text) << ": toLong " << text.toLong();
  }
  if (!Same(text.toFloat(), StreamValue<float>(text))) {
    return ::testing::AssertionFailure() << Describe(text) << ": toFloat " << text.toFloat();
  }
  if (!Same(text.toDouble(), StreamValue<double>(text))) {
    return ::testing::AssertionFailure() << Describe(text) << ": toDouble " << text.toDouble();
  }
  return ::testing::AssertionSuccess();
}

vString TextOf(const internal::numbers::NumberText& text) {
  return vString(text.chars, text.length);
}

template <typename T>
::testing::AssertionResult FormatsAsTheStream(T value) {
  const vString expected = StreamFormat(value);
  const vString classic = TextOf(ClassicFormat(value));
  const vString member = std::is_same_v<T, long> ? vString::fromLong(static_cast<long>(value))
                                                 : vString::fromDouble(static_cast<double>(value));
  if (classic == expected && member == expected) return ::testing::AssertionSuccess();
  std::ostringstream hex;
  hex << std::hexfloat << value;
  return ::testing::AssertionFailure()
         << hex.str() << ": stream " << expected.toUTF8() << ", classic " << classic.toUTF8()
         << ", member " << member.toUTF8();
}

// ---- Parsing ---------------------------------------------------------------------

// Every unit that can matter to the scan: digits, signs, the decimal point,
// exponent letters, ASCII spaces and near-spaces, letters of "inf", "nan" and
// "0x", a zero unit, and units beyond ASCII (a no-break space, a full-width
// digit, both kinds of lone surrogate).
const std::vector<unsigned short> kAlphabet = {
    '0', '1', '5', '9', '+', '-', '.',  'e',  'E',    ' ',    '\t',   '\r',   0x1C,
    'x', 'i', 'n', 'a', ',', 0,   0x7F, 0xA0, 0xFF11, 0xD800, 0xDC00, 0xFFFD,
};

TEST(NumberFastPathParse, AllShortTextsOfTheAlphabet) {
  // Every text of up to three units over the alphabet (16,276 texts).
  std::vector<unsigned short> units;
  std::vector<std::size_t> digits;
  for (std::size_t length = 0; length <= 3; ++length) {
    digits.assign(length, 0);
    for (;;) {
      units.clear();
      for (std::size_t d : digits) units.push_back(kAlphabet[d]);
      const vString text(units.data(), static_cast<uint32_t>(units.size()));
      ASSERT_TRUE(ParsesAsTheStream(text));
      std::size_t position = 0;
      while (position < length && ++digits[position] == kAlphabet.size()) digits[position++] = 0;
      if (position == length) break;
    }
  }
}

// Random texts shaped like numbers: whitespace, a sign, integer digits, a
// fraction, an exponent, then a tail, each part present or not and drawn
// from the alphabet now and then.
class NumberTextGenerator {
 public:
  explicit NumberTextGenerator(uint64_t seed) : random_(seed) {}

  vString Next() {
    units_.clear();
    if (Chance(4)) Repeat(Below(3), [this] { Put(Pick({' ', '\t', '\n', '\v', '\f', '\r'})); });
    if (Chance(3)) Put(Pick({'+', '-'}));
    if (Chance(8)) Put(Pick({'+', '-', ' '}));
    Digits(Chance(8) ? Below(40) : Below(12));
    if (Chance(2)) {
      Put('.');
      Digits(Chance(8) ? Below(40) : Below(10));
    }
    if (Chance(3)) {
      Put(Pick({'e', 'E'}));
      if (Chance(2)) Put(Pick({'+', '-'}));
      Digits(Chance(10) ? Below(25) : Below(4));
    }
    Repeat(Below(3), [this] { Put(kAlphabet[Below(static_cast<uint32_t>(kAlphabet.size()))]); });
    return vString(units_.data(), static_cast<uint32_t>(units_.size()));
  }

 private:
  uint32_t Below(uint32_t bound) {
    return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random_);
  }
  bool Chance(uint32_t oneIn) { return Below(oneIn) == 0; }
  unsigned short Pick(std::initializer_list<unsigned short> choices) {
    return choices.begin()[Below(static_cast<uint32_t>(choices.size()))];
  }
  template <typename F>
  void Repeat(uint32_t times, F put) {
    for (uint32_t i = 0; i < times; ++i) put();
  }
  void Put(unsigned short unit) { units_.push_back(unit); }
  // Leading zeros now and then; mostly plain digits.
  void Digits(uint32_t count) {
    const bool zeros = Chance(6);
    for (uint32_t i = 0; i < count; ++i) {
      Put(zeros && i < count / 2 ? '0' : static_cast<unsigned short>('0' + Below(10)));
    }
  }

  std::mt19937_64 random_;
  std::vector<unsigned short> units_;
};

TEST(NumberFastPathParse, GeneratedNumberTexts) {
  NumberTextGenerator generator(0x5EED1234);
  for (int i = 0; i < 40000; ++i) ASSERT_TRUE(ParsesAsTheStream(generator.Next()));
}

TEST(NumberFastPathParse, TextsOfFormattedValues) {
  // What the streams write reads back alike, at every precision.
  std::mt19937_64 random(0xF0F0);
  for (int i = 0; i < 5000; ++i) {
    uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    for (int precision : {6, 9, 17, 25}) {
      std::ostringstream out;
      out.precision(precision);
      out << value;
      ASSERT_TRUE(ParsesAsTheStream(Utf8(out.str().c_str())));
    }
  }
}

TEST(NumberFastPathParse, EdgeCases) {
  // clang-format off
  const char* const cases[] = {
      // Integer limits of both widths, and just beyond them.
      "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808",
      "-9223372036854775809", "18446744073709551615", "18446744073709551616",
      "000000000000000000000000000009223372036854775807", "-0", "+0", "-00", "0x1A", "007",
      // Floating-point limits, denormals, underflow and overflow.
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309",
      "-1e309", "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324",
      "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400", "-1e-400",
      "3.4028234663852886e38", "3.4028235677973366e38", "3.4028235677973367e38", "1e39",
      "1.1754943508222875e-38", "1.1754942e-38", "1.4e-45", "7.006e-46", "7.0065e-46", "1e-46",
      // Halfway between two floats, and just beside it.
      "1.0000000596046448", "1.00000005960464477539062", "1.00000005960464477539063",
      "16777217", "16777216.000000001", "33554434", "33554435", "9007199254740993",
      "9007199254740992.5", "0.1", "0.2", "0.3", "1e22", "1e23", "123456789012345",
      "1234567890123456", "1e-22", "1e-23", "4.35e-10",
      // Exponents of every length.
      "1e0", "1e00000000000000000000005", "1e-0000000000000000000005", "0e999999999999",
      "1e999999999999", "1e-999999999999", "0.0000000000000000000000000001e28",
      // The grammar's corners.
      "1.", ".5", "-.5", "+.5", ".", "-.", "+.", "1.e5", ".e5", "1e", "1e+", "1e-", "1E5",
      "1e+5", "1e5.5", "1e5e5", "1..5", "1.5.5", "--1", "+-1", "-+1", "- 1", " -1", "\t\n\v\f\r1",
      "1 ", "inf", "-inf", "nan", "infinity", "0x1p3", "1,5",
  };
  // clang-format on
  for (const char* text : cases) EXPECT_TRUE(ParsesAsTheStream(Utf8(text)));

  // Zero units, non-ASCII whitespace and digits, lone surrogates.
  const vString units[] = {
      Units({'1', 0, '2'}),      Units({0, '5'}),         Units({'-', 0, '5'}),
      Units({'1', 'e', 0, '5'}), Units({0xA0, '5'}),      Units({0x2003, '5'}),
      Units({0x3000, '5'}),      Units({0xFF15}),         Units({'4', 0xFF15}),
      Units({0xD800, '5'}),      Units({'5', 0xDC00}),    Units({'5', '.', 0xD83D}),
      Units({'5', 'e', 0xDE00}), Units({' ', 0x85, '5'}),
  };
  for (const vString& text : units) EXPECT_TRUE(ParsesAsTheStream(text));
}

TEST(NumberFastPathParse, TextsAtTheLengthLimit) {
  // Around the longest text that the classic path converts itself.
  for (std::size_t length :
       {internal::numbers::kMaxClassicNumberLength - 1, internal::numbers::kMaxClassicNumberLength,
        internal::numbers::kMaxClassicNumberLength + 1, std::size_t{400}}) {
    for (const char* prefix : {"", "+", "-", "0.", "-0.000"}) {
      std::string digits(prefix);
      while (digits.size() < length) digits += static_cast<char>('1' + digits.size() % 9);
      EXPECT_TRUE(ParsesAsTheStream(Utf8(digits.c_str())));
      EXPECT_TRUE(ParsesAsTheStream(Utf8((digits + "e-300").c_str())));
    }
  }
}

TEST(NumberFastPathParse, DecidesTypicalTextsWithoutTheStream) {
  // The classic path answers for itself everywhere but at the range limits.
  const char* const typical[] = {
      "0",   "-17", "  42", "3.25kg", "1e3",           "-.5",     "abc",        "",
      "   ", "1e",  "0.1",  "1e-30",  "123456.789e12", "1.5e+08", "9.99999e-05"};
  for (const char* text : typical) {
    const vString value = Utf8(text);
    long asLong = 0;
    float asFloat = 0;
    double asDouble = 0;
    EXPECT_NE(ClassicParse(value.data(), value.length(), &asLong), ParseOutcome::kUndecided)
        << text;
    EXPECT_NE(ClassicParse(value.data(), value.length(), &asFloat), ParseOutcome::kUndecided)
        << text;
    EXPECT_NE(ClassicParse(value.data(), value.length(), &asDouble), ParseOutcome::kUndecided)
        << text;
  }
  // Out of range: the stream's rule (the largest finite value) decides.
  const vString huge = Utf8("-1e309");
  double asDouble = kUntouched;
  EXPECT_EQ(ClassicParse(huge.data(), huge.length(), &asDouble), ParseOutcome::kUndecided);
  EXPECT_EQ(huge.toDouble(), -DBL_MAX);
  const vString tiny = Utf8("1e-50");
  float asFloat = kUntouched;
  EXPECT_EQ(ClassicParse(tiny.data(), tiny.length(), &asFloat), ParseOutcome::kUndecided);
  EXPECT_EQ(tiny.toFloat(), 0.0f);
}

// ---- Formatting --------------------------------------------------------------------

TEST(NumberFastPathFormat, IntegerBoundariesAndPowersOfTen) {
  std::vector<long> values = {0,        1,        -1,           9,           10,
                              -10,      99,       100,          INT_MAX,     INT_MIN,
                              LONG_MAX, LONG_MIN, LONG_MAX - 1, LONG_MIN + 1};
  for (long power = 1; power <= LONG_MAX / 10; power *= 10) {
    for (long value : {power, power - 1, power + 1, power * 10 - 1}) {
      values.push_back(value);
      values.push_back(-value);
    }
  }
  for (long value : values) EXPECT_TRUE(FormatsAsTheStream(value));
  for (int value : {0, 7, -7, INT_MAX, INT_MIN, 1000000, -999999}) {
    EXPECT_EQ(vString::fromInt(value), StreamFormat(static_cast<long>(value))) << value;
  }
}

TEST(NumberFastPathFormat, RandomIntegersOfEveryLength) {
  std::mt19937_64 random(0x1417);
  for (int i = 0; i < 20000; ++i) {
    const int bits = static_cast<int>(random() % (sizeof(long) * CHAR_BIT));
    const auto value = static_cast<long>(static_cast<unsigned long>(random()) >> bits);
    ASSERT_TRUE(FormatsAsTheStream(value));
  }
}

TEST(NumberFastPathFormat, SpecialAndExtremeDoubles) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // clang-format off
  const double values[] = {
      0.0, -0.0, kInfinity, -kInfinity, kNaN, -kNaN, std::copysign(kNaN, -1.0),
      std::numeric_limits<double>::signaling_NaN(), DBL_MAX, -DBL_MAX, DBL_MIN,
      std::nextafter(DBL_MIN, 0.0), std::numeric_limits<double>::denorm_min(), 1e-17, 1e-18,
      9.9999949999999e-18, 1e27, 1e28, 9.999995e27, 1e22, 1e23, 1e-5, 1e-4, 9.999995e-5,
      9.9999949e-5, 0.0001, 999999.5, 999999.4999999999, 999999.5000000001, 99999.95, 100000.0,
      1e6, 9999995.0, 9999985.0, 1234565.0, 1234575.0, 0.5, 1.5, 2.5, 1.0 / 3.0, 2.0 / 3.0,
      123456.5, 1234.565, 0.1234565, 8388608.5, 4503599627370497.0,
  };
  // clang-format on
  for (double value : values) {
    EXPECT_TRUE(FormatsAsTheStream(value));
    EXPECT_TRUE(FormatsAsTheStream(-value));
  }
}

TEST(NumberFastPathFormat, RandomDoubles) {
  std::mt19937_64 random(0xD0B1E);
  for (int i = 0; i < 30000; ++i) {
    // Any bit pattern: every exponent, denormals, infinities and NaNs.
    const uint64_t bits = random();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    ASSERT_TRUE(FormatsAsTheStream(any));
    // Within the range the shortcut covers, most often.
    const double mantissa = 1.0 + static_cast<double>(random() % 1000000000) / 1e9;
    const double scaled = mantissa * std::pow(10.0, static_cast<int>(random() % 50) - 20);
    ASSERT_TRUE(FormatsAsTheStream(scaled));
  }
}

TEST(NumberFastPathFormat, DecimalTiesAndTheirNeighbours) {
  // Seven-digit decimals ending in 5, exact or not in binary, with the
  // doubles beside them: the rounding of "%g" at its closest.
  std::mt19937_64 random(0x71E5);
  for (int i = 0; i < 20000; ++i) {
    const auto digits = static_cast<double>(1000000 + random() % 9000000 / 10 * 10 + 5);
    const double value = digits * std::pow(10.0, static_cast<int>(random() % 40) - 26);
    for (double near : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
      ASSERT_TRUE(FormatsAsTheStream(near));
    }
  }
}

TEST(NumberFastPathFormat, EveryFloatExponent) {
  // fromFloat widens first: floats of every exponent and random mantissas.
  std::mt19937 random(0xF10A7);
  for (uint32_t exponent = 0; exponent < 256; ++exponent) {
    for (int i = 0; i < 40; ++i) {
      const uint32_t bits = (exponent << 23) | (random() & 0x807FFFFFu);
      float value = 0;
      std::memcpy(&value, &bits, sizeof value);
      ASSERT_TRUE(FormatsAsTheStream(static_cast<double>(value)));
      ASSERT_EQ(vString::fromFloat(value), StreamFormat(static_cast<double>(value)));
    }
  }
}

// ---- The global locale decides the path -----------------------------------------

struct CommaDecimalPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(NumberFastPathLocale, OnlyTheClassicLocaleCounts) {
  EXPECT_TRUE(internal::numbers::GlobalLocaleIsClassic());
  {
    ScopedGlobalLocale byName(std::locale("C"));
    EXPECT_TRUE(internal::numbers::GlobalLocaleIsClassic());
  }
  {
    // Same name for every category, built anew.
    ScopedGlobalLocale combined(
        std::locale(std::locale::classic(), std::locale::classic(), std::locale::all));
    EXPECT_TRUE(internal::numbers::GlobalLocaleIsClassic());
  }
  {
    ScopedGlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimalPoint));
    EXPECT_FALSE(internal::numbers::GlobalLocaleIsClassic());
  }
  EXPECT_TRUE(internal::numbers::GlobalLocaleIsClassic());
}

TEST(NumberFastPathLocale, OtherLocalesTakeTheStreamPath) {
  ScopedGlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimalPoint));
  // The classic answers would be "2.5" and 2.0; the stream's follow the facet.
  EXPECT_EQ(TextOf(ClassicFormat(2.5)).toUTF8(), "2.5");
  EXPECT_EQ(vString::fromDouble(2.5).toUTF8(), "2,5");
  EXPECT_EQ(vString::fromFloat(-0.25f).toUTF8(), "-0,25");
  EXPECT_EQ(Utf8("2,5").toDouble(), 2.5);
  EXPECT_EQ(Utf8("-0,75").toFloat(), -0.75f);
  // Texts that the facet does not touch still read alike.
  NumberTextGenerator generator(0xC0FFEE);
  for (int i = 0; i < 2000; ++i) {
    const vString text = generator.Next();
    ASSERT_EQ(text.toLong(), StreamValue<long>(text)) << Describe(text);
    ASSERT_TRUE(Same(text.toDouble(), StreamValue<double>(text))) << Describe(text);
  }
}

}  // namespace
}  // namespace velto

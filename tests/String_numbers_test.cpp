// Numbers to text and back through the standard streams. The expectations
// pin exact values, texts and failures, so that any faster conversion can be
// checked against them.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ios>
#include <limits>
#include <locale>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "common/String.h"
#include "tests/LogCapture.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::ScopedGlobalLocale;
using testing::Units;
using testing::Utf8;

static_assert(sizeof(long) == 4 || sizeof(long) == 8, "expectations exist for 32 and 64 bits");
constexpr bool kLongIs64Bit = sizeof(long) == 8;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- Locales ------------------------------------------------------------------------

// The classic locale with another facet in it.
template <typename Facet>
std::locale ClassicWith() {
  return std::locale(std::locale::classic(), new Facet);
}

struct CommaDecimalPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

struct GroupsOfThree : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// Every exactness case below runs twice: the plain members under the classic
// global locale, and the explicit classic forms while the global locale has a
// comma for the decimal point and groups digits with '.', where a form that
// leaked the global locale would read "2.5" as 25 and write "2,5".
enum class Form { kGlobalClassic, kExplicitClassicUnderComma };

void PrintTo(Form form, std::ostream* out) {
  *out << (form == Form::kGlobalClassic ? "GlobalClassic" : "ExplicitClassicUnderComma");
}

class NumberForms : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    if (explicit_) global_.emplace(ClassicWith<GroupsOfThree>());
  }

  vString FromInt(int value) const {
    return explicit_ ? vString::fromInt(value, std::locale::classic()) : vString::fromInt(value);
  }
  vString FromLong(long value) const {
    return explicit_ ? vString::fromLong(value, std::locale::classic()) : vString::fromLong(value);
  }
  vString FromFloat(float value) const {
    return explicit_ ? vString::fromFloat(value, std::locale::classic())
                     : vString::fromFloat(value);
  }
  vString FromDouble(double value) const {
    return explicit_ ? vString::fromDouble(value, std::locale::classic())
                     : vString::fromDouble(value);
  }
  int ToInt(const vString& text) const {
    return explicit_ ? text.toInt(std::locale::classic()) : text.toInt();
  }
  long ToLong(const vString& text) const {
    return explicit_ ? text.toLong(std::locale::classic()) : text.toLong();
  }
  float ToFloat(const vString& text) const {
    return explicit_ ? text.toFloat(std::locale::classic()) : text.toFloat();
  }
  double ToDouble(const vString& text) const {
    return explicit_ ? text.toDouble(std::locale::classic()) : text.toDouble();
  }

 private:
  const bool explicit_ = GetParam() == Form::kExplicitClassicUnderComma;
  std::optional<ScopedGlobalLocale> global_;
};

INSTANTIATE_TEST_SUITE_P(BothForms, NumberForms,
                         ::testing::Values(Form::kGlobalClassic, Form::kExplicitClassicUnderComma),
                         [](const ::testing::TestParamInfo<Form>& test) {
                           return std::string(test.param == Form::kGlobalClassic
                                                  ? "GlobalClassic"
                                                  : "ExplicitClassicUnderComma");
                         });

// ---- Formatting ------------------------------------------------------------------

TEST_P(NumberForms, FromIntWritesDecimalDigits) {
  const struct {
    int value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-42, "-42"},
      {42, "42"},
      {1000000, "1000000"},
      {INT_MAX, "2147483647"},
      {INT_MIN, "-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromInt(c.value).toUTF8(), c.text);
    EXPECT_EQ(FromLong(c.value).toUTF8(), c.text) << "fromLong must agree";
  }
}

TEST_P(NumberForms, FromLongWritesTheWholeRangeOfLong) {
  EXPECT_EQ(FromLong(-2147483647L - 1).toUTF8(), "-2147483648");
  EXPECT_EQ(FromLong(LONG_MAX).toUTF8(), kLongIs64Bit ? "9223372036854775807" : "2147483647");
  EXPECT_EQ(FromLong(LONG_MIN).toUTF8(), kLongIs64Bit ? "-9223372036854775808" : "-2147483648");
}

struct DoubleFormatCase {
  double value;
  const char* text;
};

TEST_P(NumberForms, FromDoubleWritesTheGeneralFormWithSixDigits) {
  const DoubleFormatCase cases[] = {
      {3.0, "3"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333"},
      {123456.7, "123457"},
      {100000.0, "100000"},
      {999999.4, "999999"},
      {999999.5, "1e+06"},  // rounding to six digits moves to the exponent form
      {1000000.0, "1e+06"},
      {123456789.0, "1.23457e+08"},
      {1e20, "1e+20"},
      {1e100, "1e+100"},
      {0.0001, "0.0001"},
      {0.000123456789, "0.000123457"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {-2.5, "-2.5"},
      {1234.5, "1234.5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {DBL_MAX, "1.79769e+308"},
      {std::numeric_limits<double>::denorm_min(), "4.94066e-324"},
      {kInfinity, "inf"},
      {-kInfinity, "-inf"},
      {kNaN, "nan"},
      {std::copysign(kNaN, -1.0), "-nan"},
  };
  for (const DoubleFormatCase& c : cases) {
    EXPECT_EQ(FromDouble(c.value).toUTF8(), c.text);
  }
}

// The text of a negative float NaN once widened by this machine: x86 and ARM
// keep the sign, RISC-V gives its one canonical NaN, which is positive. The
// conversion runs here, not in the compiler, which keeps the sign.
const char* NegativeNanWidened() {
  volatile float nan = std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f);
  const double widened = nan;
  return std::signbit(widened) ? "-nan" : "nan";
}

TEST_P(NumberForms, FromFloatWidensToDoubleBeforeFormatting) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},  // 0.100000001490116... as a double
      {16777216.0f, "1.67772e+07"},
      {1.0f / 3.0f, "0.333333"},
      {-2.5f, "-2.5"},
      {FLT_MAX, "3.40282e+38"},
      {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f), NegativeNanWidened()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromFloat(c.value).toUTF8(), c.text);
    EXPECT_EQ(FromDouble(static_cast<double>(c.value)).toUTF8(), c.text)
        << "fromDouble of the widened float must agree";
  }
}

// ---- Parsing ------------------------------------------------------------------------

// Inputs whose results are the same whatever the width of long.
struct ParseCase {
  vString text;
  int asInt;  // toInt and toLong
  float asFloat;
  double asDouble;
};

TEST_P(NumberForms, ParseReadsTheNumberAtTheFront) {
  const ParseCase cases[] = {
      {Utf8("12abc"), 12, 12.0f, 12.0},
      {Utf8("3.25kg"), 3, 3.25f, 3.25},
      {Utf8("42"), 42, 42.0f, 42.0},
      {Utf8("42   "), 42, 42.0f, 42.0},
      {Utf8("007"), 7, 7.0f, 7.0},
      {Utf8("3.9"), 3, 3.9f, 3.9},
      {Utf8("1e3"), 1, 1000.0f, 1000.0},
      {Utf8("1E3"), 1, 1000.0f, 1000.0},
      {Utf8("1e+3x"), 1, 1000.0f, 1000.0},
      {Utf8("1e0005"), 1, 100000.0f, 100000.0},
      {Utf8("2.5e-3"), 2, 0.0025f, 0.0025},
      {Utf8("00.5e-1"), 0, 0.05f, 0.05},
      {Utf8(".5"), 0, 0.5f, 0.5},
      {Utf8("1..2"), 1, 1.0f, 1.0},
      {Utf8("1,000"), 1, 1.0f, 1.0},  // the classic locale groups no digits
      {Utf8("1,5"), 1, 1.0f, 1.0},    // nor takes ',' for the decimal point
      {Utf8("0x1A"), 0, 0.0f, 0.0},   // decimal only: the reading stops at x
      {Utf8("0x1p4"), 0, 0.0f, 0.0},
      {Utf8("2147483647"), INT_MAX, 2147483647.0f, 2147483647.0},
      {Utf8("-2147483648"), INT_MIN, -2147483648.0f, -2147483648.0},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ToInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(ToFloat(c.text), c.asFloat) << c.text;
    EXPECT_EQ(ToDouble(c.text), c.asDouble) << c.text;
    EXPECT_EQ(ToLong(c.text), c.asInt) << c.text;
  }
}

TEST_P(NumberForms, ParseSignsAndLeadingAsciiWhitespace) {
  const ParseCase cases[] = {
      {Utf8(" 42"), 42, 42.0f, 42.0},     {Utf8("\t\n\v\f\r 42"), 42, 42.0f, 42.0},
      {Utf8("  +42  "), 42, 42.0f, 42.0}, {Utf8("+5"), 5, 5.0f, 5.0},
      {Utf8("-17"), -17, -17.0f, -17.0},  {Utf8("-.5"), 0, -0.5f, -0.5},
      {Utf8("-"), 0, 0.0f, 0.0},          {Utf8("+"), 0, 0.0f, 0.0},
      {Utf8("- 5"), 0, 0.0f, 0.0},        {Utf8("+-5"), 0, 0.0f, 0.0},
      {Utf8("--5"), 0, 0.0f, 0.0},        {Utf8("4 2"), 4, 4.0f, 4.0},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ToInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(ToLong(c.text), c.asInt) << c.text;
    EXPECT_EQ(ToFloat(c.text), c.asFloat) << c.text;
    EXPECT_EQ(ToDouble(c.text), c.asDouble) << c.text;
  }
}

TEST_P(NumberForms, ParseTextWithoutANumberReadsAsZero) {
  // clang-format off
  const vString cases[] = {
      Utf8(""), Utf8("   "), Utf8("abc"), Utf8("."), Utf8("e5"), Utf8(".e5"), Utf8("+.e5"),
      Utf8("inf"), Utf8("-inf"), Utf8("infinity"), Utf8("nan"), Utf8("NAN"),
      // An exponent letter without digits spoils a floating-point number.
      Utf8("1e"), Utf8("1e+"), Utf8("1.5e"), Utf8("12em"),
  };
  // clang-format on
  for (const vString& text : cases) {
    EXPECT_EQ(ToFloat(text), 0.0f) << text;
    EXPECT_EQ(ToDouble(text), 0.0) << text;
    EXPECT_FALSE(std::signbit(ToDouble(text))) << text;
  }
  // The integers read the digits before the exponent letter.
  EXPECT_EQ(ToInt(Utf8("1.5e")), 1);
  EXPECT_EQ(ToInt(Utf8("12em")), 12);
  EXPECT_EQ(ToLong(Utf8("12em")), 12);
  for (const char* text : {"", "   ", "abc", ".", "inf", "nan", "-", "+"}) {
    EXPECT_EQ(ToInt(Utf8(text)), 0) << text;
    EXPECT_EQ(ToLong(Utf8(text)), 0) << text;
  }
}

TEST_P(NumberForms, ParseOnlyAsciiWhitespaceAndDigitsCount) {
  // clang-format off
  const ParseCase cases[] = {
      {Utf8("\u00A042"), 0, 0.0f, 0.0},  // no-break space
      {Utf8("\u3000" "42"), 0, 0.0f, 0.0},  // ideographic space
      {Utf8("\u2003" "42"), 0, 0.0f, 0.0},  // em space
      {Utf8("\u0085" "42"), 0, 0.0f, 0.0},  // next line
      {Utf8("\x1c" "42"), 0, 0.0f, 0.0},  // a separator control: not a space in C
      {Utf8("\uFF15"), 0, 0.0f, 0.0},       // full-width 5
      {Utf8("4\uFF152"), 4, 4.0f, 4.0},     // the reading stops at it
      {Utf8("\u22125"), 0, 0.0f, 0.0},      // minus sign
      {Utf8("\u0665"), 0, 0.0f, 0.0},       // Arabic-Indic 5
      {Utf8("1\u00B75"), 1, 1.0f, 1.0},     // middle dot is no decimal point
      // The whole UTF-8 form is read, zero units included.
      {Units({'1', 0, '2'}), 1, 1.0f, 1.0},
      {Units({0, '5'}), 0, 0.0f, 0.0},
      // An unpaired surrogate becomes U+FFFD, which is no digit.
      {Units({0xD800, '5'}), 0, 0.0f, 0.0},
      {Units({'5', 0xDC00}), 5, 5.0f, 5.0},
  };
  // clang-format on
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ToInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(ToLong(c.text), c.asInt) << c.text;
    EXPECT_EQ(ToFloat(c.text), c.asFloat) << c.text;
    EXPECT_EQ(ToDouble(c.text), c.asDouble) << c.text;
  }
}

TEST_P(NumberForms, ParseKeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(ToDouble(Utf8("-0"))));
  EXPECT_TRUE(std::signbit(ToFloat(Utf8("-0.0"))));
  EXPECT_TRUE(std::signbit(ToDouble(Utf8("-1e-400"))));
  EXPECT_FALSE(std::signbit(ToDouble(Utf8("0"))));
  EXPECT_FALSE(std::signbit(ToDouble(Utf8("-"))));
  EXPECT_EQ(ToInt(Utf8("-0")), 0);
}

// Expected results for each width of long; toInt and toDouble never depend
// on it.
struct WideIntegerCase {
  const char* text;
  long long longIf32Bit;
  long long longIf64Bit;
  int asInt;
  double asDouble;
};

TEST_P(NumberForms, ToLongOutOfRangeStoresTheLimitOfTheType) {
  constexpr long long kMax32 = INT32_MAX;
  constexpr long long kMin32 = INT32_MIN;
  constexpr long long kMax64 = INT64_MAX;
  constexpr long long kMin64 = INT64_MIN;
  const WideIntegerCase cases[] = {
      {"2147483647", kMax32, kMax32, INT32_MAX, 2147483647.0},
      {"-2147483648", kMin32, kMin32, INT32_MIN, -2147483648.0},
      {"2147483648", kMax32, 2147483648LL, 0, 2147483648.0},
      {"-2147483649", kMin32, -2147483649LL, 0, -2147483649.0},
      {"4294967296", kMax32, 4294967296LL, 0, 4294967296.0},
      {"  -4294967296xyz", kMin32, -4294967296LL, 0, -4294967296.0},
      {"123456789012", kMax32, 123456789012LL, 0, 123456789012.0},
      {"9223372036854775807", kMax32, kMax64, 0, 9223372036854775807.0},
      {"9223372036854775808", kMax32, kMax64, 0, 9223372036854775808.0},
      {"-9223372036854775808", kMin32, kMin64, 0, -9223372036854775808.0},
      {"-9223372036854775809", kMin32, kMin64, 0, -9223372036854775809.0},
      {"99999999999999999999999", kMax32, kMax64, 0, 99999999999999999999999.0},
      {"-99999999999999999999999", kMin32, kMin64, 0, -99999999999999999999999.0},
  };
  for (const WideIntegerCase& c : cases) {
    const vString text = Utf8(c.text);
    const long long expected = kLongIs64Bit ? c.longIf64Bit : c.longIf32Bit;
    EXPECT_EQ(static_cast<long long>(ToLong(text)), expected) << c.text;
    EXPECT_EQ(ToInt(text), c.asInt) << c.text;
    EXPECT_EQ(ToDouble(text), c.asDouble) << c.text;
  }
}

TEST_P(NumberForms, ToFloatingPointOutOfRangeAndUnderflow) {
  const struct {
    const char* text;
    double value;
  } doubles[] = {
      {"1e309", DBL_MAX},
      {"-1e309", -DBL_MAX},
      {"1.7976931348623157e308", DBL_MAX},
      {"1e-400", 0.0},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"2e-320", 2e-320},
  };
  for (const auto& c : doubles) EXPECT_EQ(ToDouble(Utf8(c.text)), c.value) << c.text;

  const struct {
    const char* text;
    float value;
  } floats[] = {
      {"1e39", FLT_MAX},
      {"-1e39", -FLT_MAX},
      {"3.4028236e38", FLT_MAX},
      {"1e309", FLT_MAX},
      {"3.4028235e38", FLT_MAX},
      {"1e-46", 0.0f},
      {"1e-45", std::numeric_limits<float>::denorm_min()},
  };
  for (const auto& c : floats) EXPECT_EQ(ToFloat(Utf8(c.text)), c.value) << c.text;

  // The integers read the digits before the exponent.
  EXPECT_EQ(ToInt(Utf8("1e309")), 1);
  EXPECT_EQ(ToLong(Utf8("1e309")), 1);
}

TEST_P(NumberForms, ToFloatRoundsFromTheTextNotByWayOfDouble) {
  // Just above the midpoint of 1 and the next float; as a double it is the
  // midpoint itself, which would round to even, down to 1.
  const vString text = Utf8("1.0000000596046448");
  EXPECT_EQ(ToFloat(text), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(static_cast<float>(ToDouble(text)), 1.0f);
}

TEST_P(NumberForms, NumbersFormattedValuesReadBack) {
  for (int value : {0, 1, -1, 12345, -98765, INT_MAX, INT_MIN}) {
    EXPECT_EQ(ToInt(FromInt(value)), value);
    EXPECT_EQ(ToLong(FromInt(value)), value);
  }
  for (long value : {LONG_MAX, LONG_MIN, 0L}) EXPECT_EQ(ToLong(FromLong(value)), value);
  EXPECT_EQ(ToInt(FromLong(LONG_MAX)), kLongIs64Bit ? 0 : INT_MAX);

  // Six significant digits survive, no more.
  EXPECT_EQ(ToDouble(FromDouble(1.0 / 3.0)), 0.333333);
  EXPECT_EQ(ToDouble(FromDouble(123456789.0)), 123457000.0);
  EXPECT_EQ(ToDouble(FromDouble(2.5)), 2.5);
  EXPECT_EQ(ToFloat(FromFloat(0.1f)), 0.1f);
  EXPECT_EQ(ToDouble(FromDouble(DBL_MAX)), 1.79769e308);
  // The texts of infinities and NaN do not read back.
  EXPECT_EQ(ToDouble(FromDouble(kInfinity)), 0.0);
  EXPECT_EQ(ToDouble(FromDouble(kNaN)), 0.0);
}

TEST(StringNumbers, WriteNothingToTheLog) {
  testing::LogCapture log;
  Utf8("abc").toInt();
  Utf8("99999999999999999999").toLong();
  Utf8("1e999").toDouble();
  Units({0xD800}).toFloat();
  vString::fromDouble(kNaN);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(log.checks().empty());
}

// ---- The global locale -----------------------------------------------------------

TEST(StringNumbersLocale, FollowTheGlobalDecimalPoint) {
  {
    ScopedGlobalLocale comma(ClassicWith<CommaDecimalPoint>());
    EXPECT_EQ(vString::fromDouble(2.5).toUTF8(), "2,5");
    EXPECT_EQ(vString::fromDouble(1.5e-7).toUTF8(), "1,5e-07");
    EXPECT_EQ(vString::fromDouble(123456789.0).toUTF8(), "1,23457e+08");
    EXPECT_EQ(vString::fromFloat(0.25f).toUTF8(), "0,25");
    EXPECT_EQ(vString::fromInt(1234567).toUTF8(), "1234567");
    EXPECT_EQ(Utf8("2,5").toDouble(), 2.5);
    EXPECT_EQ(Utf8("0,25").toFloat(), 0.25f);
    EXPECT_EQ(Utf8("2.5").toDouble(), 2.0);  // '.' is no longer a decimal point
    EXPECT_EQ(Utf8("2,5").toInt(), 2);
  }
  // Restored: the classic decimal point again.
  EXPECT_EQ(vString::fromDouble(2.5).toUTF8(), "2.5");
  EXPECT_EQ(Utf8("2,5").toDouble(), 2.0);
}

TEST(StringNumbersLocale, FollowTheGlobalDigitGrouping) {
  ScopedGlobalLocale grouped(ClassicWith<GroupsOfThree>());
  EXPECT_EQ(vString::fromInt(1234567).toUTF8(), "1.234.567");
  EXPECT_EQ(vString::fromLong(-1234).toUTF8(), "-1.234");
  EXPECT_EQ(vString::fromInt(123).toUTF8(), "123");
  EXPECT_EQ(vString::fromDouble(123456.7).toUTF8(), "123.457");
  EXPECT_EQ(Utf8("1.234.567").toInt(), 1234567);
  EXPECT_EQ(Utf8("1.234,5").toDouble(), 1234.5);
  // Misplaced separators fail the extraction after the digits were stored:
  // toInt answers 0, the others what the extraction left.
  EXPECT_EQ(Utf8("1.23").toInt(), 0);
  EXPECT_EQ(Utf8("1.23").toLong(), 123);
  EXPECT_EQ(Utf8("2.5").toDouble(), 25.0);
}

// Facets whose conversions throw: the streams catch them, and nothing leaves
// the library.
struct ThrowingNumPut : std::num_put<char> {
  using std::num_put<char>::do_put;
  iter_type do_put(iter_type, std::ios_base&, char, long) const override {
    throw std::runtime_error("put long");
  }
  iter_type do_put(iter_type, std::ios_base&, char, double) const override {
    throw std::runtime_error("put double");
  }
};

struct ThrowingNumGet : std::num_get<char> {
  using std::num_get<char>::do_get;
  iter_type do_get(iter_type, iter_type, std::ios_base&, std::ios_base::iostate&,
                   long&) const override {
    throw 42;
  }
  iter_type do_get(iter_type, iter_type, std::ios_base&, std::ios_base::iostate&,
                   float&) const override {
    throw 42;
  }
  iter_type do_get(iter_type, iter_type, std::ios_base&, std::ios_base::iostate&,
                   double&) const override {
    throw 42;
  }
};

TEST(StringNumbersLocale, ExplicitFormsFollowTheLocaleGivenNotTheGlobalOne) {
  const std::locale grouped = ClassicWith<GroupsOfThree>();
  // The global locale is the classic one; the given one decides.
  EXPECT_EQ(vString::fromDouble(2.5, grouped).toUTF8(), "2,5");
  EXPECT_EQ(vString::fromFloat(0.25f, grouped).toUTF8(), "0,25");
  EXPECT_EQ(vString::fromInt(1234567, grouped).toUTF8(), "1.234.567");
  EXPECT_EQ(vString::fromLong(-1234, grouped).toUTF8(), "-1.234");
  EXPECT_EQ(Utf8("1.234,5").toDouble(grouped), 1234.5);
  EXPECT_EQ(Utf8("0,25").toFloat(grouped), 0.25f);
  EXPECT_EQ(Utf8("1.234.567").toInt(grouped), 1234567);
  EXPECT_EQ(Utf8("1.23").toLong(grouped), 123);  // misplaced separator: failed, value kept
  EXPECT_EQ(Utf8("1.23").toInt(grouped), 0);
  // A copy of the classic locale is the classic locale: the same answers.
  const std::locale copy = std::locale::classic();
  EXPECT_EQ(vString::fromDouble(1.5e-7, copy).toUTF8(), "1.5e-07");
  EXPECT_EQ(Utf8("1,5").toDouble(copy), 1.0);
  // A named locale (here "C" by name) is taken like any other.
  EXPECT_EQ(Utf8("2.5").toDouble(std::locale("C")), 2.5);
}

TEST(StringNumbersLocale, ThrowingFacetsGiveEmptyTextOrZero) {
  {
    ScopedGlobalLocale throwing(ClassicWith<ThrowingNumPut>());
    EXPECT_TRUE(vString::fromInt(5).isEmpty());
    EXPECT_TRUE(vString::fromLong(5).isEmpty());
    EXPECT_TRUE(vString::fromFloat(5.0f).isEmpty());
    EXPECT_TRUE(vString::fromDouble(5.0).isEmpty());
  }
  {
    ScopedGlobalLocale throwing(ClassicWith<ThrowingNumGet>());
    EXPECT_EQ(Utf8("5").toInt(), 0);
    EXPECT_EQ(Utf8("5").toLong(), 0);
    EXPECT_EQ(Utf8("5").toFloat(), 0.0f);
    EXPECT_EQ(Utf8("5").toDouble(), 0.0);
  }
  EXPECT_EQ(Utf8("5").toInt(), 5);
  // The same facets given explicitly, under the classic global locale.
  const std::locale put = ClassicWith<ThrowingNumPut>();
  const std::locale get = ClassicWith<ThrowingNumGet>();
  EXPECT_TRUE(vString::fromInt(5, put).isEmpty());
  EXPECT_TRUE(vString::fromDouble(5.0, put).isEmpty());
  EXPECT_EQ(Utf8("5").toInt(get), 0);
  EXPECT_EQ(Utf8("5").toLong(get), 0);
  EXPECT_EQ(Utf8("5").toFloat(get), 0.0f);
  EXPECT_EQ(Utf8("5").toDouble(get), 0.0);
}

}  // namespace
}  // namespace velto

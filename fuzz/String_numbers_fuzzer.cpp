// Number conversion against the standard streams it must agree with: every
// toInt, toLong, toFloat and toDouble of number-like text (signs, digits,
// points, exponents, the six ASCII spaces, look-alikes beyond ASCII, lone
// surrogates, zero units, runs of digits past the fast path's length limit)
// is compared, bit for bit, with a fresh std::istringstream of the text's
// UTF-8 under the classic locale; fromInt, fromLong, fromFloat and
// fromDouble of arbitrary bit patterns (NaN, infinities, denormals) and of
// the values just read, with their neighbours, against a fresh
// std::ostringstream.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "common/String.h"
#include "common/internal/numbers/NumberConversion.h"
#include "fuzz/FuzzSupport.h"

namespace {

using velto::vString;
using velto_fuzz::Units;
namespace internal = velto::internal;

// Must match the numbers alphabet in fuzz/make_seeds.py.
const unsigned short kAlphabet[] = {
    '0', '1', '2', '3',    '4',    '5',    '6',    '7',    '8',    '9',    '.',    'e',
    'E', '+', '-', ' ',    '\t',   '\n',   '\v',   '\f',   '\r',   'x',    'i',    'n',
    'f', 'a', ',', 0x0000, 0x00A0, 0x3000, 0x0660, 0xFF11, 0x2212, 0xD83D, 0xDE00, 0xDC00,
};
constexpr unsigned kAlphabetSize = sizeof(kAlphabet) / sizeof(kAlphabet[0]);
constexpr std::size_t kMaxTokens = 64;
constexpr uint8_t kFirstRunToken = 0xE0;  // below: one unit of the alphabet
constexpr uint8_t kFirstAnyUnitToken = 0xF0;
constexpr uint8_t kMaxRunLength = 80;

// Tokens: mostly single units of the alphabet, sometimes a run of one digit
// (long texts), sometimes any 16-bit unit.
Units ConsumeNumberText(FuzzedDataProvider& data) {
  const std::size_t tokens = data.ConsumeIntegralInRange<std::size_t>(0, kMaxTokens);
  Units units;
  for (std::size_t i = 0; i < tokens && data.remaining_bytes() > 0; ++i) {
    const uint8_t token = data.ConsumeIntegral<uint8_t>();
    if (token < kFirstRunToken) {
      units.push_back(kAlphabet[token % kAlphabetSize]);
    } else if (token < kFirstAnyUnitToken) {
      const uint8_t length = data.ConsumeIntegralInRange<uint8_t>(1, kMaxRunLength);
      const auto digit = static_cast<unsigned short>('0' + data.ConsumeIntegralInRange<int>(0, 9));
      units.insert(units.end(), length, digit);
    } else {
      units.push_back(data.ConsumeIntegral<uint16_t>());
    }
  }
  return units;
}

std::string Printable(const Units& units) {
  std::string out;
  for (unsigned short unit : units) {
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\u%04x", unit);
      out += escape;
    }
  }
  return out;
}

template <typename T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// What a fresh stream extracts from `utf8`: the value as it left it (from
// `initial`) and whether the extraction succeeded.
template <typename T>
struct Extracted {
  T value;
  bool ok;
};

template <typename T>
Extracted<T> StreamExtract(const std::string& utf8, T initial) {
  std::istringstream in(utf8);
  T value = initial;
  in >> value;
  return {value, !in.fail()};
}

template <typename T>
std::string StreamText(T value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The classic path decides or leaves the text to the stream; what it
// decides must be the stream's answer, and an undecided text keeps `*value`.
template <typename T>
void CheckClassicParse(const Units& units, const Extracted<T>& expected, const char* type) {
  const T sentinel = static_cast<T>(-7);
  T value = sentinel;
  const internal::numbers::ParseOutcome outcome =
      internal::numbers::ClassicParse(units.data(), units.size(), &value);
  if (outcome == internal::numbers::ParseOutcome::kUndecided) {
    VELTO_FUZZ_CHECK(SameBits(value, sentinel), "ClassicParse<%s> undecided but stored: \"%s\"",
                     type, Printable(units).c_str());
    return;
  }
  const bool ok = outcome == internal::numbers::ParseOutcome::kRead;
  VELTO_FUZZ_CHECK(ok == expected.ok, "ClassicParse<%s> success %d, stream %d: \"%s\"", type, ok,
                   expected.ok, Printable(units).c_str());
  // Whitespace only: the stream stores nothing, the sentinel stays.
  const Extracted<T> fromSentinel = StreamExtract(
      velto::vString(units.data(), static_cast<uint32_t>(units.size())).toUTF8(), sentinel);
  VELTO_FUZZ_CHECK(SameBits(value, fromSentinel.value), "ClassicParse<%s> value differs: \"%s\"",
                   type, Printable(units).c_str());
}

struct Parsed {
  float f;
  double d;
};

Parsed CheckParsing(const Units& units) {
  const vString value(units.data(), static_cast<uint32_t>(units.size()));
  const std::string utf8 = value.toUTF8();

  const Extracted<long> asLong = StreamExtract<long>(utf8, 0);
  VELTO_FUZZ_CHECK(value.toLong() == asLong.value, "toLong %ld, stream %ld: \"%s\"", value.toLong(),
                   asLong.value, Printable(units).c_str());
  const bool fits = asLong.value >= std::numeric_limits<int>::min() &&
                    asLong.value <= std::numeric_limits<int>::max();
  const long expectedInt = asLong.ok && fits ? asLong.value : 0;
  VELTO_FUZZ_CHECK(value.toInt() == expectedInt, "toInt %d, stream %ld: \"%s\"", value.toInt(),
                   expectedInt, Printable(units).c_str());

  const Extracted<float> asFloat = StreamExtract<float>(utf8, 0);
  VELTO_FUZZ_CHECK(SameBits(value.toFloat(), asFloat.value), "toFloat %a, stream %a: \"%s\"",
                   static_cast<double>(value.toFloat()), static_cast<double>(asFloat.value),
                   Printable(units).c_str());
  const Extracted<double> asDouble = StreamExtract<double>(utf8, 0);
  VELTO_FUZZ_CHECK(SameBits(value.toDouble(), asDouble.value), "toDouble %a, stream %a: \"%s\"",
                   value.toDouble(), asDouble.value, Printable(units).c_str());

  // Integers are always decided without the stream.
  long decided = 0;
  VELTO_FUZZ_CHECK(internal::numbers::ClassicParse(units.data(), units.size(), &decided) !=
                       internal::numbers::ParseOutcome::kUndecided,
                   "ClassicParse<long> undecided: \"%s\"", Printable(units).c_str());
  CheckClassicParse(units, asLong, "long");
  CheckClassicParse(units, asFloat, "float");
  CheckClassicParse(units, asDouble, "double");
  return {asFloat.value, asDouble.value};
}

void CheckFormat(double value) {
  const std::string expected = StreamText(value);
  const std::string actual = vString::fromDouble(value).toUTF8();
  VELTO_FUZZ_CHECK(actual == expected, "fromDouble(%a) \"%s\", stream \"%s\"", value,
                   actual.c_str(), expected.c_str());
  const internal::numbers::NumberText text = internal::numbers::ClassicFormat(value);
  VELTO_FUZZ_CHECK(text.length <= internal::numbers::NumberText::kCapacity &&
                       std::string(text.chars, text.length) == expected,
                   "ClassicFormat(%a), stream \"%s\"", value, expected.c_str());
}

// A value and the doubles next to it: near a decimal rounding tie the
// neighbours fall on either side.
void CheckFormatAround(double value) {
  CheckFormat(value);
  if (!std::isfinite(value)) return;
  CheckFormat(std::nextafter(value, std::numeric_limits<double>::infinity()));
  CheckFormat(std::nextafter(value, -std::numeric_limits<double>::infinity()));
}

void CheckFormat(float value) {
  const std::string expected = StreamText(static_cast<double>(value));
  const std::string actual = vString::fromFloat(value).toUTF8();
  VELTO_FUZZ_CHECK(actual == expected, "fromFloat(%a) \"%s\", stream \"%s\"",
                   static_cast<double>(value), actual.c_str(), expected.c_str());
}

void CheckFormat(long value) {
  const std::string expected = StreamText(value);
  const std::string actual = vString::fromLong(value).toUTF8();
  VELTO_FUZZ_CHECK(actual == expected, "fromLong(%ld) \"%s\", stream \"%s\"", value, actual.c_str(),
                   expected.c_str());
  const internal::numbers::NumberText text = internal::numbers::ClassicFormat(value);
  VELTO_FUZZ_CHECK(text.length <= internal::numbers::NumberText::kCapacity &&
                       std::string(text.chars, text.length) == expected,
                   "ClassicFormat(%ld), stream \"%s\"", value, expected.c_str());
}

void CheckFormat(int value) {
  const std::string expected = StreamText(value);
  const std::string actual = vString::fromInt(value).toUTF8();
  VELTO_FUZZ_CHECK(actual == expected, "fromInt(%d) \"%s\", stream \"%s\"", value, actual.c_str(),
                   expected.c_str());
}

template <typename To, typename From>
To FromBits(From bits) {
  static_assert(sizeof(To) == sizeof(From), "same size");
  To value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto_fuzz::InstallQuietLogSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // The fast path holds only under the classic global locale, which a
  // fuzzer process never replaces.
  VELTO_FUZZ_CHECK(std::locale() == std::locale::classic(), "global locale changed");
  FuzzedDataProvider data(bytes, size);
  const Units text = ConsumeNumberText(data);
  const uint64_t bits64 = data.ConsumeIntegral<uint64_t>();
  const uint32_t bits32 = data.ConsumeIntegral<uint32_t>();

  velto_fuzz::Log().Reset();
  const Parsed parsed = CheckParsing(text);
  CheckFormatAround(parsed.d);
  CheckFormat(parsed.f);
  CheckFormatAround(static_cast<double>(parsed.f));
  CheckFormatAround(FromBits<double>(bits64));
  CheckFormat(FromBits<float>(bits32));
  CheckFormat(static_cast<long>(static_cast<int64_t>(bits64)));
  CheckFormat(FromBits<int>(bits32));
  // Whole values and the small ones near zero, where short texts land.
  CheckFormat(static_cast<long>(parsed.d >= -9e18 && parsed.d <= 9e18 ? parsed.d : 0));
  VELTO_FUZZ_CHECK(velto_fuzz::Log().lines == 0 && velto_fuzz::Log().checks == 0,
                   "number conversion logged: %s", velto_fuzz::Log().lastMessage.c_str());
  return 0;
}

// Number conversion against a fresh std::istringstream / std::ostringstream
// per call (the process's global locale, which is the classic one here)
// and against std::from_chars / std::to_chars.
//
// Each benchmark cycles through 1024 values of mixed magnitude and sign,
// so that branch predictors do not learn one length. The baselines work on
// the number's text as a std::string, as a caller without this library
// holds it; ours start from (or give) a vString.
#include "bench/Suites.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <limits>
#include <sstream>
#include <vector>

namespace velto_bench {

namespace {

// The timed loops step their index with "& kValueMask", which wraps correctly only while this
// count is a power of two: after 1023 comes 1024 & 1023 = 0. The vectors they index must hold at
// least this many elements, so the generators below fill exactly this many.
constexpr std::size_t kValueCount = 1024;
constexpr std::size_t kValueMask = kValueCount - 1;
constexpr int kPrecision = 6;  // The streams' default, as "%g".
// CharconvFormat relies on this being large enough for the longest text it can write. Six
// significant digits need at most 13 characters, as in "-1.23457e-308", and a 64-bit integer at
// most 20 with its sign.
constexpr std::size_t kBufferSize = 64;

// Integers of 1 to `maxDigits` digits, the digit count uniform.
template <typename Integer>
std::vector<Integer> MakeIntegers(uint64_t seed) {
  Random random(seed);
  // digits10 counts the digits that every value of the type can hold, so the longest value has one
  // more: 9 + 1 = 10 for a 32-bit int, 18 + 1 = 19 for a 64-bit long.
  const int maxDigits = std::numeric_limits<Integer>::digits10 + 1;
  std::vector<Integer> values;
  for (std::size_t i = 0; i < kValueCount; ++i) {
    const int digits = 1 + static_cast<int>(random.Below(static_cast<uint32_t>(maxDigits)));
    // The leading digit is drawn from 1 to 9, so the number really has the chosen count of digits.
    // The 19 digits of a 64-bit long still fit a uint64_t while the number is built up.
    uint64_t magnitude = random.Next() % 9 + 1;
    for (int d = 1; d < digits; ++d) magnitude = magnitude * 10 + random.Next() % 10;
    const auto limit = static_cast<uint64_t>(std::numeric_limits<Integer>::max());
    // The longest draws can exceed the type and are cut to its maximum: for a 32-bit int,
    // 5000000000 becomes 2147483647. The cut must come before the cast below. It also keeps the
    // negation in range, so the smallest value made is -max and the type's minimum does not occur.
    if (magnitude > limit) magnitude = limit;
    const auto value = static_cast<Integer>(magnitude);
    values.push_back(random.Below(2) == 0 ? value : static_cast<Integer>(-value));
  }
  return values;
}

// Six significant digits times a power of ten from 1e-12 to 1e12.
template <typename Floating>
std::vector<Floating> MakeFloatings(uint64_t seed) {
  Random random(seed);
  std::vector<Floating> values;
  for (std::size_t i = 0; i < kValueCount; ++i) {
    // The quotient adds 0.00000 to 8.99999, which gives 1.00000 to 9.99999: one digit before the
    // point and five after it, the six digits that the default stream precision prints.
    double value = 1.0 + static_cast<double>(random.Below(900000)) / 100000.0;
    const int exponent = static_cast<int>(random.Below(25)) - 12;
    // At most one of these two loops runs. With exponent 3 the first multiplies three times; with
    // -3 the second divides three times; with 0 the value stays as it is.
    for (int e = 0; e < exponent; ++e) value *= 10;
    for (int e = 0; e > exponent; --e) value /= 10;
    if (random.Below(2) != 0) value = -value;
    values.push_back(static_cast<Floating>(value));
  }
  return values;
}

// The reference that the other formatters must match character for character. The stream is built
// anew on each call, so its construction is part of the measured time.
template <typename T>
std::string StreamFormat(T value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The reference for the long and floating-point parses, which the other parsers must equal
// exactly, with no tolerance.
template <typename T>
T StreamParse(const std::string& text) {
  std::istringstream in(text);
  T value = 0;
  in >> value;
  return value;
}

// toInt's rule: a long that fails or does not fit an int reads as 0.
int StreamParseInt(const std::string& text) {
  std::istringstream in(text);
  // Reading into a long and then testing the int range makes 3000000000 read as 0 where long has
  // 64 bits. Where long is no wider than int, the extraction itself fails and in.fail() leads to
  // the same 0.
  long value = 0;
  in >> value;
  if (in.fail() || value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int>(value);
}

// The error code of from_chars is not looked at. On failure from_chars leaves its output alone, so
// the 0 set here is what comes back. It accepts neither leading blanks nor a plus sign, and the
// texts made by TextsOf have neither.
template <typename T>
T CharconvParse(const std::string& text) {
  T value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Floating-point values go through double with the general format and six digits, which matches
// "%g" as the streams write it; the shortest form that to_chars gives by default would differ from
// them. to_chars writes no terminator, so the string is cut at result.ptr.
template <typename T>
std::string CharconvFormat(T value) {
  char buffer[kBufferSize];
  std::to_chars_result result;
  if constexpr (std::is_floating_point_v<T>) {
    result = std::to_chars(buffer, buffer + kBufferSize, static_cast<double>(value),
                           std::chars_format::general, kPrecision);
  } else {
    result = std::to_chars(buffer, buffer + kBufferSize, value);
  }
  return std::string(buffer, result.ptr);
}

// The texts the parsers read: what the streams write for the values.
template <typename T>
std::vector<std::string> TextsOf(const std::vector<T>& values) {
  std::vector<std::string> texts;
  for (T value : values) {
    if constexpr (std::is_same_v<T, float>) {
      texts.push_back(StreamFormat(static_cast<double>(value)));
    } else {
      texts.push_back(StreamFormat(value));
    }
  }
  return texts;
}

std::vector<velto::vString> ValuesOf(const std::vector<std::string>& texts) {
  std::vector<velto::vString> values;
  for (const std::string& text : texts) values.emplace_back(text.data(), Length32(text.size()));
  return values;
}

// Registers ours, stream and charconv for one parse. `ours` maps a vString
// to the number, `stream` and `charconv` map the std::string.
template <typename T, typename Ours, typename Stream, typename Charconv>
void RegisterParse(const std::string& operation, const std::vector<T>& numbers, Ours ours,
                   Stream stream, Charconv charconv) {
  // The texts are made once, at registration, and copied into each lambda. The lambdas run only
  // after RegisterNumberBenchmarks has returned, so a reference to its vectors would dangle by
  // then.
  const std::vector<std::string> texts = TextsOf(numbers);
  Register(BenchName(operation, kOurs, "mixed"), [texts, ours, stream](benchmark::State& state) {
    const std::vector<velto::vString> values = ValuesOf(texts);
    // All 1024 texts are compared with the stream before timing starts, and a mismatch returns
    // without entering the timed loop. The stream row below needs no such check, since it is the
    // reference.
    for (std::size_t i = 0; i < kValueCount; ++i) {
      if (!Verified(state, ours(values[i]) == stream(texts[i]), "parse differs from the stream")) {
        return;
      }
    }
    std::size_t i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(ours(values[i]));
      i = (i + 1) & kValueMask;
    }
    // One iteration converts one number, so items per second reads as conversions per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  });
  Register(BenchName(operation, "stream", "mixed"), [texts, stream](benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(stream(texts[i]));
      i = (i + 1) & kValueMask;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  });
  Register(BenchName(operation, "charconv", "mixed"),
           [texts, stream, charconv](benchmark::State& state) {
             for (std::size_t i = 0; i < kValueCount; ++i) {
               if (!Verified(state, charconv(texts[i]) == stream(texts[i]),
                             "from_chars differs from the stream")) {
                 return;
               }
             }
             std::size_t i = 0;
             for (auto _ : state) {
               benchmark::DoNotOptimize(charconv(texts[i]));
               i = (i + 1) & kValueMask;
             }
             state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
           });
}

// Registers ours, stream and charconv for one format. `ours` gives a
// vString, the others a std::string.
template <typename T, typename Ours, typename Stream, typename Charconv>
void RegisterFormat(const std::string& operation, const std::vector<T>& numbers, Ours ours,
                    Stream stream, Charconv charconv) {
  Register(BenchName(operation, kOurs, "mixed"), [numbers, ours, stream](benchmark::State& state) {
    for (T number : numbers) {
      if (!Verified(state, ours(number).toUTF8() == stream(number),
                    "text differs from the stream's")) {
        return;
      }
    }
    std::size_t i = 0;
    for (auto _ : state) {
      // The result is created and destroyed within the iteration, so releasing it is timed along
      // with the formatting. The same holds for the two std::string rows below.
      velto::vString text = ours(numbers[i]);
      benchmark::DoNotOptimize(text);
      i = (i + 1) & kValueMask;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  });
  Register(BenchName(operation, "stream", "mixed"), [numbers, stream](benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
      std::string text = stream(numbers[i]);
      benchmark::DoNotOptimize(text);
      i = (i + 1) & kValueMask;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  });
  Register(BenchName(operation, "charconv", "mixed"),
           [numbers, stream, charconv](benchmark::State& state) {
             for (T number : numbers) {
               if (!Verified(state, charconv(number) == stream(number),
                             "to_chars differs from the stream")) {
                 return;
               }
             }
             std::size_t i = 0;
             for (auto _ : state) {
               std::string text = charconv(numbers[i]);
               benchmark::DoNotOptimize(text);
               i = (i + 1) & kValueMask;
             }
             state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
           });
}

}  // namespace

void RegisterNumberBenchmarks() {
  // The fixed seeds give the same numbers on every run with the same type widths. Each vector
  // serves both a parse and a format operation, so the two directions work on the same values.
  const std::vector<int> ints = MakeIntegers<int>(0x1417);
  const std::vector<long> longs = MakeIntegers<long>(0x10476);
  const std::vector<float> floats = MakeFloatings<float>(0xF10A7);
  const std::vector<double> doubles = MakeFloatings<double>(0xD0B1E);

  RegisterParse(
      "ToInt", ints, [](const velto::vString& s) { return s.toInt(); }, StreamParseInt,
      CharconvParse<int>);
  RegisterParse(
      "ToLong", longs, [](const velto::vString& s) { return s.toLong(); }, StreamParse<long>,
      CharconvParse<long>);
  RegisterParse(
      "ToFloat", floats, [](const velto::vString& s) { return s.toFloat(); }, StreamParse<float>,
      CharconvParse<float>);
  RegisterParse(
      "ToDouble", doubles, [](const velto::vString& s) { return s.toDouble(); },
      StreamParse<double>, CharconvParse<double>);

  // Values that are not long or double are widened before they reach the stream. This does not
  // change the digits of an int, and a float prints as the double of equal value.
  RegisterFormat(
      "FromInt", ints, [](int v) { return velto::vString::fromInt(v); },
      [](int v) { return StreamFormat(static_cast<long>(v)); }, CharconvFormat<int>);
  RegisterFormat(
      "FromLong", longs, [](long v) { return velto::vString::fromLong(v); }, StreamFormat<long>,
      CharconvFormat<long>);
  RegisterFormat(
      "FromFloat", floats, [](float v) { return velto::vString::fromFloat(v); },
      [](float v) { return StreamFormat(static_cast<double>(v)); }, CharconvFormat<float>);
  RegisterFormat(
      "FromDouble", doubles, [](double v) { return velto::vString::fromDouble(v); },
      StreamFormat<double>, CharconvFormat<double>);
}

}  // namespace velto_bench

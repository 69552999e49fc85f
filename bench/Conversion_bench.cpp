// Encoding conversions: a new vString from UTF-8 and from UTF-32, and
// toUTF8, against ICU's converters into a new standard string and a plain
// scalar decoder. Every call makes a new value, allocation included, as a
// caller converting text at an interface boundary does.
#include <unicode/ustring.h>

#include "bench/Suites.h"

namespace velto_bench {

namespace {

// ICU takes the substitute as a UChar32, so the constant has that type and the scalar decoder
// narrows it to char16_t when it writes one.
constexpr UChar32 kReplacement = 0xFFFD;

// The baseline a user who wants no dependency would write: byte by byte,
// each maximal ill-formed subsequence replaced by U+FFFD (as ICU does).
std::u16string DecodeUtf8Scalar(const char* bytes, std::size_t size) {
  // Sized once for the worst case, so the loop writes through a bare pointer with no capacity
  // check. ASCII fills the buffer exactly, while two- to four-byte sequences leave slack that the
  // final resize cuts off.
  std::u16string out(size, u'\0');  // A byte never yields more than one unit.
  char16_t* write = &out[0];
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = s[i];
    if (lead < 0x80) {
      *write++ = lead;
      ++i;
      continue;
    }
    // The lead byte fixes how many continuation bytes must follow and gives the top bits of the
    // code point. low and high bound just the next byte, because the leads E0, ED, F0 and F4
    // narrow the range of their first continuation byte.
    std::size_t trail = 0;
    uint32_t codePoint = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1;
      codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2;
      codePoint = lead & 0x0Fu;
      if (lead == 0xE0) low = 0xA0;   // No overlong forms.
      if (lead == 0xED) high = 0x9F;  // No surrogates.
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3;
      codePoint = lead & 0x07u;
      if (lead == 0xF0) low = 0x90;   // No overlong forms.
      if (lead == 0xF4) high = 0x8F;  // Nothing above U+10FFFF.
    } else {
      *write++ = static_cast<char16_t>(kReplacement);
      // Continuation bytes without a lead, C0, C1 and F5 to FF cannot start a sequence. Each
      // becomes one U+FFFD and uses up one byte, so the loop still advances.
      ++i;
      continue;
    }
    // For E2 82 AC the code point goes from 0x2 to 0x82 to 0x20AC. For E2 82 41 the loop stops at
    // 41 with taken at 1: the two bytes before it give one U+FFFD, and 41 is then read afresh as
    // the letter A.
    std::size_t j = i + 1;
    std::size_t taken = 0;
    for (; taken < trail && j < size; ++taken, ++j) {
      if (s[j] < low || s[j] > high) break;
      codePoint = (codePoint << 6) | (s[j] & 0x3Fu);
      // The narrowed range holds for the first continuation byte alone. Without this reset F0 90
      // 80 80, which is U+10000, would be refused at its third byte.
      low = 0x80;
      high = 0xBF;
    }
    // j stands on the first byte not used, whether the sequence was complete, broken or cut off by
    // the end of the input. It is at least i + 1, so the outer loop ends.
    i = j;
    if (taken < trail) {
      *write++ = static_cast<char16_t>(kReplacement);
    } else if (codePoint >= 0x10000) {
      *write++ = static_cast<char16_t>(0xD7C0 + (codePoint >> 10));
      *write++ = static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
    } else {
      *write++ = static_cast<char16_t>(codePoint);
    }
  }
  out.resize(static_cast<std::size_t>(write - out.data()));
  return out;
}

// ICU into a new string: allocate the bound, convert, trim.
std::u16string DecodeUtf8Icu(const char* bytes, std::size_t size) {
  std::u16string out(size, u'\0');
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The capacity equals the byte count, so ASCII text leaves no room for a terminating zero. ICU
  // reports that as a warning, which U_SUCCESS accepts, and the length in written is still right.
  u_strFromUTF8WithSub(&out[0], static_cast<int32_t>(size), &written, bytes,
                       static_cast<int32_t>(size), kReplacement, nullptr, &status);
  // A failed conversion gives an empty string, which the comparison made before the timed loop
  // then reports as a difference from the expected text.
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

// The bound of three bytes per unit comes from units such as U+4E00. A surrogate pair needs four
// bytes for its two units, so it stays under the six reserved for it.
std::string EncodeUtf8Icu(const std::u16string& units) {
  std::string out(units.size() * 3, '\0');  // A unit never yields more than three bytes.
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(&out[0], static_cast<int32_t>(out.size()), &written, units.data(),
                     static_cast<int32_t>(units.size()), kReplacement, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

// UTF-32 to a new std::u16string, stopping at a zero element and giving an
// empty string for a value that is not a scalar value, as vString does.
std::u16string EncodeUtf32Std(const unsigned int* values, std::size_t length) {
  std::u16string out;
  // One unit per element is exact for text without supplementary characters. Emoji need two units
  // each, so such text can outgrow the reservation and reallocate during the loop.
  out.reserve(length);
  for (std::size_t i = 0; i < length && values[i] != 0; ++i) {
    const uint32_t v = values[i];
    if (v >= 0x10000) {
      if (v > 0x10FFFF) return std::u16string();
      // 0xD7C0 is 0xD800 minus 0x10000 >> 10, which folds the subtraction of 0x10000 into the
      // constant. For U+1F600 the shift gives 0x7D, so the units are D83D and DE00.
      out.push_back(static_cast<char16_t>(0xD7C0 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (v & 0x3FF)));
    } else {
      // A surrogate value drops everything converted so far, just as a value above 0x10FFFF does.
      if (v >= 0xD800 && v <= 0xDFFF) return std::u16string();
      out.push_back(static_cast<char16_t>(v));
    }
  }
  return out;
}

// Registers three rows over the same text: the library, ICU and the scalar decoder. Each body
// checks its own result against t.utf16 first and returns before the timed loop on a mismatch, so
// no speed is measured for a wrong answer. The text is fetched outside the loop, which keeps its
// generation out of the time.
void RegisterFromUtf8(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  Register(BenchName("FromUTF8", kOurs, input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    const uint32_t length = Length32(t.utf8.size());
    if (!Verified(state, SameUnits(velto::vString(t.utf8.data(), length), t.utf16),
                  "vString differs from the UTF-16 text")) {
      return;
    }
    for (auto _ : state) {
      velto::vString value(t.utf8.data(), length);
      benchmark::DoNotOptimize(value);
    }
    // The rate counts the UTF-8 bytes read, not the UTF-16 units produced, and the three rows must
    // agree on this to be comparable.
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("FromUTF8", "icu", input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    if (!Verified(state, DecodeUtf8Icu(t.utf8.data(), t.utf8.size()) == t.utf16,
                  "ICU differs from the UTF-16 text")) {
      return;
    }
    for (auto _ : state) {
      std::u16string units = DecodeUtf8Icu(t.utf8.data(), t.utf8.size());
      benchmark::DoNotOptimize(units);
    }
    SetInputBytes(state, t.utf8.size());
  });
  Register(BenchName("FromUTF8", "scalar", input, size.label),
           [kind, size](benchmark::State& state) {
             const Text& t = GetText(kind, size.bytes);
             if (!Verified(state, DecodeUtf8Scalar(t.utf8.data(), t.utf8.size()) == t.utf16,
                           "scalar decoder differs from the UTF-16 text")) {
               return;
             }
             for (auto _ : state) {
               std::u16string units = DecodeUtf8Scalar(t.utf8.data(), t.utf8.size());
               benchmark::DoNotOptimize(units);
             }
             SetInputBytes(state, t.utf8.size());
           });
}

// Here the input is UTF-16, so the rate counts two bytes per unit. An ideograph counts as two
// bytes here but as three in the FromUTF8 rows, so rates of the two directions have different
// bases.
void RegisterToUtf8(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  Register(BenchName("ToUTF8", kOurs, input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    if (!Verified(state, t.value.toUTF8() == t.utf8, "toUTF8 differs from the UTF-8 text")) {
      return;
    }
    for (auto _ : state) {
      std::string bytes = t.value.toUTF8();
      benchmark::DoNotOptimize(bytes);
    }
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
  Register(BenchName("ToUTF8", "icu", input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    if (!Verified(state, EncodeUtf8Icu(t.utf16) == t.utf8, "ICU differs from the UTF-8 text")) {
      return;
    }
    for (auto _ : state) {
      std::string bytes = EncodeUtf8Icu(t.utf16);
      benchmark::DoNotOptimize(bytes);
    }
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
}

void RegisterFromUtf32(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  Register(BenchName("FromUTF32", kOurs, input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    // The last element of utf32 is the terminating zero added when the text is made. It is left
    // out of the length and of the byte count below.
    const uint32_t length = Length32(t.utf32.size() - 1);
    if (!Verified(state, SameUnits(velto::vString(t.utf32.data(), length), t.utf16),
                  "vString differs from the UTF-16 text")) {
      return;
    }
    for (auto _ : state) {
      velto::vString value(t.utf32.data(), length);
      benchmark::DoNotOptimize(value);
    }
    SetInputBytes(state, (t.utf32.size() - 1) * sizeof(unsigned int));
  });
  Register(BenchName("FromUTF32", "std", input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    const std::size_t length = t.utf32.size() - 1;
    if (!Verified(state, EncodeUtf32Std(t.utf32.data(), length) == t.utf16,
                  "loop differs from the UTF-16 text")) {
      return;
    }
    for (auto _ : state) {
      std::u16string units = EncodeUtf32Std(t.utf32.data(), length);
      benchmark::DoNotOptimize(units);
    }
    SetInputBytes(state, length * sizeof(unsigned int));
  });
}

}  // namespace

// One pass per operation, so rows are registered grouped by operation, then by kind of text, then
// by size.
void RegisterConversionBenchmarks() {
  for (Kind kind : AllKinds()) {
    for (const Size& size : AllSizes()) RegisterFromUtf8(kind, size);
  }
  for (Kind kind : AllKinds()) {
    for (const Size& size : AllSizes()) RegisterToUtf8(kind, size);
  }
  for (Kind kind : AllKinds()) {
    for (const Size& size : AllSizes()) RegisterFromUtf32(kind, size);
  }
}

}  // namespace velto_bench

// Substring and code point search against std::u16string::find and ICU's
// UnicodeString::indexOf.
//
// Typical: a needle of 8 units that starts like frequent text ("th", the
// most frequent ideograph) but occurs only once, at the very end, so every
// implementation scans the whole text through many partial matches.
// Worst: a text of 'a' ending in a...ab, where a naive search compares
// almost the whole needle at every position.
#include <unicode/unistr.h>

#include "bench/Suites.h"

namespace velto_bench {

namespace {

// Registers searches for a substring, for one code point and for the number of times a code point
// occurs, each run by the library, by std::u16string and by ICU over the same UTF-16 units. The
// std answer is the reference: the other two must agree with it before their loops are timed, with
// "not found" first brought to one common value. Both code points here lie above U+FFFF, so each
// takes two units: U+1F9FF is D83E DDFF and U+1F600 is D83D DE00. The std searches look for that
// pair as a two-unit string, while the library and ICU are given the code point.
constexpr uint32_t kRareCodePoint = 0x1F9FF;  // Never generated: only at the end.
constexpr uint32_t kFrequentEmoji = 0x1F600;  // Frequent in the emoji text only.

// Each needle is 8 units long, not 8 characters: the emoji one has 6 code points, two of them
// surrogate pairs, so 2 + 2*2 + 2 units.
std::u16string TypicalNeedle(Kind kind) {
  switch (kind) {
    case Kind::kAscii: return u"thrombus";
    case Kind::kLatin: return u"br\u00FBlons\u00E9";
    case Kind::kCjk: return u"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B";
    case Kind::kEmoji: return u"th\U0001F642\U0001F643ob";
  }
  return u"";
}

// Needs units >= 1, since 0 - 1 would wrap around. For 8 it gives "aaaaaaab": at each position
// inside a run of 'a', seven units agree and the eighth does not.
std::u16string WorstNeedle(std::size_t units) { return std::u16string(units - 1, u'a') + u"b"; }

// Gives two units for a code point above U+FFFF and one for a code point below that.
std::u16string PairOf(uint32_t codePoint) {
  return Utf16FromCodePoints(std::u32string(1, static_cast<char32_t>(codePoint)));
}

// A read-only ICU string over the units (no copy), as a caller holding
// UTF-16 would make one.
icu::UnicodeString Alias(const std::u16string& units) {
  // The first argument says that the buffer is not declared NUL-terminated. The result points into
  // `units`, which must outlive it and stay unchanged.
  return icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size()));
}

// The two overloads turn std's npos and ICU's negative result into vString::npos, so that all
// three answers can be compared. The argument type picks the overload: std::size_t for std,
// int32_t for ICU.
uint32_t ToPosition(std::size_t found) {
  return found == std::u16string::npos ? velto::vString::npos : Length32(found);
}
uint32_t ToPosition(int32_t found) {
  return found < 0 ? velto::vString::npos : static_cast<uint32_t>(found);
}

// Registers ours, std and icu for one substring search of `needle` in the
// text that `getText` gives.
template <typename GetTextFn>
void RegisterSubstringSearch(const std::string& operation, const std::string& input,
                             const Size& size, std::u16string needle, GetTextFn getText) {
  // Each lambda takes its own copy of needle and getText because it runs after this function
  // returns. getText must return a reference that stays valid for the whole run.
  Register(BenchName(operation, kOurs, input, size.label),
           [needle, getText](benchmark::State& state) {
             const Text& t = getText();
             const velto::vString value = ValueOf(needle);
             // Computed once before timing. With an 8-unit needle ending a 1024-unit text and
             // occurring nowhere else, it is 1016.
             const uint32_t expected = ToPosition(t.utf16.find(needle));
             if (!Verified(state, t.value.indexOf(value) == expected,
                           "indexOf differs from std::u16string::find")) {
               return;
             }
             for (auto _ : state) benchmark::DoNotOptimize(t.value.indexOf(value));
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
  // Not checked, as this is the search that the other two are compared with.
  Register(BenchName(operation, "std", input, size.label),
           [needle, getText](benchmark::State& state) {
             const Text& t = getText();
             for (auto _ : state) benchmark::DoNotOptimize(t.utf16.find(needle));
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
  Register(
      BenchName(operation, "icu", input, size.label), [needle, getText](benchmark::State& state) {
        const Text& t = getText();
        const icu::UnicodeString text = Alias(t.utf16);
        // This constructor copies the needle, unlike Alias above. It happens before the loop, so
        // the copy is not timed.
        const icu::UnicodeString pattern(needle.data(), static_cast<int32_t>(needle.size()));
        if (!Verified(state, ToPosition(text.indexOf(pattern)) == ToPosition(t.utf16.find(needle)),
                      "ICU differs from std::u16string::find")) {
          return;
        }
        for (auto _ : state) benchmark::DoNotOptimize(text.indexOf(pattern));
        SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
      });
}

void RegisterCodePointIndexOf(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  const std::u16string pair = PairOf(kRareCodePoint);
  // The explicit return type matters: without it the lambda would return Text by value, and each
  // call would copy the whole text.
  auto getText = [kind, size, pair]() -> const Text& {
    return GetTextEndingWith(kind, size.bytes, pair);
  };
  Register(BenchName("IndexOfCodePoint", kOurs, input, size.label),
           [getText, pair](benchmark::State& state) {
             const Text& t = getText();
             const uint32_t codePoint = kRareCodePoint;
             if (!Verified(state, t.value.indexOf(codePoint) == ToPosition(t.utf16.find(pair)),
                           "indexOf differs from std::u16string::find")) {
               return;
             }
             for (auto _ : state) benchmark::DoNotOptimize(t.value.indexOf(codePoint));
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
  Register(BenchName("IndexOfCodePoint", "std", input, size.label),
           [getText, pair](benchmark::State& state) {
             const Text& t = getText();
             for (auto _ : state) benchmark::DoNotOptimize(t.utf16.find(pair));
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
  Register(BenchName("IndexOfCodePoint", "icu", input, size.label), [getText, pair](
                                                                        benchmark::State& state) {
    const Text& t = getText();
    const icu::UnicodeString text = Alias(t.utf16);
    // The UChar32 type selects the indexOf overload for code points; another one takes a single
    // char16_t unit.
    const UChar32 codePoint = static_cast<UChar32>(kRareCodePoint);
    if (!Verified(state, ToPosition(text.indexOf(codePoint)) == ToPosition(t.utf16.find(pair)),
                  "ICU differs from std::u16string::find")) {
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(text.indexOf(codePoint));
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
}

// Resumes after each hit, so matches do not overlap: hits at 0, 2 and 5 count as 3. The pair must
// not be empty, because an empty one would be found at the same place forever.
uint32_t CountStd(const std::u16string& text, const std::u16string& pair) {
  uint32_t count = 0;
  for (std::size_t at = text.find(pair); at != std::u16string::npos;
       at = text.find(pair, at + pair.size())) {
    ++count;
  }
  return count;
}

uint32_t CountIcu(const icu::UnicodeString& text, UChar32 codePoint) {
  uint32_t count = 0;
  // The step of 2 assumes a code point above U+FFFF; for a one-unit code point it would skip the
  // unit after each hit. After a hit at the very end, the next search starts at the text's length
  // and returns -1.
  for (int32_t at = text.indexOf(codePoint); at >= 0; at = text.indexOf(codePoint, at + 2)) {
    ++count;
  }
  return count;
}

// Uses the plain text without an added ending. Where the code point does not occur, the std and
// ICU loops are a single search to the end; where it is frequent, they also pay for a restart
// after each hit.
void RegisterCodePointCount(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  const std::u16string pair = PairOf(kFrequentEmoji);
  Register(BenchName("CountCodePoint", kOurs, input, size.label),
           [kind, size, pair](benchmark::State& state) {
             const Text& t = GetText(kind, size.bytes);
             const uint32_t codePoint = kFrequentEmoji;
             if (!Verified(state, t.value.count(codePoint) == CountStd(t.utf16, pair),
                           "count differs from a std::u16string::find loop")) {
               return;
             }
             for (auto _ : state) benchmark::DoNotOptimize(t.value.count(codePoint));
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
  Register(BenchName("CountCodePoint", "std", input, size.label),
           [kind, size, pair](benchmark::State& state) {
             const Text& t = GetText(kind, size.bytes);
             for (auto _ : state) benchmark::DoNotOptimize(CountStd(t.utf16, pair));
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
  Register(BenchName("CountCodePoint", "icu", input, size.label),
           [kind, size, pair](benchmark::State& state) {
             const Text& t = GetText(kind, size.bytes);
             const icu::UnicodeString text = Alias(t.utf16);
             const UChar32 codePoint = static_cast<UChar32>(kFrequentEmoji);
             if (!Verified(state, CountIcu(text, codePoint) == CountStd(t.utf16, pair),
                           "ICU loop differs from a std::u16string::find loop")) {
               return;
             }
             for (auto _ : state) benchmark::DoNotOptimize(CountIcu(text, codePoint));
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
}

}  // namespace

void RegisterSearchBenchmarks() {
  for (Kind kind : AllKinds()) {
    for (const Size& size : AllSizes()) {
      const std::u16string needle = TypicalNeedle(kind);
      // The same needle is searched for and appended to the text; if the two differed, the
      // benchmark would no longer time a hit at the end.
      RegisterSubstringSearch("IndexOf", KindName(kind), size, needle,
                              [kind, size, needle]() -> const Text& {
                                return GetTextEndingWith(kind, size.bytes, needle);
                              });
    }
  }
  // The two lengths show how the cost grows with the needle: a naive search makes 7 useless
  // matching comparisons at a position for 8 units and 63 for 64.
  for (std::size_t units : {std::size_t{8}, std::size_t{64}}) {
    for (const Size& size : AllSizes()) {
      const std::u16string needle = WorstNeedle(units);
      RegisterSubstringSearch("IndexOfWorst", "needle" + std::to_string(units), size, needle,
                              [size, needle]() -> const Text& {
                                return GetRepeatedTextEndingWith(u'a', size.bytes, needle);
                              });
    }
  }
  for (Kind kind : AllKinds()) {
    for (const Size& size : AllSizes()) RegisterCodePointIndexOf(kind, size);
  }
  for (Kind kind : AllKinds()) {
    for (const Size& size : AllSizes()) RegisterCodePointCount(kind, size);
  }
}

}  // namespace velto_bench

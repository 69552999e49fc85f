// Character-set search and splitting against the straightforward loops a
// user would write over std::u16string: decode each code point, compare it
// with each member of the set.
#include "bench/Suites.h"

#include <vector>

namespace velto_bench {

namespace {

// Members absent from every generated text, one of them above U+FFFF; the
// texts for FindFirstOf end in '#', so the search scans the whole text.
const std::u32string kAbsentSet = U"#|\u3000\U0001FAF8";
// What FindFirstNotOf skips: its text is made of these and ends in 'x'.
const std::u32string kSeparatorSet = U" \t\n\U0001F600";
// Word separators of all four kinds of text.
const std::u32string kSplitSet = U" \n,\u3002";

// The loops' answer for a miss, the same value std::u16string::find returns; ToPosition turns it
// into the library's own npos before the two are compared.
constexpr std::size_t kNotFound = std::u16string::npos;

// Both ranges are half-open and meet at 0xDC00, so a unit is never high and low at once.
bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The code point at `i` and the number of units it takes.
char32_t CodePointAt(const std::u16string& text, std::size_t i, std::size_t* units) {
  const char16_t unit = text[i];
  // The bound is tested before text[i + 1] is read, so a high surrogate in the last position falls
  // through and counts as a single unit. `i` itself must already be below text.size().
  if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
    *units = 2;
    // For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 is 0xF600, plus 0x10000 is 0x1F600.
    return ((unit - 0xD800u) << 10) + (text[i + 1] - 0xDC00u) + 0x10000u;
  }
  *units = 1;
  // An unpaired surrogate is returned as its own value, so it matches only a set member with that
  // same value.
  return unit;
}

// A linear scan that stops at the first match; an empty set contains nothing.
bool InSet(const std::u32string& set, char32_t c) {
  for (char32_t member : set) {
    if (member == c) return true;
  }
  return false;
}

// The answer is an index in UTF-16 units, not code points: with `wantMember` false, a space,
// U+1F600 and 'x' give 3 when the set holds the first two, because the pair takes two units.
std::size_t FindFirstOfLoop(const std::u16string& text, const std::u32string& set,
                            bool wantMember) {
  std::size_t units = 1;
  for (std::size_t i = 0; i < text.size(); i += units) {
    if (InSet(set, CodePointAt(text, i, &units)) == wantMember) return i;
  }
  return kNotFound;
}

// The pieces around runs of members.
std::vector<std::u16string> SplitSetLoop(const std::u16string& text, const std::u32string& set) {
  std::vector<std::u16string> pieces;
  std::size_t i = 0;
  std::size_t units = 1;
  while (i < text.size()) {
    while (i < text.size() && InSet(set, CodePointAt(text, i, &units))) i += units;
    // Separators are skipped first, so a leading run yields no piece. With kSplitSet, ", a b\n"
    // gives "a" and "b".
    const std::size_t start = i;
    while (i < text.size() && !InSet(set, CodePointAt(text, i, &units))) i += units;
    // After a trailing run both indexes stand at the end of the text, and this test keeps an empty
    // last piece out.
    if (i > start) pieces.push_back(text.substr(start, i - start));
  }
  return pieces;
}

// The pieces between single separators, empty ones kept.
std::vector<std::u16string> SplitCharLoop(const std::u16string& text, char16_t separator) {
  std::vector<std::u16string> pieces;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != kNotFound; at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    // At most text.size(), since `at` is a valid index, so the next find and the final substr stay
    // in range even when the separator is the last unit.
    start = at + 1;
  }
  // The rest is added unconditionally: "a  b" gives "a", "" and "b", a trailing separator gives a
  // last empty piece, and an empty text gives one empty piece.
  pieces.push_back(text.substr(start));
  return pieces;
}

// A miss is mapped by name because the two npos constants belong to different types; only real
// indexes are narrowed to 32 bits.
uint32_t ToPosition(std::size_t found) {
  return found == kNotFound ? velto::vString::npos : Length32(found);
}

bool SamePieces(const std::vector<velto::vString>& ours,
                const std::vector<std::u16string>& theirs) {
  // Equal sizes must be established first, as the loop indexes both vectors with the same `i`.
  if (ours.size() != theirs.size()) return false;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (!SameUnits(ours[i], theirs[i])) return false;
  }
  return true;
}

// findFirstOf or findFirstNotOf (`wantMember` false) against the loop.
template <typename GetTextFn>
void RegisterSetSearch(const std::string& operation, const std::string& input, const Size& size,
                       const std::u32string& set, bool wantMember, GetTextFn getText) {
  // The lambdas capture by value because they run after this function has returned, when its
  // reference parameters may be gone. The text is requested only when a benchmark runs.
  Register(BenchName(operation, kOurs, input, size.label),
           [set, wantMember, getText](benchmark::State& state) {
             const Text& t = getText();
             const velto::vString members = ValueOf(Utf16FromCodePoints(set));
             // One lambda serves both the check and the timing, so the call measured is the call
             // that was verified.
             auto search = [&]() {
               return wantMember ? t.value.findFirstOf(members) : t.value.findFirstNotOf(members);
             };
             if (!Verified(state, search() == ToPosition(FindFirstOfLoop(t.utf16, set, wantMember)),
                           "set search differs from the loop")) {
               return;
             }
             for (auto _ : state) benchmark::DoNotOptimize(search());
             // Set after the loop, because the total is computed from the iterations completed.
             // Both rows count UTF-16 bytes, which keeps their throughputs comparable.
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
  Register(BenchName(operation, "loop", input, size.label),
           [set, wantMember, getText](benchmark::State& state) {
             const Text& t = getText();
             for (auto _ : state) {
               benchmark::DoNotOptimize(FindFirstOfLoop(t.utf16, set, wantMember));
             }
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
}

void RegisterSplitSet(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  Register(BenchName("SplitSet", kOurs, input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    // Converted before the timed loop, so building the separator string is not part of the
    // measurement.
    const velto::vString separators = ValueOf(Utf16FromCodePoints(kSplitSet));
    if (!Verified(state,
                  SamePieces(t.value.split(separators, false), SplitSetLoop(t.utf16, kSplitSet)),
                  "split differs from the loop")) {
      return;
    }
    for (auto _ : state) {
      // The vector is created and destroyed within each iteration, so allocating and freeing the
      // pieces is timed, as it is in the loop's row.
      std::vector<velto::vString> pieces = t.value.split(separators, false);
      // Exposing the data pointer and then clobbering memory makes the compiler treat the pieces
      // as read, so it cannot drop the writes that build them.
      benchmark::DoNotOptimize(pieces.data());
      benchmark::ClobberMemory();
    }
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
  Register(BenchName("SplitSet", "loop", input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    for (auto _ : state) {
      std::vector<std::u16string> pieces = SplitSetLoop(t.utf16, kSplitSet);
      benchmark::DoNotOptimize(pieces.data());
      benchmark::ClobberMemory();
    }
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
}

// Many small pieces: every word of the text.
void RegisterSplitChar(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  Register(BenchName("SplitChar", kOurs, input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    const uint32_t separator = ' ';
    // Here `true` keeps empty pieces, matching SplitCharLoop, where two adjacent spaces produce
    // one; the set split passes `false` because its loop drops them.
    if (!Verified(state, SamePieces(t.value.split(separator, true), SplitCharLoop(t.utf16, u' ')),
                  "split differs from the std::u16string::find loop")) {
      return;
    }
    for (auto _ : state) {
      std::vector<velto::vString> pieces = t.value.split(separator, true);
      benchmark::DoNotOptimize(pieces.data());
      benchmark::ClobberMemory();
    }
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
  Register(BenchName("SplitChar", "std", input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    for (auto _ : state) {
      std::vector<std::u16string> pieces = SplitCharLoop(t.utf16, u' ');
      benchmark::DoNotOptimize(pieces.data());
      benchmark::ClobberMemory();
    }
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
}

}  // namespace

void RegisterSetBenchmarks() {
  for (Kind kind : AllKinds()) {
    for (const Size& size : AllSizes()) {
      RegisterSetSearch(
          "FindFirstOf", KindName(kind), size, kAbsentSet, true,
          [kind, size]() -> const Text& { return GetTextEndingWith(kind, size.bytes, u"#"); });
    }
  }
  for (const Size& size : AllSizes()) {
    // 'x' is not in kSeparatorSet, so the search for a non-member has a hit to find, after the run
    // of members.
    RegisterSetSearch(
        "FindFirstNotOf", "separators", size, kSeparatorSet, false,
        [size]() -> const Text& { return GetTextOfMembers(kSeparatorSet, size.bytes, U'x'); });
  }
  for (Kind kind : AllKinds()) {
    for (const Size& size : AllSizes()) RegisterSplitSet(kind, size);
  }
  for (Kind kind : {Kind::kAscii, Kind::kEmoji}) {
    for (const Size& size : AllSizes()) RegisterSplitChar(kind, size);
  }
}

}  // namespace velto_bench

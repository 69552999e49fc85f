// Pattern matching against ICU's C API called directly on UTF-16.
//
// vRegex::find reuses one compiled expression, like its raw baseline
// (uregex_setText + uregex_find + uregex_start/uregex_end); vString::matches
// and matchesCompletely compile per call, like theirs (uregex_open, search,
// uregex_close). The subject is ASCII prose ending in "Thrombus 2718.", so
// every search scans the whole text before it finds its match.
#include <unicode/uregex.h>

#include "bench/Suites.h"
#include "common/RegularExpression.h"

namespace velto_bench {

namespace {

// Registers pairs of benchmarks that differ only in who searches: the library's own class or ICU
// through its C functions. Each pair takes the same pattern and the same cached-by-reference
// subject, which ends in this tail. The library's side first compares its answer with ICU's as a
// start and a length, or as a plain yes for whole-text matching, and enters the timed loop only if
// that check passes. In the tail, "Thrombus" matches at offset 0 with length 8 and "[0-9]+" at
// offset 9 with length 4, so these two patterns report different positions.
const std::u16string kSubjectTail = u"Thrombus 2718.";

// The pattern is kept as UTF-16 because ICU takes it directly; the library's side converts it with
// ValueOf before its timed loop.
struct Pattern {
  const char* name;
  std::u16string text;
  bool caseSensitive;
};

// RegisterMatchesOneShot takes element 0, so reordering this table changes what the "Matches"
// benchmarks run and how they are named.
const Pattern kFindPatterns[] = {
    {"literal", u"Thrombus", true},
    {"class", u"[0-9]+", true},
    {"caseless", u"THROMBUS", false},
};

// Everything the subject is made of, so that the whole text matches.
const char kWholeTextPattern[] = "[A-Za-z0-9 ,.\\n]+";

// Called from the benchmark bodies and not during registration, so registering does not request
// any text. The callers hold the returned reference for their whole run.
const Text& Subject(const Size& size) {
  return GetTextEndingWith(Kind::kAscii, size.bytes, kSubjectTail);
}

uint32_t Flags(bool caseSensitive) {
  return caseSensitive ? 0u : static_cast<uint32_t>(UREGEX_CASE_INSENSITIVE);
}

// The caller owns the result and must pass it to uregex_close. A pattern that does not compile
// gives null, which callers have to check before searching.
URegularExpression* OpenRaw(const std::u16string& pattern, bool caseSensitive) {
  UErrorCode status = U_ZERO_ERROR;
  URegularExpression* regex = uregex_open(pattern.data(), static_cast<int32_t>(pattern.size()),
                                          Flags(caseSensitive), nullptr, &status);
  if (U_FAILURE(status)) {
    uregex_close(regex);
    return nullptr;
  }
  return regex;
}

// Positions are in UTF-16 units. The defaults stand for "nothing found", so two searches that both
// miss compare equal.
struct Match {
  int32_t start = -1;
  int32_t length = 0;
  bool operator==(const Match& other) const {
    return start == other.start && length == other.length;
  }
};

// Binds `text` and finds the first match from 0, as a caller of ICU does.
Match FindRaw(URegularExpression* regex, const std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU does not copy the text but keeps pointing at it, so `text` must stay alive and unchanged
  // while the expression is in use.
  uregex_setText(regex, text.data(), static_cast<int32_t>(text.size()), &status);
  Match match;
  // ICU functions do nothing once status holds an error, so this one check also covers a failed
  // uregex_setText.
  if (uregex_find(regex, 0, &status) && U_SUCCESS(status)) {
    match.start = uregex_start(regex, 0, &status);
    // uregex_end gives the index just past the match: "2718" starting at 1009 ends at 1013, so the
    // length is 4.
    match.length = uregex_end(regex, 0, &status) - match.start;
  }
  return match;
}

// Opens and closes an expression on each call, so the compile cost is part of what is timed. A
// failed compile returns the default Match.
Match FindOneShotRaw(const std::u16string& pattern, bool caseSensitive,
                     const std::u16string& text) {
  URegularExpression* regex = OpenRaw(pattern, caseSensitive);
  Match match;
  if (regex != nullptr) match = FindRaw(regex, text);
  uregex_close(regex);
  return match;
}

bool MatchesCompletelyRaw(const std::u16string& pattern, const std::u16string& text) {
  URegularExpression* regex = OpenRaw(pattern, true);
  if (regex == nullptr) return false;
  UErrorCode status = U_ZERO_ERROR;
  uregex_setText(regex, text.data(), static_cast<int32_t>(text.size()), &status);
  // Unlike uregex_find, uregex_matches succeeds only if the pattern covers the whole text. The
  // answer is stored first because the expression is closed before returning.
  const bool matched = uregex_matches(regex, 0, &status) && U_SUCCESS(status);
  uregex_close(regex);
  return matched;
}

Match FindOurs(const velto::vRegex& regex, const velto::vString& text) {
  Match match;
  uint32_t length = 0;
  // The length is copied only on a hit, so a miss keeps the default 0, and the cast gives it the
  // signed type that FindRaw's result uses.
  if (regex.find(text, &match.start, &length, 0)) match.length = static_cast<int32_t>(length);
  return match;
}

Match MatchesOurs(const velto::vString& text, const velto::vString& pattern, bool caseSensitive) {
  Match match;
  text.matches(pattern, &match.start, &match.length, caseSensitive, 0);
  return match;
}

// The lambdas capture pattern and size by value because they run after this function has returned.
void RegisterFind(const Pattern& pattern, const Size& size) {
  Register(BenchName("RegexFind", kOurs, pattern.name, size.label), [pattern, size](
                                                                        benchmark::State& state) {
    const Text& t = Subject(size);
    velto::vRegex* regex = velto::vRegex::create(ValueOf(pattern.text), pattern.caseSensitive);
    URegularExpression* raw = OpenRaw(pattern.text, pattern.caseSensitive);
    // The null tests come first, so a pattern that either side fails to compile makes `same` false
    // instead of being dereferenced.
    const bool same =
        regex != nullptr && raw != nullptr && FindOurs(*regex, t.value) == FindRaw(raw, t.utf16);
    // ICU's expression serves only the comparison here, so it is released before timing starts.
    uregex_close(raw);
    // There is no early return on a failed check, so the delete below is reached on both paths.
    if (Verified(state, same, "vRegex::find differs from uregex_find")) {
      for (auto _ : state) benchmark::DoNotOptimize(FindOurs(*regex, t.value));
      SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
    }
    delete regex;
  });
  Register(BenchName("RegexFind", "icu", pattern.name, size.label),
           [pattern, size](benchmark::State& state) {
             const Text& t = Subject(size);
             URegularExpression* raw = OpenRaw(pattern.text, pattern.caseSensitive);
             if (Verified(state, raw != nullptr, "pattern does not compile")) {
               for (auto _ : state) benchmark::DoNotOptimize(FindRaw(raw, t.utf16));
               SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
             }
             uregex_close(raw);
           });
}

void RegisterMatchesOneShot(const Size& size) {
  const Pattern& pattern = kFindPatterns[0];
  Register(BenchName("Matches", kOurs, pattern.name, size.label),
           [pattern, size](benchmark::State& state) {
             const Text& t = Subject(size);
             // Converted outside the loop: the timing covers compiling and searching, not building
             // the pattern string.
             const velto::vString value = ValueOf(pattern.text);
             if (!Verified(state,
                           MatchesOurs(t.value, value, pattern.caseSensitive) ==
                               FindOneShotRaw(pattern.text, pattern.caseSensitive, t.utf16),
                           "vString::matches differs from uregex_find")) {
               return;
             }
             for (auto _ : state) {
               benchmark::DoNotOptimize(MatchesOurs(t.value, value, pattern.caseSensitive));
             }
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
  // Runs without a check because FindOneShotRaw is itself the reference that the benchmark above
  // compares with.
  Register(BenchName("Matches", "icu", pattern.name, size.label), [pattern,
                                                                   size](benchmark::State& state) {
    const Text& t = Subject(size);
    for (auto _ : state) {
      benchmark::DoNotOptimize(FindOneShotRaw(pattern.text, pattern.caseSensitive, t.utf16));
    }
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
}

void RegisterMatchesCompletely(const Size& size) {
  Register(BenchName("MatchesCompletely", kOurs, "class", size.label),
           [size](benchmark::State& state) {
             const Text& t = Subject(size);
             if (!Verified(state, t.value.matchesCompletely(kWholeTextPattern, true),
                           "the pattern does not match the whole subject")) {
               return;
             }
             for (auto _ : state) {
               benchmark::DoNotOptimize(t.value.matchesCompletely(kWholeTextPattern, true));
             }
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
  Register(BenchName("MatchesCompletely", "icu", "class", size.label),
           [size](benchmark::State& state) {
             const Text& t = Subject(size);
             // ICU needs the pattern in UTF-16, so it is converted once here, and the loop times
             // only opening, matching and closing.
             const std::u16string pattern = Utf16FromUtf8(kWholeTextPattern);
             if (!Verified(state, MatchesCompletelyRaw(pattern, t.utf16),
                           "the pattern does not match the whole subject")) {
               return;
             }
             for (auto _ : state) benchmark::DoNotOptimize(MatchesCompletelyRaw(pattern, t.utf16));
             SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
           });
}

}  // namespace

// Calls Register ten times for each size: two for each of the three find patterns, two for matches
// and two for matchesCompletely.
void RegisterRegexBenchmarks() {
  for (const Pattern& pattern : kFindPatterns) {
    for (const Size& size : AllSizes()) RegisterFind(pattern, size);
  }
  for (const Size& size : AllSizes()) RegisterMatchesOneShot(size);
  for (const Size& size : AllSizes()) RegisterMatchesCompletely(size);
}

}  // namespace velto_bench

// vString: pattern matching in one call. Each member takes its pattern's
// expression from the calling thread's cache of compiled patterns (compiling
// it there on first use) and searches once.
#include <memory>
#include <string>
#include <vector>

#include "common/internal/PatternCache.h"
#include "common/internal/RegexCheck.h"
#include "common/RegularExpression.h"
#include "common/String.h"
#include "common/UTFConversionUtil.h"
#include "common/unicode/Utf16.h"
#include "common/unicode/Utf8Sequence.h"

namespace velto {

namespace {

// A start that finds nothing in any text: it reaches vRegex::find as npos.
constexpr int32_t kStartBeyondEveryText = -1;

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Calls `visit` with each code point of `text` in order, reading an unpaired
// surrogate as U+FFFD, as toUTF8() writes it. Either way the code point
// takes as many units as it had in `text`, so unit positions carry over.
template <typename Visit>
void ForEachCodePoint(const vString& text, Visit visit) {
  for (uint32_t i = 0; i < text.length(); ++i) {
    uint32_t position = i;
    uint32_t codePoint = kReplacementCharacter;  // kept when decoding fails
    if (text.char32At(&position, &codePoint)) i = position;
    visit(codePoint);
  }
}

std::vector<unsigned int> CodePointsOf(const vString& text) {
  std::vector<unsigned int> codePoints;
  codePoints.reserve(text.length());
  ForEachCodePoint(text, [&codePoints](uint32_t c) { codePoints.push_back(c); });
  return codePoints;
}

// `text` with each unpaired surrogate replaced by U+FFFD: the text whose
// UTF-8 and UTF-32 forms the positions are counted in, of the same length.
vString WellFormed(const vString& text) {
  std::u16string units;
  units.reserve(text.length());
  ForEachCodePoint(text, [&units](uint32_t c) {
    if (unicode::IsSupplementary(c)) {
      units.push_back(unicode::HighSurrogateOf(c));
      units.push_back(unicode::LowSurrogateOf(c));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  });
  return vString(units);
}

// `startIndex` in code units when it lies inside a text of `length` units of
// another form, `convert` taking it over `units`; otherwise a start that
// finds nothing, so that nothing beyond the text is read.
template <typename Unit, typename Converter>
int32_t StartInCodeUnits(int32_t startIndex, const Unit* units, std::size_t length,
                         Converter convert) {
  if (startIndex < 0 || static_cast<std::size_t>(startIndex) >= length) {
    return kStartBeyondEveryText;
  }
  return static_cast<int32_t>(convert(units, static_cast<uint32_t>(startIndex)));
}

// Stores a match already counted in the caller's units, or -1 and 0, through
// the pointers that are not null. A match whose start or length would not
// fit the signed results is no match (and the thread's status says why).
bool ReportMatch(bool found, uint64_t start, uint64_t length, int32_t* matchStart,
                 int32_t* matchLength) {
  constexpr uint64_t kMaxResult = 0x7FFFFFFF;
  if (found && (start > kMaxResult || length > kMaxResult)) {
    internal::RecordThreadStatus(vRegex::Status::kSubjectTooLong);
    found = false;
  }
  if (matchStart != nullptr) *matchStart = found ? static_cast<int32_t>(start) : -1;
  if (matchLength != nullptr) *matchLength = found ? static_cast<int32_t>(length) : 0;
  return found;
}

// The expression for `pattern`, or null after create's log line and the
// thread's status (kInvalidPattern or kPatternTooComplex).
internal::RegexLease Compile(const vString& pattern, bool caseSensitive) {
  return internal::CompiledOnThisThread(pattern, caseSensitive);
}

// The pattern forms that vRegex::create reads up to their zero unit.
internal::RegexLease Compile(const char* pattern, bool caseSensitive) {
  return Compile(vString(pattern, vString::npos), caseSensitive);
}

internal::RegexLease Compile(const std::string& pattern, bool caseSensitive) {
  return Compile(pattern.c_str(), caseSensitive);
}

// One search of `subject` with `regex`; the results go through the pointers
// that are not null.
template <typename Subject>
bool FindOnce(const vRegex& regex, const Subject& subject, int32_t* matchStart,
              int32_t* matchLength, int32_t startIndex) {
  int32_t start = -1;
  uint32_t length = 0;
  // A negative start becomes an index beyond every text and finds nothing.
  const bool found = regex.find(subject, &start, &length, static_cast<uint32_t>(startIndex));
  // The length is signed here: one past int32_t is refused, not wrapped.
  return ReportMatch(found, found ? static_cast<uint32_t>(start) : 0, length, matchStart,
                     matchLength);
}


}  // namespace

// ---- matches ----------------------------------------------------------------------

bool vString::matches(const vString& pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  const internal::RegexLease regex = Compile(pattern, caseSensitive);
  if (!regex) return false;
  return FindOnce(*regex, *this, matchStart, matchLength, startIndex);
}

bool vString::matches(const unsigned short* pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  return matches(vString(pattern, npos), matchStart, matchLength, caseSensitive, startIndex);
}

bool vString::matches(const unsigned int* pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  const vString patternText(pattern, npos);
  const vString measured = WellFormed(*this);
  const std::vector<unsigned int> codePoints = CodePointsOf(measured);
  const int32_t start = StartInCodeUnits(startIndex, codePoints.data(), codePoints.size(),
                                         &UTFConversionUtil::convertOffsetFromUTF32toUTF16);
  int32_t unitStart = -1;
  int32_t unitLength = 0;
  const bool found = matches(patternText, &unitStart, &unitLength, caseSensitive, start);
  if (!found) return ReportMatch(false, 0, 0, matchStart, matchLength);
  // The length over the match's own units, then the start over those before.
  const uint32_t unitOffset = static_cast<uint32_t>(unitStart);
  return ReportMatch(true,
                     UTFConversionUtil::convertOffsetFromUTF16toUTF32(measured.data(), unitOffset),
                     UTFConversionUtil::convertOffsetFromUTF16toUTF32(
                         measured.data() + unitOffset, static_cast<uint32_t>(unitLength)),
                     matchStart, matchLength);
}

bool vString::matches(const char* pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  const vString patternText(pattern, npos);
  const vString measured = WellFormed(*this);
  const std::string utf8 = measured.toUTF8();
  const int32_t start = StartInCodeUnits(startIndex, utf8.data(), utf8.size(),
                                         &UTFConversionUtil::convertOffsetFromUTF8toUTF16);
  int32_t unitStart = -1;
  int32_t unitLength = 0;
  const bool found = matches(patternText, &unitStart, &unitLength, caseSensitive, start);
  if (!found) return ReportMatch(false, 0, 0, matchStart, matchLength);
  // Bytes counted in full width: three per unit can pass 32 bits.
  unicode::Utf8UnitCursor walk(utf8.data(), utf8.size());
  walk.toUnit(static_cast<uint32_t>(unitStart));
  const std::size_t byteStart = walk.byte();
  walk.toUnit(static_cast<std::size_t>(unitStart) + static_cast<uint32_t>(unitLength));
  return ReportMatch(true, byteStart, walk.byte() - byteStart, matchStart, matchLength);
}

bool vString::matches(const std::string& pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  return matches(pattern.c_str(), matchStart, matchLength, caseSensitive, startIndex);
}

bool vString::matches(const char* text, uint32_t /*textLength*/, const std::string& pattern,
                      int32_t* matchStart, int32_t* matchLength, bool caseSensitive,
                      int32_t startIndex) const {
  const internal::RegexLease regex = Compile(pattern, caseSensitive);
  if (!regex) return false;
  return FindOnce(*regex, text, matchStart, matchLength, startIndex);
}

// ---- matchesCompletely ------------------------------------------------------------

bool vString::matchesCompletely(const vString& pattern, bool caseSensitive) const {
  return matchesCompletely(pattern.toUTF8(), caseSensitive);
}

bool vString::matchesCompletely(const unsigned short* pattern, bool caseSensitive) const {
  return matchesCompletely(vString(pattern, npos), caseSensitive);
}

bool vString::matchesCompletely(const unsigned int* pattern, bool caseSensitive) const {
  return matchesCompletely(vString(pattern, npos), caseSensitive);
}

bool vString::matchesCompletely(const char* pattern, bool caseSensitive) const {
  const std::string utf8 = toUTF8();
  return matchesCompletely(utf8.c_str(), static_cast<uint32_t>(utf8.size()), pattern,
                           caseSensitive);
}

bool vString::matchesCompletely(const std::string& pattern, bool caseSensitive) const {
  return matchesCompletely(pattern.c_str(), caseSensitive);
}

bool vString::matchesCompletely(const char* text, uint32_t /*textLength*/, const char* pattern,
                                bool caseSensitive) const {
  const internal::RegexLease regex = Compile(pattern, caseSensitive);
  if (!regex) return false;
  return regex->matches(text, 0);
}

}  // namespace velto

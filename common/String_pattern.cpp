// vString: pattern matching in one call. Each member compiles its pattern
// into a vRegex of its own, searches once and deletes it before returning.
#include <memory>
#include <string>
#include <vector>

#include "RegularExpression.h"
#include "String.h"
#include "UTFConversionUtil.h"
#include "Utf16.h"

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
    if (internal::IsSupplementary(c)) {
      units.push_back(internal::HighSurrogateOf(c));
      units.push_back(internal::LowSurrogateOf(c));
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

// Turns a match in `text` (UTF-16 units) into another form: the length over
// the match's own units first, then the start over the units before it. No
// match stores -1 and 0.
template <typename Converter>
bool ReportMatch(bool found, const vString& text, Converter convert, int32_t start,
                 int32_t length, int32_t* matchStart, int32_t* matchLength) {
  if (!found) {
    *matchStart = -1;
    *matchLength = 0;
    return false;
  }
  const uint32_t unitStart = static_cast<uint32_t>(start);
  *matchLength =
      static_cast<int32_t>(convert(text.data() + unitStart, static_cast<uint32_t>(length)));
  *matchStart = static_cast<int32_t>(convert(text.data(), unitStart));
  return true;
}

}  // namespace

// ---- matches ----------------------------------------------------------------------

bool vString::matches(const vString& pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  const std::unique_ptr<vRegex> regex(vRegex::create(pattern, caseSensitive));
  if (!regex) return false;
  uint32_t length = 0;
  // A negative start becomes an index beyond every text and finds nothing.
  const bool found = regex->find(*this, matchStart, &length, static_cast<uint32_t>(startIndex));
  *matchLength = static_cast<int32_t>(length);
  return found;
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
  return ReportMatch(found, measured, &UTFConversionUtil::convertOffsetFromUTF16toUTF32,
                     unitStart, unitLength, matchStart, matchLength);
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
  return ReportMatch(found, measured, &UTFConversionUtil::convertOffsetFromUTF16toUTF8,
                     unitStart, unitLength, matchStart, matchLength);
}

bool vString::matches(const std::string& pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  return matches(pattern.c_str(), matchStart, matchLength, caseSensitive, startIndex);
}

bool vString::matches(const char* text, uint32_t /*textLength*/, const std::string& pattern,
                      int32_t* matchStart, int32_t* matchLength, bool caseSensitive,
                      int32_t startIndex) const {
  const std::unique_ptr<vRegex> regex(vRegex::create(pattern, caseSensitive));
  if (!regex) return false;
  uint32_t length = 0;
  const bool found = regex->find(text, matchStart, &length, static_cast<uint32_t>(startIndex));
  *matchLength = static_cast<int32_t>(length);
  return found;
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
  const std::unique_ptr<vRegex> regex(vRegex::create(pattern, caseSensitive));
  if (!regex) return false;
  return regex->matches(text, 0);
}

}  // namespace velto

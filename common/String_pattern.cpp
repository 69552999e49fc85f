// vString: pattern matching in one call. Each member takes its pattern's
// expression from the calling thread's cache of compiled patterns (compiling
// it there on first use) and searches once.
#include <cstdint>
#include <string>

#include "common/RegularExpression.h"
#include "common/String.h"
#include "common/internal/regex/Engine.h"
#include "common/internal/regex/Internals.h"
#include "common/internal/regex/PatternCache.h"
#include "common/internal/strings/SearchedText.h"

namespace velto {

namespace {

using internal::regex::Outcome;
using internal::regex::RegexInternals;
using internal::regex::StoreMatch;
using internal::regex::TooLongUnlessAnswerable;
using internal::regex::Unmatched;
using internal::strings::SearchedText;

// Keeps the status of `outcome`, checked against the signed results (a
// match whose start or length would not fit is no match, and the status
// says why), and stores it through the pointers that are not null.
bool StoreFound(const vRegex& regex, const Outcome& outcome, int32_t* matchStart,
                int32_t* matchLength) {
  const Outcome answerable = TooLongUnlessAnswerable<int32_t>(outcome);
  RegexInternals::KeepStatus(regex, answerable.status);
  return StoreMatch(answerable, matchStart, matchLength);
}

// The expression for `pattern`, or null after create's log line and the
// thread's status (kInvalidPattern or kPatternTooComplex).
internal::regex::RegexLease Compile(const vString& pattern, bool caseSensitive) {
  return internal::regex::CompiledOnThisThread(pattern, caseSensitive);
}

// The pattern forms that vRegex::create reads up to their zero unit.
internal::regex::RegexLease Compile(const char* pattern, bool caseSensitive) {
  return Compile(vString(pattern, vString::npos), caseSensitive);
}

internal::regex::RegexLease Compile(const std::string& pattern, bool caseSensitive) {
  return Compile(pattern.c_str(), caseSensitive);
}

// One search of `subject`'s units with `regex` from `startIndex`, positions
// counted as `counted` says (a negative start or one beyond the text finds
// nothing); the results go through the pointers that are not null.
bool FindOnce(const vRegex& regex, const vString& subject, SearchedText::Counted counted,
              int32_t* matchStart, int32_t* matchLength, int32_t startIndex) {
  SearchedText text;
  text.SetUtf16(subject.data(), subject.length(), counted);
  Outcome outcome = internal::regex::kNothingFound;
  if (startIndex >= 0 && static_cast<uint64_t>(startIndex) < text.callerSize()) {
    outcome = internal::regex::SearchText(RegexInternals::EngineOf(regex), text,
                                          static_cast<uint32_t>(startIndex), false);
  }
  return StoreFound(regex, outcome, matchStart, matchLength);
}

// As above, for the UTF-8 `text` searched through vRegex::find.
bool FindOnce(const vRegex& regex, const char* text, int32_t* matchStart, int32_t* matchLength,
              int32_t startIndex) {
  int32_t start = -1;
  uint32_t length = 0;
  // A negative start becomes an index beyond every text and finds nothing.
  if (!regex.find(text, &start, &length, static_cast<uint32_t>(startIndex))) {
    return StoreFound(regex, Unmatched(regex.lastStatus()), matchStart, matchLength);
  }
  const uint64_t matchBegin = static_cast<uint32_t>(start);
  // The length is signed here: one past int32_t is refused, not wrapped.
  return StoreFound(regex, Outcome{vRegex::Status::kMatched, matchBegin, matchBegin + length},
                    matchStart, matchLength);
}

// The one-shot search with positions counted as `counted` says; a pattern
// that does not compile stores -1 and 0.
bool FindCounted(const vString& subject, const vString& pattern, SearchedText::Counted counted,
                 int32_t* matchStart, int32_t* matchLength, bool caseSensitive,
                 int32_t startIndex) {
  const internal::regex::RegexLease regex = Compile(pattern, caseSensitive);
  if (!regex) return StoreMatch(internal::regex::kNothingFound, matchStart, matchLength);
  return FindOnce(*regex, subject, counted, matchStart, matchLength, startIndex);
}

}  // namespace

// ---- matches ----------------------------------------------------------------------

bool vString::matches(const vString& pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  const internal::regex::RegexLease regex = Compile(pattern, caseSensitive);
  if (!regex) return false;
  return FindOnce(*regex, *this, SearchedText::Counted::kUnits, matchStart, matchLength,
                  startIndex);
}

bool vString::matches(const unsigned short* pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  return matches(vString(pattern, npos), matchStart, matchLength, caseSensitive, startIndex);
}

bool vString::matches(const unsigned int* pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  return FindCounted(*this, vString(pattern, npos), SearchedText::Counted::kCodePoints, matchStart,
                     matchLength, caseSensitive, startIndex);
}

bool vString::matches(const char* pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  return FindCounted(*this, vString(pattern, npos), SearchedText::Counted::kUtf8Bytes, matchStart,
                     matchLength, caseSensitive, startIndex);
}

bool vString::matches(const std::string& pattern, int32_t* matchStart, int32_t* matchLength,
                      bool caseSensitive, int32_t startIndex) const {
  return matches(pattern.c_str(), matchStart, matchLength, caseSensitive, startIndex);
}

bool vString::matches(const char* text, uint32_t /*textLength*/, const std::string& pattern,
                      int32_t* matchStart, int32_t* matchLength, bool caseSensitive,
                      int32_t startIndex) const {
  const internal::regex::RegexLease regex = Compile(pattern, caseSensitive);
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
  const internal::regex::RegexLease regex = Compile(pattern, caseSensitive);
  if (!regex) return false;
  return regex->matches(text, 0);
}

}  // namespace velto

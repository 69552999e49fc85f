// The checked calls into ICU's regex engine that every search form shares:
// binding a subject, one search or whole-input match, and the positions of
// a match, each answer checked before it is believed. Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_INTERNAL_REGEX_ENGINE_H_
#define VELTO_COMMON_INTERNAL_REGEX_ENGINE_H_

#include <unicode/uregex.h>

#include <cstdint>
#include <limits>

#include "common/RegularExpression.h"
#include "common/internal/strings/SearchedText.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace regex {

// Source lines that the check reports name, one per kind of ICU call.
constexpr int kFindSetTextLine = 225;
constexpr int kFindLine = 229;
constexpr int kFindStartLine = 234;
constexpr int kFindEndLine = 237;
constexpr int kMatchesSetTextLine = 155;
constexpr int kMatchesLine = 159;

// The engine takes lengths and indices as int32_t.
constexpr uint32_t kMaxEngineLength = 0x7FFFFFFF;

// An expression and the limits its owner set through vRegex, which tell a
// search stopped on the caller's request from an engine failure.
struct Engine {
  URegularExpression* regex;
  vRegex::Limits limits;
};

// The check report of CheckEngineStatus, except for the status of a limit
// that `engine`'s owner set: reaching it is an answer, not a fault.
void CheckCall(const Engine& engine, UErrorCode status, int line);

// What a failing ICU status means to the caller.
vRegex::Status StatusOfFailure(UErrorCode status);

// A start on the low half of a pair moves past the pair: the engine must
// never start between the halves.
uint32_t AlignedStart(const unicode::Unit* units, uint32_t length, uint32_t startIndex);

// The outcome of one search: where the match lies, in the units of the form
// searched, when the status is kMatched.
struct Outcome {
  vRegex::Status status;
  uint64_t start;
  uint64_t end;
};

constexpr Outcome kNothingFound = {vRegex::Status::kNoMatch, 0, 0};
// A search that ended without a match, `status` saying why.
inline Outcome Unmatched(vRegex::Status status) { return {status, 0, 0}; }

// Whether a match over the caller's offsets [start, end) can be answered:
// its start as an int32_t and its length as a `Length`. One that cannot is
// reported as kSubjectTooLong, never wrapped.
template <typename Length>
constexpr bool FitsAnswer(uint64_t start, uint64_t end) {
  return start <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) &&
         end - start <= static_cast<uint64_t>(std::numeric_limits<Length>::max());
}

// `outcome`, or kSubjectTooLong for a match that does not fit the answer.
template <typename Length>
Outcome TooLongUnlessAnswerable(const Outcome& outcome) {
  if (outcome.status != vRegex::Status::kMatched) return outcome;
  if (!FitsAnswer<Length>(outcome.start, outcome.end)) {
    return Unmatched(vRegex::Status::kSubjectTooLong);
  }
  return outcome;
}

// Stores a match that fits the results, or -1 and 0, through the pointers that are not null;
// true for a match.
template <typename Length>
bool StoreMatch(const Outcome& outcome, int32_t* matchStart, Length* matchLength) {
  const bool found = outcome.status == vRegex::Status::kMatched;
  if (matchStart != nullptr) *matchStart = found ? static_cast<int32_t>(outcome.start) : -1;
  if (matchLength != nullptr) {
    *matchLength = found ? static_cast<Length>(outcome.end - outcome.start) : 0;
  }
  return found;
}

// One search of `length` units from `startIndex` (`whole`: the stretch from
// the start to the end must match), the match checked to lie between the
// start and the end.
Outcome SearchUnits(const Engine& engine, const unicode::Unit* units, uint32_t length,
                    uint32_t startIndex, bool whole);

// One search of `text` from the caller's offset `startIndex` (below the
// caller's size), a match found converted back to the caller's units; a
// whole-input match answers in units.
Outcome SearchText(const Engine& engine, const strings::SearchedText& text, uint64_t startIndex,
                   bool whole);

// A clone of `regex` (not null) sharing its compiled pattern, or null when
// ICU cannot make one. It has ICU's default limits and bounds.
URegularExpression* CloneExpression(URegularExpression* regex);

// Applies `limits` to `regex` (not null); 0 restores ICU's default.
void ApplyLimits(URegularExpression* regex, const vRegex::Limits& limits);

}  // namespace regex
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_REGEX_ENGINE_H_

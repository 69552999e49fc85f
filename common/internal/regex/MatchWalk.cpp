// The walk over every match of one subject: a clone of the expression bound
// once to the decoded subject, stepped with ICU's findNext, each answer
// checked before it is believed, positions converted as the walk goes.
#include "common/internal/regex/MatchWalk.h"

#include <unicode/uregex.h>

#include "common/internal/regex/Check.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace regex {

namespace {

// A clone that searches as `regex` would: with the limits its owner set,
// through vRegex or through ICU itself.
URegularExpression* WalkClone(URegularExpression* regex) {
  if (regex == nullptr) return nullptr;
  URegularExpression* clone = CloneExpression(regex);
  if (clone == nullptr) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t steps = uregex_getTimeLimit(regex, &status);
  const int32_t stack = uregex_getStackLimit(regex, &status);
  uregex_setTimeLimit(clone, steps, &status);
  uregex_setStackLimit(clone, stack, &status);
  // No difference while the region is the whole subject; kept when a
  // search of the walk is started again in a region of its own.
  uregex_useTransparentBounds(clone, true, &status);
  uregex_useAnchoringBounds(clone, false, &status);
  if (U_FAILURE(status)) {
    uregex_close(clone);
    return nullptr;
  }
  return clone;
}

}  // namespace

MatchWalk::MatchWalk(const Engine& engine, uint32_t startIndex)
    : engine_{WalkClone(engine.regex), engine.limits}, callerStart_(startIndex) {
  match_.walk_ = this;
  if (engine_.regex == nullptr) {
    // No expression finds nothing; one that would not clone is a failure.
    done_ = true;
    status_ = engine.regex == nullptr ? vRegex::Status::kNoMatch : vRegex::Status::kEngineError;
  }
}

MatchWalk::~MatchWalk() { uregex_close(engine_.regex); }

void MatchWalk::ready(uint64_t callerSize) {
  if (done_) return;
  if (callerStart_ >= callerSize || text_.length() == 0) {
    stop(vRegex::Status::kNoMatch);
    return;
  }
  if (text_.length() > kMaxEngineLength) {
    stop(vRegex::Status::kSubjectTooLong);
    return;
  }
  unitStart_ = AlignedStart(text_.units(), text_.length(), text_.fromCaller(callerStart_));
  if (unitStart_ >= text_.length()) stop(vRegex::Status::kNoMatch);
}

bool MatchWalk::stop(vRegex::Status status) {
  done_ = true;
  status_ = status;
  RecordThreadStatus(status);
  return false;
}

bool MatchWalk::next() {
  if (done_) return false;
  URegularExpression* regex = engine_.regex;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = static_cast<int32_t>(text_.length());
  bool found;
  const bool first = !started_;
  if (first) {
    started_ = true;
    uregex_setText(regex, text_.units(), length, &status);
    CheckCall(engine_, status, kFindSetTextLine);
    found = uregex_find(regex, static_cast<int32_t>(unitStart_), &status);
  } else {
    found = uregex_findNext(regex, &status);
    if (status == U_REGEX_TIME_OUT) found = retryWithWholeBudget(&status);
  }
  CheckCall(engine_, status, kFindLine);
  if (U_FAILURE(status)) return stop(StatusOfFailure(status));
  if (!found) return stop(vRegex::Status::kNoMatch);
  const int32_t start = uregex_start(regex, 0, &status);
  CheckCall(engine_, status, kFindStartLine);
  const int32_t end = uregex_end(regex, 0, &status);
  CheckCall(engine_, status, kFindEndLine);
  if (U_FAILURE(status)) return stop(StatusOfFailure(status));
  // Each match must lie past the last one, or the walk would not end.
  const int64_t floor = first ? unitStart_ : lastEnd_;
  const bool repeated = !first && static_cast<uint32_t>(start) == lastStart_ &&
                        static_cast<uint32_t>(end) == lastEnd_;
  if (start < floor || end < start || end > length || repeated) {
    return stop(vRegex::Status::kEngineError);
  }
  lastStart_ = static_cast<uint32_t>(start);
  lastEnd_ = static_cast<uint32_t>(end);
  const uint64_t callerStart = text_.toCaller(lastStart_);
  const uint64_t callerEnd = text_.toCaller(lastEnd_);
  if (!FitsAnswer<uint32_t>(callerStart, callerEnd)) {
    return stop(vRegex::Status::kSubjectTooLong);
  }
  match_.start_ = static_cast<int32_t>(callerStart);
  match_.length_ = static_cast<uint32_t>(callerEnd - callerStart);
  RecordThreadStatus(vRegex::Status::kMatched);
  return true;
}

bool MatchWalk::retryWithWholeBudget(UErrorCode* status) {
  // ICU's findNext counts its steps from the walk's first search on, so a
  // late search may have run out of what the earlier ones left. Setting a
  // region is the only call that clears the count without moving the walk:
  // it starts this search again where findNext started it (one character
  // past an empty match), with the region's start at the last match's end,
  // which is where \G holds. The bounds are transparent and not anchoring
  // (set when the walk was made), so lookaround, \b and ^ still see the
  // whole subject, as before.
  *status = U_ZERO_ERROR;
  URegularExpression* regex = engine_.regex;
  const uint32_t length = text_.length();
  uint32_t from = lastEnd_;
  if (lastStart_ == lastEnd_) {
    if (from >= length) return false;  // findNext stops there too
    from += unicode::IsHighSurrogate(text_.units()[from]) && from + 1 < length &&
                    unicode::IsLowSurrogate(text_.units()[from + 1])
                ? 2
                : 1;
  }
  uregex_setRegionAndStart(regex, lastEnd_, length, from, status);
  if (U_FAILURE(*status)) return false;
  return uregex_findNext(regex, status);
}

uint32_t MatchWalk::groupCount() const {
  if (engine_.regex == nullptr) return 0;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t count = uregex_groupCount(engine_.regex, &status);
  return U_FAILURE(status) || count < 0 ? 0 : static_cast<uint32_t>(count);
}

bool MatchWalk::group(uint32_t group, uint64_t* start, uint64_t* end) const {
  if (done_ || !started_ || group > groupCount()) return false;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t groupStart = uregex_start(engine_.regex, static_cast<int32_t>(group), &status);
  CheckCall(engine_, status, kFindStartLine);
  const int32_t groupEnd = uregex_end(engine_.regex, static_cast<int32_t>(group), &status);
  CheckCall(engine_, status, kFindEndLine);
  // -1: the group took no part in this match.
  if (U_FAILURE(status) || groupStart < 0 || groupEnd < groupStart ||
      static_cast<uint32_t>(groupEnd) > text_.length()) {
    return false;
  }
  *start = text_.toCaller(static_cast<uint32_t>(groupStart));
  *end = text_.toCaller(static_cast<uint32_t>(groupEnd));
  return FitsAnswer<uint32_t>(*start, *end);
}

}  // namespace regex
}  // namespace internal
}  // namespace velto

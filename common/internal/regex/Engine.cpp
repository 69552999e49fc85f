// Checked ICU regex calls shared by vRegex, its match walk and the shared
// pattern.
#include "common/internal/regex/Engine.h"

#include "common/internal/regex/Check.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace regex {

namespace {

constexpr uint32_t kFullMatchGroup = 0;

// ICU's own backtrack stack limit (uregex_getStackLimit of a new
// expression), restored by a stack limit of 0.
constexpr int32_t kEngineDefaultStackBytes = 8000000;

// A larger value becomes 2147483647. A plain cast of 3000000000 would come out negative, and ICU
// rejects negative limits.
int32_t ClampToEngine(uint32_t value) {
  return static_cast<int32_t>(value > kMaxEngineLength ? kMaxEngineLength : value);
}

}  // namespace

void CheckCall(const Engine& engine, UErrorCode status, int line) {
  // The caller bounded the search and it stopped there: asked for, not wrong.
  if (status == U_REGEX_TIME_OUT && engine.limits.matchSteps != 0) return;
  // With stackBytes 0 the engine's default limit is in force, so an overflow was not asked for and
  // still goes to the report.
  if (status == U_REGEX_STACK_OVERFLOW && engine.limits.stackBytes != 0) return;
  CheckEngineStatus(status, line);
}

vRegex::Status StatusOfFailure(UErrorCode status) {
  // Callers test U_FAILURE first; a success passed here would come out as kEngineError.
  switch (status) {
    case U_REGEX_TIME_OUT: return vRegex::Status::kLimitReached;
    case U_REGEX_STACK_OVERFLOW: return vRegex::Status::kStackExhausted;
    default: return vRegex::Status::kEngineError;
  }
}

uint32_t AlignedStart(const unicode::Unit* units, uint32_t length, uint32_t startIndex) {
  // For the units D83D DE00 0061, a start of 1 becomes 2. When the pair ends the text the result
  // equals `length`, so callers test the range again.
  if (startIndex > 0 && startIndex < length && unicode::IsLowSurrogate(units[startIndex]) &&
      unicode::IsHighSurrogate(units[startIndex - 1])) {
    return startIndex + 1;
  }
  return startIndex;
}

Outcome SearchUnits(const Engine& engine, const unicode::Unit* units, uint32_t length,
                    uint32_t startIndex, bool whole) {
  URegularExpression* regex = engine.regex;
  // A start at the end never reaches ICU, so even a pattern that matches the empty string finds
  // nothing there or in an empty subject.
  if (regex == nullptr || startIndex >= length) return kNothingFound;
  if (length > kMaxEngineLength) return Unmatched(vRegex::Status::kSubjectTooLong);
  const uint32_t start = AlignedStart(units, length, startIndex);
  if (start >= length) return kNothingFound;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t engineLength = static_cast<int32_t>(length);
  const int32_t engineStart = static_cast<int32_t>(start);
  if (whole) {
    // ICU keeps the pointer and does not copy the units, so they must stay alive while the
    // expression uses them. All calls below share `status`: after a failure the later ones return
    // at once, and a single test before the result is used is enough.
    uregex_setText(regex, units, engineLength, &status);
    CheckCall(engine, status, kMatchesSetTextLine);
    const bool matched = uregex_matches(regex, engineStart, &status);
    CheckCall(engine, status, kMatchesLine);
    if (U_FAILURE(status)) return Unmatched(StatusOfFailure(status));
    // A whole match can only run from `start` to the end, so the positions need not be asked for.
    return matched ? Outcome{vRegex::Status::kMatched, start, length} : kNothingFound;
  }
  uregex_setText(regex, units, engineLength, &status);
  CheckCall(engine, status, kFindSetTextLine);
  const bool found = uregex_find(regex, engineStart, &status);
  CheckCall(engine, status, kFindLine);
  if (U_FAILURE(status)) return Unmatched(StatusOfFailure(status));
  if (!found) return kNothingFound;
  const int32_t matchStart = uregex_start(regex, kFullMatchGroup, &status);
  CheckCall(engine, status, kFindStartLine);
  const int32_t matchEnd = uregex_end(regex, kFullMatchGroup, &status);
  CheckCall(engine, status, kFindEndLine);
  if (U_FAILURE(status)) return Unmatched(StatusOfFailure(status));
  // This also catches the -1 that ICU gives for a missing position, before the casts to unsigned
  // below.
  if (matchStart < engineStart || matchEnd < matchStart || matchEnd > engineLength) {
    return Unmatched(vRegex::Status::kEngineError);
  }
  return {vRegex::Status::kMatched, static_cast<uint32_t>(matchStart),
          static_cast<uint32_t>(matchEnd)};
}

Outcome SearchText(const Engine& engine, const strings::SearchedText& text, uint64_t startIndex,
                   bool whole) {
  const Outcome found =
      SearchUnits(engine, text.units(), text.length(), text.fromCaller(startIndex), whole);
  // A whole match keeps the unit offsets of SearchUnits; only a found stretch goes through
  // toCaller.
  if (found.status != vRegex::Status::kMatched || whole) return found;
  const uint64_t start = text.toCaller(static_cast<uint32_t>(found.start));
  return {vRegex::Status::kMatched, start, text.toCaller(static_cast<uint32_t>(found.end))};
}

URegularExpression* CloneExpression(URegularExpression* regex) {
  UErrorCode status = U_ZERO_ERROR;
  URegularExpression* clone = uregex_clone(regex, &status);
  if (U_FAILURE(status)) {
    // uregex_close accepts null, so this holds whether or not a clone came back.
    uregex_close(clone);
    return nullptr;
  }
  return clone;
}

void ApplyLimits(URegularExpression* regex, const vRegex::Limits& limits) {
  UErrorCode status = U_ZERO_ERROR;
  uregex_setTimeLimit(regex, ClampToEngine(limits.matchSteps), &status);
  // ICU takes a stack limit of 0 as unlimited, so its default is passed explicitly; for the time
  // limit, 0 already is the default.
  uregex_setStackLimit(
      regex, limits.stackBytes == 0 ? kEngineDefaultStackBytes : ClampToEngine(limits.stackBytes),
      &status);
}

}  // namespace regex
}  // namespace internal
}  // namespace velto

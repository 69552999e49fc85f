// vRegex: pattern preparation (the "/i" suffix), compilation with ICU, and
// searches that run on UTF-16 and translate positions for UTF-8 and UTF-32.
#include "RegularExpression.h"

#include <unicode/uregex.h>
#include <unicode/utypes.h>

#include <atomic>
#include <cstring>

#include "../platform/android_log.h"
#include "../platform/check_log.h"
#include "internal/LogQuote.h"
#include "internal/RegexCheck.h"
#include "UTFConversionUtil.h"
#include "internal/Utf16.h"
#include "internal/Utf8Sequence.h"

namespace velto {

namespace internal {

void CheckEngineStatus(UErrorCode status, int line) {
  if (platform::g_dcheck_state != 1) return;
  if (platform::GetMinLogLevel() > platform::LOG_DCHECK) return;
  if (U_SUCCESS(status)) return;
  platform::LogMessage("common/RegularExpression", line, platform::LOG_DCHECK).stream()
      << "Check failed: U_SUCCESS(status). ";
}

}  // namespace internal

namespace {

// Source lines that the check reports name, one per ICU call.
constexpr int kFindSetTextLine = 225;
constexpr int kFindLine = 229;
constexpr int kFindStartLine = 234;
constexpr int kFindEndLine = 237;
constexpr int kMatchesSetTextLine = 155;
constexpr int kMatchesLine = 159;

constexpr char kCreateTag[] = "common/RegularExpression (57) ";

constexpr unsigned short kSlash = 0x2F;
constexpr unsigned short kSmallI = 0x69;
constexpr uint32_t kSuffixLength = 2;
// "/i" alone is a pattern, not a suffix.
constexpr uint32_t kMinLengthWithSuffix = kSuffixLength + 1;

constexpr uint32_t kFullMatchGroup = 0;

// The engine takes lengths and indices as int32_t.
constexpr uint32_t kMaxEngineLength = 0x7FFFFFFF;

// A pattern ready for ICU: the caller's units less a "/i" suffix, and the
// case rule that follows from the suffix and the caller's flag.
struct PreparedPattern {
  vString units;
  bool caseSensitive;
};

bool HasCaseInsensitiveSuffix(const vString& pattern) {
  const uint32_t length = pattern.length();
  return length >= kMinLengthWithSuffix && pattern[length - 2] == kSlash &&
         pattern[length - 1] == kSmallI;
}

PreparedPattern Prepare(const vString& pattern, bool caseSensitive) {
  PreparedPattern prepared{pattern, caseSensitive};
  if (HasCaseInsensitiveSuffix(prepared.units)) {
    prepared.units.remove(prepared.units.length() - kSuffixLength, kSuffixLength);
    prepared.caseSensitive = false;
  }
  return prepared;
}

// The compiled expression, or null with the failing status in `*status`.
URegularExpression* Open(const PreparedPattern& pattern, UErrorCode* status) {
  const uint32_t flags =
      pattern.caseSensitive ? 0u : static_cast<uint32_t>(UREGEX_CASE_INSENSITIVE);
  UParseError parseError;
  *status = U_ZERO_ERROR;
  URegularExpression* regex =
      uregex_open(pattern.units.data(), static_cast<int32_t>(pattern.units.length()), flags,
                  &parseError, status);
  if (U_FAILURE(*status)) {
    uregex_close(regex);  // ICU returns null on failure; never keep a half-made one
    return nullptr;
  }
  return regex;
}

void LogInvalidPattern(const vString& pattern, UErrorCode status) {
  // The priority names live in velto::platform here and globally on Android.
  using namespace platform;
  // Quoted up to a fixed cut, so that a huge pattern writes a short line.
  const std::string utf8 = internal::QuoteForLog(pattern);
  AndroidLogPrint(ANDROID_LOG_ERROR, kCreateTag,
                  "Invalid pattern passed for creating regex:'%s' \tError Code:%s", utf8.c_str(),
                  u_errorName(status));
}

// The outcome of one search: where the match lies, in the units of the form
// searched, when the status is kMatched.
struct Outcome {
  vRegex::Status status;
  uint64_t start;
  uint64_t end;
};

constexpr Outcome kNothingFound = {vRegex::Status::kNoMatch, 0, 0};

Outcome Ended(vRegex::Status status) { return {status, 0, 0}; }

// What a failing ICU status means to the caller.
vRegex::Status StatusOfFailure(UErrorCode status) {
  switch (status) {
    case U_REGEX_TIME_OUT:
      return vRegex::Status::kLimitReached;
    case U_REGEX_STACK_OVERFLOW:
      return vRegex::Status::kStackExhausted;
    default:
      return vRegex::Status::kEngineError;
  }
}

// The status each search leaves for its thread, for callers of the one-shot
// members, which have no object to ask.
thread_local vRegex::Status t_lastStatus = vRegex::Status::kNoMatch;

// The process-wide limits: written once at start-up, read when an object is
// made, never on the search path.
std::atomic<uint32_t> g_defaultMatchSteps{0};
std::atomic<uint32_t> g_defaultStackBytes{0};

// ICU's own backtrack stack limit (uregex_getStackLimit of a new
// expression), restored by a stack limit of 0.
constexpr int32_t kEngineDefaultStackBytes = 8000000;

int32_t ClampToEngine(uint32_t value) {
  return static_cast<int32_t>(value > kMaxEngineLength ? kMaxEngineLength : value);
}

// A start on the low half of a pair moves past the pair: the engine must
// never start between the halves.
uint32_t AlignedStart(const unsigned short* units, uint32_t length, uint32_t startIndex) {
  if (startIndex > 0 && startIndex < length && internal::IsLowSurrogate(units[startIndex]) &&
      internal::IsHighSurrogate(units[startIndex - 1])) {
    return startIndex + 1;
  }
  return startIndex;
}

// Runs one search of `regex` over `length` units (`whole`: the stretch from
// the start to the end must match) and checks what ICU answers before it is
// believed: a match must lie between the start index and the end.
Outcome Search(URegularExpression* regex, const unsigned short* units, uint32_t length,
               uint32_t startIndex, bool whole) {
  if (regex == nullptr || startIndex >= length) return kNothingFound;
  if (length > kMaxEngineLength) return Ended(vRegex::Status::kSubjectTooLong);
  const uint32_t start = AlignedStart(units, length, startIndex);
  if (start >= length) return kNothingFound;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t engineLength = static_cast<int32_t>(length);
  const int32_t engineStart = static_cast<int32_t>(start);
  if (whole) {
    uregex_setText(regex, units, engineLength, &status);
    internal::CheckEngineStatus(status, kMatchesSetTextLine);
    const bool matched = uregex_matches(regex, engineStart, &status);
    internal::CheckEngineStatus(status, kMatchesLine);
    if (U_FAILURE(status)) return Ended(StatusOfFailure(status));
    return matched ? Outcome{vRegex::Status::kMatched, start, length} : kNothingFound;
  }
  uregex_setText(regex, units, engineLength, &status);
  internal::CheckEngineStatus(status, kFindSetTextLine);
  const bool found = uregex_find(regex, engineStart, &status);
  internal::CheckEngineStatus(status, kFindLine);
  if (U_FAILURE(status)) return Ended(StatusOfFailure(status));
  if (!found) return kNothingFound;
  const int32_t matchStart = uregex_start(regex, kFullMatchGroup, &status);
  internal::CheckEngineStatus(status, kFindStartLine);
  const int32_t matchEnd = uregex_end(regex, kFullMatchGroup, &status);
  internal::CheckEngineStatus(status, kFindEndLine);
  if (U_FAILURE(status)) return Ended(StatusOfFailure(status));
  if (matchStart < engineStart || matchEnd < matchStart || matchEnd > engineLength) {
    return Ended(vRegex::Status::kEngineError);
  }
  return {vRegex::Status::kMatched, static_cast<uint32_t>(matchStart),
          static_cast<uint32_t>(matchEnd)};
}

// A UTF-8 subject of `size` bytes (none of them zero), searched as its
// decoded form, with the start index and the match in bytes: each sequence
// the decoder reads, a character or a U+FFFD, stands for exactly its bytes.
Outcome SearchUtf8(URegularExpression* regex, const char* bytes, std::size_t size,
                   uint32_t startIndex, bool whole) {
  if (startIndex >= size) return kNothingFound;
  if (size >= vString::npos) return Ended(vRegex::Status::kSubjectTooLong);
  const vString text(bytes, static_cast<uint32_t>(size));
  internal::Utf8Walk walk(bytes, size);
  walk.toByte(startIndex);  // inside a sequence: on to the next one
  const Outcome found = Search(regex, text.data(), text.length(),
                               static_cast<uint32_t>(walk.unit()), whole);
  if (found.status != vRegex::Status::kMatched || whole) return found;
  walk.toUnit(found.start);
  const std::size_t start = walk.byte();
  walk.toUnit(found.end);
  return {vRegex::Status::kMatched, start, walk.byte()};
}

// The values of `subject` before its first zero, reading at most `length`.
uint32_t SearchedCodePoints(const unsigned int* subject, uint32_t length) {
  uint32_t count = 0;
  if (subject == nullptr) return 0;
  while (count < length && subject[count] != 0) ++count;
  return count;
}

// A UTF-32 subject, with the start index and the match in code points.
Outcome SearchUtf32(URegularExpression* regex, const unsigned int* subject,
                    uint32_t subjectLength, uint32_t startIndex, bool whole) {
  // A zero value ends the text before `subjectLength`; nothing past either
  // is read, converted or searched.
  const uint32_t length = SearchedCodePoints(subject, subjectLength);
  if (startIndex >= length) return kNothingFound;
  const vString text(subject, length);
  const uint32_t start = UTFConversionUtil::convertOffsetFromUTF32toUTF16(subject, startIndex);
  const Outcome found = Search(regex, text.data(), text.length(), start, whole);
  if (found.status != vRegex::Status::kMatched || whole) return found;
  return {vRegex::Status::kMatched,
          UTFConversionUtil::convertOffsetFromUTF16toUTF32(text.data(),
                                                           static_cast<uint32_t>(found.start)),
          UTFConversionUtil::convertOffsetFromUTF16toUTF32(text.data(),
                                                           static_cast<uint32_t>(found.end))};
}

// A match whose start does not fit the signed start of the results, or
// whose length does not fit the unsigned one, is reported as too long
// rather than wrapped.
Outcome Fitted(const Outcome& outcome) {
  if (outcome.status != vRegex::Status::kMatched) return outcome;
  if (outcome.start > kMaxEngineLength || outcome.end - outcome.start > UINT32_MAX) {
    return Ended(vRegex::Status::kSubjectTooLong);
  }
  return outcome;
}

// Stores a match, or -1 and 0, through the pointers that are not null.
bool Report(const Outcome& outcome, int32_t* matchStart, uint32_t* matchLength) {
  const bool found = outcome.status == vRegex::Status::kMatched;
  if (matchStart != nullptr) *matchStart = found ? static_cast<int32_t>(outcome.start) : -1;
  if (matchLength != nullptr) {
    *matchLength = found ? static_cast<uint32_t>(outcome.end - outcome.start) : 0;
  }
  return found;
}


// The bytes before the first zero byte of `size` at `subject`, the part
// that is searched.
std::size_t SearchedBytes(const char* subject, std::size_t size) {
  const void* zero = std::memchr(subject, 0, size);
  return zero == nullptr ? size
                         : static_cast<std::size_t>(static_cast<const char*>(zero) - subject);
}

}  // namespace

void internal::RecordThreadStatus(vRegex::Status status) { t_lastStatus = status; }

vRegex::vRegex(URegularExpression* regex) : regex_(regex), limits_(defaultLimits()) {
  // Without limits an adopted expression keeps whatever its owner set.
  if (limits_.matchSteps != 0 || limits_.stackBytes != 0) applyLimits();
}

vRegex::~vRegex() {
  uregex_close(regex_);
  regex_ = nullptr;
}

// ---- Compilation ------------------------------------------------------------

bool vRegex::compile(const vString& pattern, bool caseSensitive) {
  UErrorCode status = U_ZERO_ERROR;
  URegularExpression* compiled = Open(Prepare(pattern, caseSensitive), &status);
  if (compiled == nullptr) return false;
  // Opened before the old one is closed, so a failure above loses nothing.
  uregex_close(regex_);
  regex_ = compiled;
  if (limits_.matchSteps != 0 || limits_.stackBytes != 0) applyLimits();
  return true;
}

bool vRegex::compile(const unsigned int* pattern, bool caseSensitive) {
  return compile(vString(pattern, vString::npos), caseSensitive);
}

bool vRegex::compile(const unsigned short* pattern, bool caseSensitive) {
  return compile(vString(pattern, vString::npos), caseSensitive);
}

bool vRegex::compile(const char* pattern, bool caseSensitive) {
  return compile(vString(pattern, vString::npos), caseSensitive);
}

bool vRegex::compile(const std::string& pattern, bool caseSensitive) {
  return compile(pattern.c_str(), caseSensitive);
}

vRegex* vRegex::create(const vString& pattern, bool caseSensitive) {
  const PreparedPattern prepared = Prepare(pattern, caseSensitive);
  UErrorCode status = U_ZERO_ERROR;
  URegularExpression* compiled = Open(prepared, &status);
  if (compiled == nullptr) {
    LogInvalidPattern(prepared.units, status);
    return nullptr;
  }
  return new vRegex(compiled);
}

vRegex* vRegex::create(const unsigned int* pattern, bool caseSensitive) {
  return create(vString(pattern, vString::npos), caseSensitive);
}

vRegex* vRegex::create(const unsigned short* pattern, bool caseSensitive) {
  return create(vString(pattern, vString::npos), caseSensitive);
}

vRegex* vRegex::create(const char* pattern, bool caseSensitive) {
  return create(vString(pattern, vString::npos), caseSensitive);
}

vRegex* vRegex::create(const std::string& pattern, bool caseSensitive) {
  return create(pattern.c_str(), caseSensitive);
}

// ---- Search -------------------------------------------------------------------

bool vRegex::find(const vString& subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  const Outcome outcome = Search(regex_, subject.data(), subject.length(), startIndex, false);
  finish(outcome.status);
  return Report(outcome, matchStart, matchLength);
}

bool vRegex::find(const unsigned short* subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  return find(vString(subject, vString::npos), matchStart, matchLength, startIndex);
}

bool vRegex::find(const std::string& subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  const Outcome outcome =
      Fitted(SearchUtf8(regex_, subject.data(), SearchedBytes(subject.data(), subject.size()),
                        startIndex, false));
  finish(outcome.status);
  return Report(outcome, matchStart, matchLength);
}

bool vRegex::find(const char* subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  const std::size_t size = subject == nullptr ? 0 : std::strlen(subject);
  const Outcome outcome = Fitted(SearchUtf8(regex_, subject, size, startIndex, false));
  finish(outcome.status);
  return Report(outcome, matchStart, matchLength);
}

bool vRegex::find(const unsigned int* subject, uint32_t subjectLength, int32_t* matchStart,
                  uint32_t* matchLength, uint32_t startIndex) const {
  const Outcome outcome =
      Fitted(SearchUtf32(regex_, subject, subjectLength, startIndex, false));
  finish(outcome.status);
  return Report(outcome, matchStart, matchLength);
}

bool vRegex::matches(const vString& subject, uint32_t startIndex) const {
  return finish(Search(regex_, subject.data(), subject.length(), startIndex, true).status);
}

bool vRegex::matches(const unsigned short* subject, uint32_t startIndex) const {
  return matches(vString(subject, vString::npos), startIndex);
}

bool vRegex::matches(const std::string& subject, uint32_t startIndex) const {
  return finish(SearchUtf8(regex_, subject.data(), SearchedBytes(subject.data(), subject.size()),
                           startIndex, true)
                    .status);
}

bool vRegex::matches(const char* subject, uint32_t startIndex) const {
  const std::size_t size = subject == nullptr ? 0 : std::strlen(subject);
  return finish(SearchUtf8(regex_, subject, size, startIndex, true).status);
}

bool vRegex::matches(const unsigned int* subject, uint32_t subjectLength,
                     uint32_t startIndex) const {
  return finish(SearchUtf32(regex_, subject, subjectLength, startIndex, true).status);
}

// ---- Limits and status ----------------------------------------------------------

void vRegex::setLimits(const Limits& limits) {
  limits_ = limits;
  applyLimits();
}

void vRegex::applyLimits() const {
  if (regex_ == nullptr) return;
  UErrorCode status = U_ZERO_ERROR;
  uregex_setTimeLimit(regex_, ClampToEngine(limits_.matchSteps), &status);
  uregex_setStackLimit(regex_,
                       limits_.stackBytes == 0 ? kEngineDefaultStackBytes
                                               : ClampToEngine(limits_.stackBytes),
                       &status);
}

void vRegex::setDefaultLimits(const Limits& limits) {
  g_defaultMatchSteps.store(limits.matchSteps, std::memory_order_relaxed);
  g_defaultStackBytes.store(limits.stackBytes, std::memory_order_relaxed);
}

vRegex::Limits vRegex::defaultLimits() {
  Limits limits;
  limits.matchSteps = g_defaultMatchSteps.load(std::memory_order_relaxed);
  limits.stackBytes = g_defaultStackBytes.load(std::memory_order_relaxed);
  return limits;
}

vRegex::Status vRegex::lastStatusOnThisThread() { return t_lastStatus; }

bool vRegex::finish(Status status) const {
  status_ = status;
  t_lastStatus = status;
  return status == Status::kMatched;
}

}  // namespace velto

// vRegex: pattern preparation (the "/i" suffix), compilation with ICU, and
// searches that run on UTF-16 and translate positions for UTF-8 and UTF-32.
#include "common/RegularExpression.h"

#include <unicode/uregex.h>
#include <unicode/utypes.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "common/internal/regex/Check.h"
#include "common/internal/regex/Engine.h"
#include "common/internal/regex/Internals.h"
#include "common/internal/regex/MatchWalk.h"
#include "common/internal/regex/PatternBudget.h"
#include "common/internal/strings/LogQuote.h"
#include "common/internal/strings/SearchedText.h"
#include "common/unicode/Utf16.h"
#include "platform/AndroidLog.h"

namespace velto {

namespace {

constexpr char kCreateTag[] = "common/RegularExpression (57) ";

constexpr unicode::Unit kSlash = 0x2F;
constexpr unicode::Unit kSmallI = 0x69;
constexpr uint32_t kSuffixLength = 2;
// "/i" alone is a pattern, not a suffix.
constexpr uint32_t kMinLengthWithSuffix = kSuffixLength + 1;

// UTF-8 subjects worth keeping between find() calls: below the lower bound
// decoding again costs less than the copy, above the upper one the copy
// would hold too much memory.
constexpr std::size_t kKeptSubjectMinBytes = 4096;
constexpr std::size_t kKeptSubjectMaxBytes = std::size_t{64} << 20;

using internal::regex::Engine;
using internal::regex::kMaxEngineLength;
using internal::regex::kNothingFound;
using internal::regex::Outcome;
using internal::regex::SearchText;
using internal::regex::StoreMatch;
using internal::regex::TooLongUnlessAnswerable;
using internal::regex::Unmatched;
using internal::strings::SearchedText;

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

// The process-wide compile limits: written at start-up, read per compile.
std::atomic<uint32_t> g_compilePatternUnits{vRegex::CompileLimits().patternUnits};
std::atomic<uint32_t> g_compileSets{vRegex::CompileLimits().sets};
std::atomic<uint32_t> g_compileCaseClosedSets{vRegex::CompileLimits().caseClosedSets};
std::atomic<uint32_t> g_compileCountedRepeats{vRegex::CompileLimits().countedRepeats};

// The compiled expression, or null with the failing status in `*status`
// (U_REGEX_PATTERN_TOO_BIG and `*refused` for a pattern beyond the compile
// limits, which ICU never sees).
URegularExpression* Open(const PreparedPattern& pattern, UErrorCode* status, bool* refused) {
  *refused = false;
  const internal::regex::PatternWork work = internal::regex::MeasurePattern(
      pattern.units.data(), pattern.units.length(), pattern.caseSensitive);
  if (!internal::regex::WithinCompileLimits(work, vRegex::compileLimits())) {
    *refused = true;
    *status = U_REGEX_PATTERN_TOO_BIG;
    return nullptr;
  }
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

void RecordCompileFailure(bool refused) {
  internal::regex::RecordThreadStatus(refused ? vRegex::Status::kPatternTooComplex
                                              : vRegex::Status::kInvalidPattern);
}

void LogInvalidPattern(const vString& pattern, UErrorCode status) {
  // The priority names live in velto::platform here and globally on Android.
  using namespace platform;
  // Quoted up to a fixed cut, so that a huge pattern writes a short line.
  const std::string utf8 = internal::strings::QuoteForLog(pattern);
  AndroidLogPrint(ANDROID_LOG_ERROR, kCreateTag,
                  "Invalid pattern passed for creating regex:'%s' \tError Code:%s", utf8.c_str(),
                  u_errorName(status));
}

// The process-wide limits: written once at start-up, read when an object is
// made, never on the search path.
std::atomic<uint32_t> g_defaultMatchSteps{0};
std::atomic<uint32_t> g_defaultStackBytes{0};

// The values of `subject` before its first zero, reading at most `length`.
uint32_t SearchedCodePoints(const unsigned int* subject, uint32_t length) {
  uint32_t count = 0;
  if (subject == nullptr) return 0;
  while (count < length && subject[count] != 0) ++count;
  return count;
}

// A UTF-32 subject, with the start index and the match in code points.
Outcome SearchUtf32(const Engine& engine, const unsigned int* subject, uint32_t subjectLength,
                    uint32_t startIndex, bool whole) {
  // A zero value ends the text before `subjectLength`; nothing past either
  // is read, converted or searched.
  const uint32_t length = SearchedCodePoints(subject, subjectLength);
  if (startIndex >= length) return kNothingFound;
  SearchedText text;
  text.SetUtf32(subject, length);
  if (text.length() == 0) return kNothingFound;  // an invalid value emptied it
  return SearchText(engine, text, startIndex, whole);
}

// The bytes before the first zero byte of `size` at `subject`, the part
// that is searched.
std::size_t SearchedBytes(const char* subject, std::size_t size) {
  const void* zero = std::memchr(subject, 0, size);
  return zero == nullptr ? size
                         : static_cast<std::size_t>(static_cast<const char*>(zero) - subject);
}

}  // namespace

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
  bool refused = false;
  URegularExpression* compiled = Open(Prepare(pattern, caseSensitive), &status, &refused);
  if (compiled == nullptr) {
    RecordCompileFailure(refused);
    return false;
  }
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
  bool refused = false;
  URegularExpression* compiled = Open(prepared, &status, &refused);
  if (compiled == nullptr) {
    LogInvalidPattern(prepared.units, status);
    RecordCompileFailure(refused);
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

void vRegex::setCompileLimits(const CompileLimits& limits) {
  g_compilePatternUnits.store(limits.patternUnits, std::memory_order_relaxed);
  g_compileSets.store(limits.sets, std::memory_order_relaxed);
  g_compileCaseClosedSets.store(limits.caseClosedSets, std::memory_order_relaxed);
  g_compileCountedRepeats.store(limits.countedRepeats, std::memory_order_relaxed);
}

vRegex::CompileLimits vRegex::compileLimits() {
  CompileLimits limits;
  limits.patternUnits = g_compilePatternUnits.load(std::memory_order_relaxed);
  limits.sets = g_compileSets.load(std::memory_order_relaxed);
  limits.caseClosedSets = g_compileCaseClosedSets.load(std::memory_order_relaxed);
  limits.countedRepeats = g_compileCountedRepeats.load(std::memory_order_relaxed);
  return limits;
}

// ---- Search -------------------------------------------------------------------

const SearchedText& vRegex::utf8Subject(const char* bytes, std::size_t size,
                                        SearchedText* local) const {
  if (!keepsSubjects_ || size < kKeptSubjectMinBytes || size > kKeptSubjectMaxBytes) {
    local->SetUtf8(bytes, size);
    return *local;
  }
  // The bytes themselves are compared: the caller may have written new text
  // at the same address, or the same text at another.
  if (utf8Cache_ && utf8Cache_->bytes.size() == size &&
      std::memcmp(utf8Cache_->bytes.data(), bytes, size) == 0) {
    return utf8Cache_->text;
  }
  if (!utf8Cache_) utf8Cache_ = std::make_unique<internal::regex::Utf8FindCache>();
  utf8Cache_->bytes.assign(bytes, size);
  utf8Cache_->text.SetUtf8(bytes, size);
  return utf8Cache_->text;
}

// A UTF-8 subject of `size` bytes (none of them zero), searched as its
// decoded form, with the start index and the match in bytes: each sequence
// the decoder reads, a character or a U+FFFD, stands for exactly its bytes.
Outcome vRegex::searchUtf8(const char* bytes, std::size_t size, uint32_t startIndex,
                           bool whole) const {
  if (startIndex >= size) return kNothingFound;
  if (size >= vString::npos) return Unmatched(vRegex::Status::kSubjectTooLong);
  SearchedText local;
  const SearchedText& text = utf8Subject(bytes, size, &local);
  return SearchText(Engine{regex_, limits_}, text, startIndex, whole);
}

bool vRegex::find(const vString& subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  SearchedText text;
  text.SetUtf16(subject.data(), subject.length());
  const Outcome outcome = TooLongUnlessAnswerable<uint32_t>(
      SearchText(Engine{regex_, limits_}, text, startIndex, false));
  return storeFound(outcome, matchStart, matchLength);
}

bool vRegex::find(const unsigned short* subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  return find(vString(subject, vString::npos), matchStart, matchLength, startIndex);
}

bool vRegex::find(const std::string& subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  const Outcome outcome = TooLongUnlessAnswerable<uint32_t>(
      searchUtf8(subject.data(), SearchedBytes(subject.data(), subject.size()), startIndex, false));
  return storeFound(outcome, matchStart, matchLength);
}

bool vRegex::find(const char* subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  const std::size_t size = subject == nullptr ? 0 : std::strlen(subject);
  const Outcome outcome =
      TooLongUnlessAnswerable<uint32_t>(searchUtf8(subject, size, startIndex, false));
  return storeFound(outcome, matchStart, matchLength);
}

bool vRegex::find(const unsigned int* subject, uint32_t subjectLength, int32_t* matchStart,
                  uint32_t* matchLength, uint32_t startIndex) const {
  const Outcome outcome = TooLongUnlessAnswerable<uint32_t>(
      SearchUtf32(Engine{regex_, limits_}, subject, subjectLength, startIndex, false));
  return storeFound(outcome, matchStart, matchLength);
}

bool vRegex::matches(const vString& subject, uint32_t startIndex) const {
  SearchedText text;
  text.SetUtf16(subject.data(), subject.length());
  return keepStatus(SearchText(Engine{regex_, limits_}, text, startIndex, true).status);
}

bool vRegex::matches(const unsigned short* subject, uint32_t startIndex) const {
  return matches(vString(subject, vString::npos), startIndex);
}

bool vRegex::matches(const std::string& subject, uint32_t startIndex) const {
  return keepStatus(
      searchUtf8(subject.data(), SearchedBytes(subject.data(), subject.size()), startIndex, true)
          .status);
}

bool vRegex::matches(const char* subject, uint32_t startIndex) const {
  const std::size_t size = subject == nullptr ? 0 : std::strlen(subject);
  return keepStatus(searchUtf8(subject, size, startIndex, true).status);
}

bool vRegex::matches(const unsigned int* subject, uint32_t subjectLength,
                     uint32_t startIndex) const {
  return keepStatus(
      SearchUtf32(Engine{regex_, limits_}, subject, subjectLength, startIndex, true).status);
}

// ---- Every match ------------------------------------------------------------------

namespace {

// Units before the first zero unit, counted no further than the engine can
// search (one more says "too long").
uint32_t SearchedUnits(const unicode::Unit* subject) {
  uint32_t count = 0;
  if (subject == nullptr) return 0;
  while (count <= kMaxEngineLength && subject[count] != 0) ++count;
  return count;
}

std::unique_ptr<internal::regex::MatchWalk> Walk(const Engine& engine, uint32_t startIndex) {
  return std::make_unique<internal::regex::MatchWalk>(engine, startIndex);
}

vRegexMatches Utf8Walk(const Engine& engine, const char* bytes, std::size_t size,
                       uint32_t startIndex) {
  std::unique_ptr<internal::regex::MatchWalk> walk = Walk(engine, startIndex);
  if (size >= vString::npos) {
    walk->refuse(vRegex::Status::kSubjectTooLong);
  } else {
    if (startIndex < size) walk->text().SetUtf8(bytes, size);
    walk->ready(size);
  }
  return vRegexMatches(std::move(walk));
}

}  // namespace

vRegexMatches vRegex::allMatches(const vString& subject, uint32_t startIndex) const {
  std::unique_ptr<internal::regex::MatchWalk> walk = Walk(Engine{regex_, limits_}, startIndex);
  walk->text().SetUtf16(subject.data(), subject.length());
  walk->ready(subject.length());
  return vRegexMatches(std::move(walk));
}

vRegexMatches vRegex::allMatches(const unsigned short* subject, uint32_t startIndex) const {
  std::unique_ptr<internal::regex::MatchWalk> walk = Walk(Engine{regex_, limits_}, startIndex);
  const uint32_t length = SearchedUnits(subject);
  walk->text().SetUtf16(subject, length);
  walk->ready(length);
  return vRegexMatches(std::move(walk));
}

vRegexMatches vRegex::allMatches(const std::string& subject, uint32_t startIndex) const {
  return Utf8Walk(Engine{regex_, limits_}, subject.data(),
                  SearchedBytes(subject.data(), subject.size()), startIndex);
}

vRegexMatches vRegex::allMatches(const char* subject, uint32_t startIndex) const {
  return Utf8Walk(Engine{regex_, limits_}, subject, subject == nullptr ? 0 : std::strlen(subject),
                  startIndex);
}

vRegexMatches vRegex::allMatches(const unsigned int* subject, uint32_t subjectLength,
                                 uint32_t startIndex) const {
  std::unique_ptr<internal::regex::MatchWalk> walk = Walk(Engine{regex_, limits_}, startIndex);
  const uint32_t length = SearchedCodePoints(subject, subjectLength);
  // As find() does, a start beyond the text decodes nothing (and logs nothing).
  if (startIndex < length) walk->text().SetUtf32(subject, length);
  walk->ready(length);
  return vRegexMatches(std::move(walk));
}

// ---- Limits and status ----------------------------------------------------------

void vRegex::setLimits(const Limits& limits) {
  limits_ = limits;
  applyLimits();
}

void vRegex::applyLimits() const {
  if (regex_ != nullptr) internal::regex::ApplyLimits(regex_, limits_);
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

vRegex::Status vRegex::lastStatusOnThisThread() { return internal::regex::ThreadStatus(); }

bool vRegex::keepStatus(Status status) const {
  status_ = status;
  internal::regex::RecordThreadStatus(status);
  return status == Status::kMatched;
}

bool vRegex::storeFound(const Outcome& outcome, int32_t* matchStart, uint32_t* matchLength) const {
  keepStatus(outcome.status);
  return StoreMatch(outcome, matchStart, matchLength);
}

}  // namespace velto

// vRegex: pattern preparation (the "/i" suffix), compilation with ICU, and
// searches that run on UTF-16 and translate positions for UTF-8 and UTF-32.
#include "RegularExpression.h"

#include <unicode/uregex.h>
#include <unicode/utypes.h>

#include "../platform/android_log.h"
#include "../platform/check_log.h"
#include "LogQuote.h"
#include "RegexCheck.h"
#include "UTFConversionUtil.h"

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

bool NoMatch(int32_t* matchStart, uint32_t* matchLength) {
  *matchStart = -1;
  *matchLength = 0;
  return false;
}

// Whether `startIndex` lies in a subject of `length` units that the engine
// can address; otherwise nothing is searched.
bool IsSearchable(uint32_t startIndex, uint32_t length) {
  return startIndex < length && length <= kMaxEngineLength;
}

// The bytes of `subject` before its first zero byte, the part that is searched.
std::string::size_type SearchedBytes(const std::string& subject) {
  const std::string::size_type zero = subject.find('\0');
  return zero == std::string::npos ? subject.size() : zero;
}

// The values of `subject` before its first zero, reading at most `length`.
uint32_t SearchedCodePoints(const unsigned int* subject, uint32_t length) {
  uint32_t count = 0;
  while (count < length && subject[count] != 0) ++count;
  return count;
}

// Converts a match found in `text` (UTF-16 units) into another form: the
// length over the match's own units first, then the start over the units
// before it.
template <typename Converter>
void ConvertMatch(const vString& text, Converter convert, int32_t* matchStart,
                  uint32_t* matchLength) {
  const uint32_t start = static_cast<uint32_t>(*matchStart);
  *matchLength = convert(text.data() + start, *matchLength);
  *matchStart = static_cast<int32_t>(convert(text.data(), start));
}

}  // namespace

vRegex::vRegex(URegularExpression* regex) : regex_(regex) {}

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
  if (regex_ == nullptr || !IsSearchable(startIndex, subject.length())) {
    return NoMatch(matchStart, matchLength);
  }
  UErrorCode status = U_ZERO_ERROR;
  uregex_setText(regex_, subject.data(), static_cast<int32_t>(subject.length()), &status);
  internal::CheckEngineStatus(status, kFindSetTextLine);
  const bool found = uregex_find(regex_, static_cast<int32_t>(startIndex), &status);
  internal::CheckEngineStatus(status, kFindLine);
  if (!found) return NoMatch(matchStart, matchLength);
  const int32_t start = uregex_start(regex_, kFullMatchGroup, &status);
  internal::CheckEngineStatus(status, kFindStartLine);
  const int32_t end = uregex_end(regex_, kFullMatchGroup, &status);
  internal::CheckEngineStatus(status, kFindEndLine);
  *matchStart = start;
  *matchLength = static_cast<uint32_t>(end - start);
  return true;
}

bool vRegex::find(const unsigned short* subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  return find(vString(subject, vString::npos), matchStart, matchLength, startIndex);
}

bool vRegex::find(const std::string& subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  // Only the bytes before a zero byte are searched, so a start past it finds
  // nothing (converting it would count bytes the search never sees).
  if (startIndex >= SearchedBytes(subject)) return NoMatch(matchStart, matchLength);
  const vString text(subject.c_str(), vString::npos);
  const uint32_t start =
      UTFConversionUtil::convertOffsetFromUTF8toUTF16(subject.data(), startIndex);
  if (!find(text, matchStart, matchLength, start)) return false;
  ConvertMatch(text, &UTFConversionUtil::convertOffsetFromUTF16toUTF8, matchStart, matchLength);
  return true;
}

bool vRegex::find(const char* subject, int32_t* matchStart, uint32_t* matchLength,
                  uint32_t startIndex) const {
  return find(std::string(subject), matchStart, matchLength, startIndex);
}

bool vRegex::find(const unsigned int* subject, uint32_t subjectLength, int32_t* matchStart,
                  uint32_t* matchLength, uint32_t startIndex) const {
  // A zero value ends the text before `subjectLength`; nothing past either
  // is read, converted or searched.
  const uint32_t length = SearchedCodePoints(subject, subjectLength);
  if (startIndex >= length) return NoMatch(matchStart, matchLength);
  const vString text(subject, length);
  const uint32_t start = UTFConversionUtil::convertOffsetFromUTF32toUTF16(subject, startIndex);
  if (!find(text, matchStart, matchLength, start)) return false;
  ConvertMatch(text, &UTFConversionUtil::convertOffsetFromUTF16toUTF32, matchStart, matchLength);
  return true;
}

bool vRegex::matches(const vString& subject, uint32_t startIndex) const {
  if (regex_ == nullptr || !IsSearchable(startIndex, subject.length())) return false;
  UErrorCode status = U_ZERO_ERROR;
  uregex_setText(regex_, subject.data(), static_cast<int32_t>(subject.length()), &status);
  internal::CheckEngineStatus(status, kMatchesSetTextLine);
  const bool matched = uregex_matches(regex_, static_cast<int32_t>(startIndex), &status);
  internal::CheckEngineStatus(status, kMatchesLine);
  return matched;
}

bool vRegex::matches(const unsigned short* subject, uint32_t startIndex) const {
  return matches(vString(subject, vString::npos), startIndex);
}

bool vRegex::matches(const std::string& subject, uint32_t startIndex) const {
  if (startIndex >= SearchedBytes(subject)) return false;
  const vString text(subject.c_str(), vString::npos);
  return matches(text,
                 UTFConversionUtil::convertOffsetFromUTF8toUTF16(subject.data(), startIndex));
}

bool vRegex::matches(const char* subject, uint32_t startIndex) const {
  return matches(std::string(subject), startIndex);
}

bool vRegex::matches(const unsigned int* subject, uint32_t subjectLength,
                     uint32_t startIndex) const {
  const uint32_t length = SearchedCodePoints(subject, subjectLength);
  if (startIndex >= length) return false;
  const vString text(subject, length);
  return matches(text, UTFConversionUtil::convertOffsetFromUTF32toUTF16(subject, startIndex));
}

}  // namespace velto

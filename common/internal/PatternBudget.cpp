// Counting a pattern's costly constructs: one pass, no allocation.
#include "PatternBudget.h"

namespace velto {
namespace internal {

namespace {

constexpr unsigned short kBackslash = '\\';
constexpr unsigned short kOpenSet = '[';
constexpr unsigned short kOpenBrace = '{';
constexpr unsigned short kOpenGroup = '(';
constexpr unsigned short kQuestion = '?';
constexpr unsigned short kMinus = '-';

bool IsDigit(unsigned short unit) { return unit >= '0' && unit <= '9'; }

bool IsAsciiLetter(unsigned short unit) {
  return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
}

// The index just past the "\E" that ends a quotation opened before `at`, or
// `length` when none does.
uint32_t PastQuotation(const unsigned short* units, uint32_t length, uint32_t at) {
  for (; at + 1 < length; ++at) {
    if (units[at] == kBackslash && units[at + 1] == 'E') return at + 2;
  }
  return length;
}

// Whether the flag letters at `at` (just past "(?") name i before they end.
bool FlagsNameI(const unsigned short* units, uint32_t length, uint32_t at) {
  for (; at < length && (IsAsciiLetter(units[at]) || units[at] == kMinus); ++at) {
    if (units[at] == 'i') return true;
  }
  return false;
}

}  // namespace

PatternWork MeasurePattern(const unsigned short* units, uint32_t length) {
  PatternWork work;
  work.units = length;
  uint32_t i = 0;
  while (i < length) {
    const unsigned short unit = units[i];
    if (unit == kBackslash) {
      if (i + 1 >= length) break;
      const unsigned short escaped = units[i + 1];
      if (escaped == 'Q') {
        i = PastQuotation(units, length, i + 2);
        continue;
      }
      if (escaped == 'p' || escaped == 'P') ++work.sets;
      i += 2;  // whatever is escaped is one unit; a pair's halves are literals
      continue;
    }
    if (unit == kOpenSet) {
      ++work.sets;
    } else if (unit == kOpenBrace && i + 1 < length && IsDigit(units[i + 1])) {
      ++work.countedRepeats;
    } else if (unit == kOpenGroup && i + 1 < length && units[i + 1] == kQuestion &&
               FlagsNameI(units, length, i + 2)) {
      work.inlineCaseless = true;
    }
    ++i;
  }
  return work;
}

bool WithinCompileLimits(const PatternWork& work, bool caseSensitive,
                         const vRegex::CompileLimits& limits) {
  const auto within = [](uint32_t count, uint32_t limit) { return limit == 0 || count <= limit; };
  const bool caseClosing = !caseSensitive || work.inlineCaseless;
  return within(work.units, limits.patternUnits) && within(work.sets, limits.sets) &&
         within(work.countedRepeats, limits.countedRepeats) &&
         (!caseClosing || within(work.sets, limits.caseClosedSets));
}

}  // namespace internal
}  // namespace velto

// The library's one ASCII case rule: 'A'-'Z' fold to 'a'-'z' and nothing
// else folds, as the C library's tolower does in the default locale. A rule
// of our own keeps answers fixed when the host program calls setlocale. The
// vector comparisons (kernels/generic/Compare.h) use the same constants.
//
//   unsigned char folded = LowerCaseTable()[byte];
#ifndef VELTO_COMMON_UNICODE_LOWER_CASE_TABLE_H_
#define VELTO_COMMON_UNICODE_LOWER_CASE_TABLE_H_

#include <cstdint>

#include "common/unicode/Utf16.h"

namespace velto {
namespace unicode {

constexpr Unit kAsciiUpperFirst = 'A';
constexpr Unit kAsciiLetters = 26;
// What folding adds to an upper-case letter.
constexpr Unit kAsciiCaseDistance = 'a' - 'A';

constexpr bool IsAsciiUpper(uint32_t value) { return value - kAsciiUpperFirst < kAsciiLetters; }

constexpr int kLowerCaseTableSize = 256;

// The rule as a table, indexed by a value from 0 to 255.
const unsigned char* LowerCaseTable();

// The fold of one UTF-16 unit: every unit above 255 is its own.
inline Unit FoldAscii(Unit unit) {
  return unit < kLowerCaseTableSize ? LowerCaseTable()[unit] : unit;
}

}  // namespace unicode
}  // namespace velto

#endif  // VELTO_COMMON_UNICODE_LOWER_CASE_TABLE_H_

// Trimming and affix tests on string16.
//
//   string16 out;
//   TrimWhitespace(in, TRIM_ALL, &out);
//   bool b = StartsWith(text, prefix, /*case_sensitive=*/false);
#ifndef VELTO_COMMON_INTERNAL_STRINGS_STRING_UTIL_H_
#define VELTO_COMMON_INTERNAL_STRINGS_STRING_UTIL_H_

#include "common/String16.h"

namespace velto {
namespace internal {
namespace strings {

enum TrimPositions {
  TRIM_NONE = 0,
  TRIM_LEADING = 1 << 0,
  TRIM_TRAILING = 1 << 1,
  TRIM_ALL = TRIM_LEADING | TRIM_TRAILING,
};

// Writes `input` less its leading and/or trailing whitespace to `*output`.
// Whitespace is Unicode's White_Space property; a surrogate is never
// whitespace. Returns which ends had whitespace removed.
TrimPositions TrimWhitespace(const string16& input, TrimPositions positions, string16* output);

// Whether `text` begins (ends) with `affix`. With `case_sensitive` false the
// ASCII letters A-Z and a-z compare equal to each other; nothing else folds.
bool StartsWith(const string16& text, const string16& affix, bool case_sensitive);
bool EndsWith(const string16& text, const string16& affix, bool case_sensitive);

}  // namespace strings
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_STRINGS_STRING_UTIL_H_

// Helpers over string16 and raw unit arrays. Internal: not installed, and
// may change at any time.
#ifndef VELTO_COMMON_INTERNAL_STRINGS_STRING16_UTIL_H_
#define VELTO_COMMON_INTERNAL_STRINGS_STRING16_UTIL_H_

#include <cstddef>

#include "common/String16.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace strings {

// Number of code units before the terminating zero unit of `s`.
std::size_t c16len(const unicode::Unit* s);

// Compares the first `n` units of `a` and `b`: 0 when they are equal,
// otherwise negative or positive like memcmp.
int c16memcmp(const unicode::Unit* a, const unicode::Unit* b, std::size_t n);

// Whether the first `n` units of `a` and `b` are equal once 'A'-'Z' fold to
// 'a'-'z' (common/unicode/LowerCaseTable.h); nothing else folds.
bool AsciiFoldEqual(const unicode::Unit* a, const unicode::Unit* b, std::size_t n);

// A shared empty string.
const string16& EmptyString16();

}  // namespace strings
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_STRINGS_STRING16_UTIL_H_

// Conversion between UTF-8 and the UTF-16 units of string16.
//
//   string16 units;
//   Utf8ToUtf16(bytes, size, &units);
//   std::string back = Utf16ToUtf8(units);
//
// Ill-formed input is never dropped silently: each maximal ill-formed
// subsequence of UTF-8 and each unpaired surrogate becomes U+FFFD, following
// Unicode's recommended practice for substitution.
#ifndef VELTO_COMMON_INTERNAL_STRINGS_TRANSCODE_H_
#define VELTO_COMMON_INTERNAL_STRINGS_TRANSCODE_H_

#include <cstddef>
#include <string>

#include "common/String16.h"

namespace velto {
namespace internal {
namespace strings {

// Replaces `*output` with the UTF-16 form of the `length` bytes at `src`.
// Returns true when the input was well-formed UTF-8.
bool Utf8ToUtf16(const char* src, std::size_t length, string16* output);

// The UTF-8 form of `utf16`.
std::string Utf16ToUtf8(const string16& utf16);

// The number of UTF-16 units that `length` bytes of well-formed UTF-8 at
// `src` decode to; ill-formed bytes may decode to more or fewer. Utf8ToUtf16
// reserves this much, and gives back what it leaves unused beyond a few units.
std::size_t Utf16SizeOfUtf8(const char* src, std::size_t length);

}  // namespace strings
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_STRINGS_TRANSCODE_H_

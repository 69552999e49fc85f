// The base-131 hash of a text's code points (vString::hashCode), computed
// over blocks of units at a time. Internal: not installed, and may change at
// any time.
//
//   uint32_t h = internal::strings::HashCodePoints(text.data(), text.length());
#ifndef VELTO_COMMON_INTERNAL_STRINGS_CODE_POINT_HASH_H_
#define VELTO_COMMON_INTERNAL_STRINGS_CODE_POINT_HASH_H_

#include <cstdint>

#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace strings {

// h = h * 131 + v, modulo 2^32, over the values that vStringIterator's
// nextChar32() yields while hasNext() holds, from index 0 of the `length`
// units at `units`: a pair enters as its code point, an unpaired high
// surrogate as 0, and a lone low surrogate where a step begins is passed over
// (the unit after it is then decoded in the same step). Logs nothing.
uint32_t HashCodePoints(const unicode::Unit* units, uint32_t length);

}  // namespace strings
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_STRINGS_CODE_POINT_HASH_H_

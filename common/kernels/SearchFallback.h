// The linear searches (Knuth-Morris-Pratt) that a substring search turns to
// once checking its candidates one by one has cost too much
// (kernels/generic/Search.h). Plain C++, the same for every level.
// Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_SEARCH_FALLBACK_H_
#define VELTO_COMMON_KERNELS_SEARCH_FALLBACK_H_

#include <cstdint>

#include "Kernels.h"

namespace velto {
namespace kernels {

// For a needle of at least one unit that fits in the text: the smallest
// match at or after `from`, or 0xFFFFFFFF.
uint32_t KmpFind(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                 uint32_t from);

// The largest match at or before `latest` (at most length - needleLength),
// or 0xFFFFFFFF.
uint32_t KmpFindLast(const Unit* text, uint32_t length, const Unit* needle,
                     uint32_t needleLength, uint32_t latest);

// The matches that do not overlap, the first at or after `from`.
uint32_t KmpCount(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                  uint32_t from);

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_SEARCH_FALLBACK_H_

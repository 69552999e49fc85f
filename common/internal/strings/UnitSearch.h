// Substring search over UTF-16 code units, with the answers of the standard
// string's find and rfind but never their quadratic worst case: the searches
// behind vString::indexOf, lastIndexOf and count. Internal: not installed,
// and may change at any time.
//
//   uint32_t at = internal::strings::FindUnits(text, textLength, needle, needleLength, 0);
#ifndef VELTO_COMMON_INTERNAL_STRINGS_UNIT_SEARCH_H_
#define VELTO_COMMON_INTERNAL_STRINGS_UNIT_SEARCH_H_

#include <cstdint>

#include "common/kernels/Kernels.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace strings {

// Candidates are checked unit by unit until that work exceeds the budget;
// the rest of the search then runs in linear time (Knuth-Morris-Pratt).
using kernels::kDefaultBudget;
using kernels::SearchBudget;

// The answer of a search that finds nothing.
constexpr uint32_t kNotFound = 0xFFFFFFFFu;

// string16::find: the smallest index at or after `from` at which the
// `needleLength` units at `needle` lie in the `length` units at `text`, or
// kNotFound; an empty needle lies at `from` when that is at most `length`.
uint32_t FindUnits(const unicode::Unit* text, uint32_t length, const unicode::Unit* needle,
                   uint32_t needleLength, uint32_t from, SearchBudget budget = kDefaultBudget);

// string16::rfind: the largest index at or before `start` at which the needle
// begins, or kNotFound; a start at or beyond the end covers the whole text.
uint32_t FindLastUnits(const unicode::Unit* text, uint32_t length, const unicode::Unit* needle,
                       uint32_t needleLength, uint32_t start, SearchBudget budget = kDefaultBudget);

// Occurrences that do not overlap, each search resuming just after the last
// match; 0 for an empty needle.
uint32_t CountUnits(const unicode::Unit* text, uint32_t length, const unicode::Unit* needle,
                    uint32_t needleLength, SearchBudget budget = kDefaultBudget);

}  // namespace strings
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_STRINGS_UNIT_SEARCH_H_

// The searches are whole operations of the kernel table
// (kernels/generic/Search.h): one call per search, the candidate scan, the
// checks and the linear fallback all inside it.
#include "common/internal/strings/UnitSearch.h"

namespace velto {
namespace internal {
namespace strings {

namespace {

// Positions a search of one unit tests here before it calls the kernels:
// split and repeated searches mostly find the next separator a few units
// on, where the call and the blocks' setup would cost more than the scan.
constexpr uint32_t kHeadPositions = 8;

}  // namespace

uint32_t FindUnits(const unicode::Unit* text, uint32_t length, const unicode::Unit* needle,
                   uint32_t needleLength, uint32_t from, SearchBudget budget) {
  if (needleLength == 1 && from < length) {
    const uint32_t headEnd = length - from > kHeadPositions ? from + kHeadPositions : length;
    for (uint32_t i = from; i < headEnd; ++i) {
      if (text[i] == needle[0]) return i;
    }
    if (headEnd == length) return kNotFound;
    from = headEnd;
  }
  const kernels::KernelTable& level = kernels::Active();
  if (length <= level.shortSearchUnits) {
    return level.findShortUnits(text, length, needle, needleLength, from, budget);
  }
  return level.findUnits(text, length, needle, needleLength, from, budget);
}

uint32_t FindLastUnits(const unicode::Unit* text, uint32_t length, const unicode::Unit* needle,
                       uint32_t needleLength, uint32_t start, SearchBudget budget) {
  return kernels::Active().findLastUnits(text, length, needle, needleLength, start, budget);
}

uint32_t CountUnits(const unicode::Unit* text, uint32_t length, const unicode::Unit* needle,
                    uint32_t needleLength, SearchBudget budget) {
  return kernels::Active().countUnits(text, length, needle, needleLength, budget);
}

}  // namespace strings
}  // namespace internal
}  // namespace velto

// The searches are whole operations of the kernel table
// (kernels/generic/Search.h): one call per search, the candidate scan, the
// checks and the linear fallback all inside it.
#include "UnitSearch.h"

namespace velto {
namespace internal {

namespace {

const kernels::KernelTable& KernelsFor(UnitScan scan) {
  return scan == UnitScan::kPortable ? kernels::Portable() : kernels::Active();
}

}  // namespace

uint32_t FindUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                   uint32_t needleLength, uint32_t from, UnitScan scan, SearchBudget budget) {
  return KernelsFor(scan).findUnits(text, length, needle, needleLength, from, budget);
}

uint32_t FindLastUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                       uint32_t needleLength, uint32_t start, UnitScan scan,
                       SearchBudget budget) {
  return KernelsFor(scan).findLastUnits(text, length, needle, needleLength, start, budget);
}

uint32_t CountUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                    uint32_t needleLength, UnitScan scan, SearchBudget budget) {
  return KernelsFor(scan).countUnits(text, length, needle, needleLength, budget);
}

}  // namespace internal
}  // namespace velto

// The searches are whole operations of the kernel table
// (kernels/generic/Search.h): one call per search, the candidate scan, the
// checks and the linear fallback all inside it.
#include "UnitSearch.h"

#include "../kernels/Portable.h"
#include "../kernels/generic/Shared.h"
#if VELTO_KERNELS_X86 && defined(__SSE2__)
#include "../kernels/ops/Sse2.h"
#elif VELTO_KERNELS_NEON
#include "../kernels/ops/Neon.h"
#else
#include "../kernels/ops/Scalar.h"
#endif
#include "../kernels/generic/Search.h"

namespace velto {
namespace internal {

namespace {

constexpr uint32_t kNotFound = 0xFFFFFFFFu;

const kernels::KernelTable& KernelsFor(UnitScan scan) {
  return scan == UnitScan::kPortable ? kernels::Portable() : kernels::Active();
}

// The level every machine of this build runs: short texts are searched with
// it here, without the call into the table, whose setup would cost about as
// much as the whole scan. Each table says up to how many units
// (KernelTable::shortSearchUnits): the portable level keeps its own search,
// so that naming it (VELTO_KERNELS, tests) still runs plain C++ only; the
// other levels scan so few positions with the baseline's blocks anyway.
// Where the baseline has no SSE2 (32-bit x86) the plain blocks serve.
#if VELTO_KERNELS_X86 && defined(__SSE2__)
using Baseline = kernels::generic::UnitSearch<kernels::Sse2>;
#elif VELTO_KERNELS_NEON
using Baseline = kernels::generic::UnitSearch<kernels::Neon>;
#else
using Baseline = kernels::generic::UnitSearch<kernels::Scalar>;
#endif

// Positions a search of one unit tests here before it calls the kernels:
// split and repeated searches mostly find the next separator a few units
// on, where the call and the blocks' setup would cost more than the scan.
constexpr uint32_t kHeadPositions = 8;

}  // namespace

uint32_t FindUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                   uint32_t needleLength, uint32_t from, UnitScan scan, SearchBudget budget) {
  if (needleLength == 1 && from < length) {
    const uint32_t headEnd = length - from > kHeadPositions ? from + kHeadPositions : length;
    for (uint32_t i = from; i < headEnd; ++i) {
      if (text[i] == needle[0]) return i;
    }
    if (headEnd == length) return kNotFound;
    from = headEnd;
  }
  const kernels::KernelTable& level = KernelsFor(scan);
  if (length <= level.shortSearchUnits) {
    return Baseline::Find(text, length, needle, needleLength, from, budget);
  }
  return level.findUnits(text, length, needle, needleLength, from, budget);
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

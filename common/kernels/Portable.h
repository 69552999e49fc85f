// The plain C++ kernels, declared for the vector levels, which take them for
// the tails of their blocks and for what they do not speed up. Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_PORTABLE_H_
#define VELTO_COMMON_KERNELS_PORTABLE_H_

#include <cstring>

#include "Kernels.h"

namespace velto {
namespace kernels {
namespace portable {

std::size_t WidenAscii(const uint8_t* src, std::size_t count, Unit* dst);
std::size_t NarrowAscii(const Unit* src, std::size_t count, char* dst);
std::size_t Utf8Size(const Unit* src, std::size_t count);
std::size_t EncodeThreeByteRun(const Unit* src, std::size_t count, char* dst, std::size_t room);
std::size_t Utf16SizeOfUtf8(const uint8_t* src, std::size_t count);
std::size_t FirstDifference(const Unit* a, const Unit* b, std::size_t count);
bool AsciiFoldEqual(const Unit* a, const Unit* b, std::size_t count);
uint32_t MeasureUtf32(const unsigned int* src, uint32_t count, std::size_t* units);
uint32_t HashCodePoints(const Unit* units, uint32_t length);
CandidateBlock NextCandidates(const Unit* text, uint32_t from, uint32_t end,
                              const SearchFilter& filter);
CandidateBlock PreviousCandidates(const Unit* text, uint32_t end, const SearchFilter& filter);

}  // namespace portable

// The tables of the other levels, or nullptr where this build has none
// (another architecture, or VELTO_PORTABLE_ONLY). Only the dispatch asks
// whether the CPU runs them.
const KernelTable* Sse2Table();
const KernelTable* Avx2Table();
const KernelTable* NeonTable();

// Values per block of the UTF-32 measuring loops.
constexpr uint32_t kUtf32Block = 8;

// The UTF-32 measuring loop of every level: whole blocks while the level's
// `kMeasureBlock` takes them (it answers false for a block holding a zero or
// no scalar value, else sets the block's pairs). Inlined into each level's
// kernel, so the block test is a direct call compiled for that level.
template <bool (*kMeasureBlock)(const unsigned int* block, uint32_t* pairs)>
__attribute__((always_inline)) inline uint32_t MeasureUtf32Blocks(const unsigned int* src,
                                                                  uint32_t count,
                                                                  std::size_t* units) {
  uint32_t measured = 0;
  uint32_t pairs = 0;
  while (count - measured >= kUtf32Block && kMeasureBlock(src + measured, &pairs)) {
    measured += kUtf32Block;
    *units += kUtf32Block + pairs;
  }
  return measured;
}

// Index of the lowest set bit of a non-zero value.
inline unsigned LowestBit(uint64_t value) { return static_cast<unsigned>(__builtin_ctzll(value)); }

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_PORTABLE_H_

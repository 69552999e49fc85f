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

}  // namespace portable

// The tables of the other levels, or nullptr where this build has none
// (another architecture, or VELTO_PORTABLE_ONLY). Only the dispatch asks
// whether the CPU runs them.
const KernelTable* Sse2Table();
const KernelTable* Avx2Table();
const KernelTable* NeonTable();

// Index of the lowest set bit of a non-zero value.
inline unsigned LowestBit(uint64_t value) { return static_cast<unsigned>(__builtin_ctzll(value)); }

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_PORTABLE_H_

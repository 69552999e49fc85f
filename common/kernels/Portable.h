// The plain C++ search, comparison and hash kernels, declared for the vector
// levels, which take them for the tails of their blocks and for what they do
// not speed up; and the tables of the levels. Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_PORTABLE_H_
#define VELTO_COMMON_KERNELS_PORTABLE_H_

#include <cstring>

#include "Kernels.h"

namespace velto {
namespace kernels {
namespace portable {

std::size_t FirstDifference(const Unit* a, const Unit* b, std::size_t count);
bool AsciiFoldEqual(const Unit* a, const Unit* b, std::size_t count);
uint32_t HashCodePoints(const Unit* units, uint32_t length);
CandidateBlock NextCandidates(const Unit* text, uint32_t from, uint32_t end,
                              const SearchFilter& filter);
CandidateBlock PreviousCandidates(const Unit* text, uint32_t end, const SearchFilter& filter);

}  // namespace portable

// Which vector levels this build holds.
#if !defined(VELTO_PORTABLE_ONLY) && defined(__GNUC__) && defined(__x86_64__) && defined(__SSE2__)
#define VELTO_KERNELS_X86 1
#endif
#if !defined(VELTO_PORTABLE_ONLY) && defined(__ARM_NEON) && !defined(__ARM_BIG_ENDIAN)
#define VELTO_KERNELS_NEON 1
#endif

// The tables of the other levels (Level_*.cpp), or nullptr where this build
// has none (another architecture, or VELTO_PORTABLE_ONLY). The dispatch asks
// the CPU first and only then for the table.
const KernelTable* Sse2Table();
const KernelTable* Ssse3Table();
const KernelTable* Avx2Table();
const KernelTable* NeonTable();

// The search, comparison and hash kernels of the vector levels
// (Kernels_sse2.cpp, Kernels_avx2.cpp, Kernels_neon.cpp), put into a table
// whose transcoders generic/Table.h filled.
void AddSse2Searches(KernelTable* table);
void AddAvx2Searches(KernelTable* table);
void AddNeonSearches(KernelTable* table);

// The portable table's search, comparison and hash fields.
void AddPortableSearches(KernelTable* table);

// Index of the lowest set bit of a non-zero value.
inline unsigned LowestBit(uint64_t value) { return static_cast<unsigned>(__builtin_ctzll(value)); }

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_PORTABLE_H_

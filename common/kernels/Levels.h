// The tables of the levels, and which of them this build holds. Internal:
// not installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_LEVELS_H_
#define VELTO_COMMON_KERNELS_LEVELS_H_

#include <cstring>

#include "common/kernels/Kernels.h"

namespace velto {
namespace kernels {

// Which vector levels this build holds. On x86 every level, SSE2 included,
// is compiled for its own instructions (32-bit x86 promises none of them) and
// chosen at run time.
#if !defined(VELTO_PORTABLE_ONLY) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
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

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_LEVELS_H_

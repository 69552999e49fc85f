// The AVX2 level: the SSSE3 algorithms with VEX encoding and ASCII steps
// twice as wide. Compiled for AVX2 inside this file only; the dispatch asks
// the CPU before it asks for the table.
#include "Levels.h"

#if VELTO_KERNELS_X86
#include "generic/Shared.h"
#include "ops/Target.h"

VELTO_TARGET_BEGIN("avx2,popcnt")
#include "ops/Avx2.h"
#include "generic/Compare.h"
#include "generic/Hash.h"
#include "generic/Measure.h"
#include "generic/Search.h"
#include "generic/Utf16ToUtf8.h"
#include "generic/Utf8ToUtf16.h"
VELTO_TARGET_END

#include "generic/Table.h"
#endif

namespace velto {
namespace kernels {

const KernelTable* Avx2Table() {
#if VELTO_KERNELS_X86
  return generic::TableOf<Avx2>("avx2");
#else
  return nullptr;
#endif
}

}  // namespace kernels
}  // namespace velto

// The AVX2 level: the SSSE3 algorithms with VEX encoding and ASCII steps
// twice as wide. Compiled for AVX2 inside this file only; the dispatch asks
// the CPU before it asks for the table.
#include "common/kernels/Levels.h"

#if VELTO_KERNELS_X86
#include "common/kernels/generic/Shared.h"
#include "common/kernels/ops/Target.h"

VELTO_TARGET_BEGIN("avx2,popcnt")
#include "common/kernels/generic/Compare.h"
#include "common/kernels/generic/Hash.h"
#include "common/kernels/generic/Measure.h"
#include "common/kernels/generic/Search.h"
#include "common/kernels/generic/Utf16ToUtf8.h"
#include "common/kernels/generic/Utf8ToUtf16.h"
#include "common/kernels/ops/Avx2.h"
VELTO_TARGET_END

#include "common/kernels/generic/Table.h"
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

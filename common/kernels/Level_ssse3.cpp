// The SSSE3/SSE4.1 level (x86-64-v2): the byte shuffle gives the block
// transcoders. Compiled for those instructions inside this file only; the
// dispatch asks the CPU before it asks for the table.
#include "common/kernels/Levels.h"

#if VELTO_KERNELS_X86
#include "common/kernels/generic/Shared.h"
#include "common/kernels/ops/Target.h"

VELTO_TARGET_BEGIN("ssse3,sse4.1,popcnt")
#include "common/kernels/generic/Compare.h"
#include "common/kernels/generic/Hash.h"
#include "common/kernels/generic/Measure.h"
#include "common/kernels/generic/Search.h"
#include "common/kernels/generic/Utf16ToUtf8.h"
#include "common/kernels/generic/Utf8ToUtf16.h"
#include "common/kernels/ops/Ssse3.h"
VELTO_TARGET_END

#include "common/kernels/generic/Table.h"
#endif

namespace velto {
namespace kernels {

const KernelTable* Ssse3Table() {
#if VELTO_KERNELS_X86
  return generic::TableOf<Ssse3>("ssse3");
#else
  return nullptr;
#endif
}

}  // namespace kernels
}  // namespace velto

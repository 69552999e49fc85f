// The SSE2 level: x86-64's baseline, which every x86-64 CPU runs. Without a
// byte shuffle, the transcoders take the portable runs between their ASCII
// steps. 32-bit x86 does not promise SSE2, so this file too is compiled for
// it inside its own region, and the dispatch asks the CPU first.
#include "common/kernels/Levels.h"

#if VELTO_KERNELS_X86
#include "common/kernels/generic/Shared.h"
#include "common/kernels/ops/Target.h"

VELTO_TARGET_BEGIN("sse2")
#include "common/kernels/generic/Compare.h"
#include "common/kernels/generic/Hash.h"
#include "common/kernels/generic/Measure.h"
#include "common/kernels/generic/Search.h"
#include "common/kernels/generic/Utf16ToUtf8.h"
#include "common/kernels/generic/Utf8ToUtf16.h"
#include "common/kernels/ops/Sse2.h"
VELTO_TARGET_END

#include "common/kernels/generic/Table.h"
#endif

namespace velto {
namespace kernels {

const KernelTable* Sse2Table() {
#if VELTO_KERNELS_X86
  return generic::TableOf<Sse2>("sse2");
#else
  return nullptr;
#endif
}

}  // namespace kernels
}  // namespace velto

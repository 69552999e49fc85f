// The SSE2 level: x86-64's baseline, which every x86-64 CPU runs. Without a
// byte shuffle, the transcoders take the portable runs between their ASCII
// steps.
#include "common/kernels/Levels.h"

#if VELTO_KERNELS_X86
#include "common/kernels/generic/Shared.h"
#include "common/kernels/ops/Sse2.h"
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

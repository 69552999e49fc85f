// The NEON level, for ARMv7-A with NEON and for AArch64: the generic
// algorithms over NEON's operations, with its table lookup as the shuffle.
#include "common/kernels/Levels.h"

#if VELTO_KERNELS_NEON
#include "common/kernels/generic/Shared.h"
#include "common/kernels/generic/Table.h"
#include "common/kernels/ops/Neon.h"
#endif

namespace velto {
namespace kernels {

const KernelTable* NeonTable() {
#if VELTO_KERNELS_NEON
  return generic::TableOf<Neon>("neon");
#else
  return nullptr;
#endif
}

}  // namespace kernels
}  // namespace velto

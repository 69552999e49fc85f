// The NEON level, for ARMv7-A with NEON and for AArch64: the generic
// algorithms over NEON's operations, with its table lookup as the shuffle.
#include "Levels.h"

#if VELTO_KERNELS_NEON
#include "generic/Shared.h"
#include "ops/Neon.h"
#include "generic/Table.h"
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

// The portable level: the generic algorithms over 64-bit words, for every
// machine, and the table every other level is held to.
#include "common/kernels/Levels.h"
#include "common/kernels/generic/Shared.h"
#include "common/kernels/generic/Table.h"
#include "common/kernels/ops/Scalar.h"

namespace velto {
namespace kernels {

const KernelTable& Portable() { return *generic::TableOf<Scalar>("portable"); }

}  // namespace kernels
}  // namespace velto

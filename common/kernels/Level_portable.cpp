// The portable level: the generic algorithms over 64-bit words, for every
// machine, and the table every other level is held to.
#include "generic/Shared.h"
#include "ops/Scalar.h"
#include "generic/Table.h"
#include "Levels.h"

namespace velto {
namespace kernels {

const KernelTable& Portable() { return *generic::TableOf<Scalar>("portable"); }

}  // namespace kernels
}  // namespace velto

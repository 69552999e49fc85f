#include "Portable.h"

namespace velto {
namespace kernels {
const KernelTable* NeonTable() { return nullptr; }
}  // namespace kernels
}  // namespace velto

#include "Portable.h"

namespace velto {
namespace kernels {
const KernelTable* Avx2Table() { return nullptr; }
}  // namespace kernels
}  // namespace velto

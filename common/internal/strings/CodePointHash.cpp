// The hash over blocks of units: the kernels hold the block loops
// (kernels/generic/Hash.h explains the sums), this file only picks them.
#include "common/internal/strings/CodePointHash.h"

#include "common/kernels/Kernels.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace strings {

uint32_t HashCodePoints(const unicode::Unit* units, uint32_t length) {
  return kernels::Active().hashCodePoints(units, length);
}

}  // namespace strings
}  // namespace internal
}  // namespace velto

#include "common/internal/strings/String16Util.h"

#include "common/kernels/Kernels.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace strings {

std::size_t c16len(const unicode::Unit* s) { return string16_char_traits::length(s); }

// The first difference through the kernels, then the order of those units.
int c16memcmp(const unicode::Unit* a, const unicode::Unit* b, std::size_t n) {
  const std::size_t at = kernels::Active().firstDifference(a, b, n);
  if (at == n) return 0;
  return a[at] < b[at] ? -1 : 1;
}

bool AsciiFoldEqual(const unicode::Unit* a, const unicode::Unit* b, std::size_t n) {
  return kernels::Active().asciiFoldEqual(a, b, n);
}

const string16& EmptyString16() {
  // A function-local static keeps the library free of static initialisers.
  static const string16 empty;
  return empty;
}

}  // namespace strings
}  // namespace internal
}  // namespace velto

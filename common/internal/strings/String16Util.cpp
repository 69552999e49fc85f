#include "common/internal/strings/String16Util.h"

#include "common/kernels/Kernels.h"

namespace velto {
namespace internal {
namespace strings {

std::size_t c16len(const char16* s) { return string16_char_traits::length(s); }

// The first difference through the kernels, then the order of those units.
int c16memcmp(const char16* a, const char16* b, std::size_t n) {
  const std::size_t at = kernels::Active().firstDifference(a, b, n);
  if (at == n) return 0;
  return a[at] < b[at] ? -1 : 1;
}

bool AsciiFoldEqual(const char16* a, const char16* b, std::size_t n) {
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

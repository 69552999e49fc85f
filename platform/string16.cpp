#include "string16.h"

namespace velto {
namespace platform {

std::size_t c16len(const char16* s) { return string16_char_traits::length(s); }

int c16memcmp(const char16* a, const char16* b, std::size_t n) {
  return string16_char_traits::compare(a, b, n);
}

const string16& EmptyString16() {
  // A function-local static keeps the library free of static initialisers.
  static const string16 empty;
  return empty;
}

}  // namespace platform
}  // namespace velto

// The storage of vString's text: a std::basic_string of 16-bit code units.
// A value's units are this type (vString converts to and from it through
// std::u16string too); it needs nothing from the library to be used.
//
//   velto::string16 units(3, u'a');
#ifndef VELTO_COMMON_STRING16_H_
#define VELTO_COMMON_STRING16_H_

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <ios>
#include <string>

// Export.h stops a build below C++17 with a clear message.
#include "Export.h"

namespace velto {

using char16 = unsigned short;

// Character traits for unsigned 16-bit code units. The standard only
// provides traits for the character types, and some standard libraries
// (libc++) refuse std::char_traits<unsigned short>.
struct string16_char_traits {
  using char_type = char16;
  using int_type = int;
  using off_type = std::streamoff;
  using pos_type = std::streampos;
  using state_type = std::mbstate_t;

  static constexpr void assign(char_type& dst, const char_type& src) noexcept { dst = src; }
  static constexpr bool eq(char_type a, char_type b) noexcept { return a == b; }
  static constexpr bool lt(char_type a, char_type b) noexcept { return a < b; }

  static int compare(const char_type* a, const char_type* b, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
  }
  static std::size_t length(const char_type* s) noexcept {
    std::size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
  }
  static const char_type* find(const char_type* s, std::size_t n, const char_type& c) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
      if (s[i] == c) return s + i;
    }
    return nullptr;
  }
  static char_type* move(char_type* dst, const char_type* src, std::size_t n) noexcept {
    if (n != 0) std::memmove(dst, src, n * sizeof(char_type));
    return dst;
  }
  static char_type* copy(char_type* dst, const char_type* src, std::size_t n) noexcept {
    if (n != 0) std::memcpy(dst, src, n * sizeof(char_type));
    return dst;
  }
  static char_type* assign(char_type* dst, std::size_t n, char_type c) noexcept {
    for (std::size_t i = 0; i < n; ++i) dst[i] = c;
    return dst;
  }
  static constexpr int_type not_eof(int_type c) noexcept { return eq_int_type(c, eof()) ? 0 : c; }
  static constexpr char_type to_char_type(int_type c) noexcept { return static_cast<char_type>(c); }
  static constexpr int_type to_int_type(char_type c) noexcept { return c; }
  static constexpr bool eq_int_type(int_type a, int_type b) noexcept { return a == b; }
  static constexpr int_type eof() noexcept { return -1; }
};

using string16 = std::basic_string<char16, string16_char_traits>;

}  // namespace velto

#endif  // VELTO_COMMON_STRING16_H_

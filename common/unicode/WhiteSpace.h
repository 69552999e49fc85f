// Unicode's White_Space property, the library's own table: trimming needs no
// ICU, and an ICU-free build trims exactly as the others do. Internal: not
// installed, and may change at any time.
//
//   if (unicode::IsWhiteSpace(0x3000)) { /* ideographic space */ }
#ifndef VELTO_COMMON_UNICODE_WHITE_SPACE_H_
#define VELTO_COMMON_UNICODE_WHITE_SPACE_H_

#include <cstdint>

namespace velto {
namespace unicode {

// The 25 White_Space code points of Unicode 15, which has not changed the
// set since U+180E left it in Unicode 6.3. All lie in the BMP, so a UTF-16
// unit can be tested on its own; no surrogate is white space. The test
// suite compares every code point with ICU's u_isUWhiteSpace.
constexpr bool IsWhiteSpace(uint32_t codePoint) {
  if (codePoint <= 0x20) return codePoint == 0x20 || (codePoint >= 0x09 && codePoint <= 0x0D);
  if (codePoint < 0x85) return false;
  switch (codePoint) {
    case 0x0085:  // next line
    case 0x00A0:  // no-break space
    case 0x1680:  // ogham space mark
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
    case 0x202F:  // narrow no-break space
    case 0x205F:  // medium mathematical space
    case 0x3000:  // ideographic space
      return true;
    default: return codePoint >= 0x2000 && codePoint <= 0x200A;  // en quad ... hair space
  }
}

}  // namespace unicode
}  // namespace velto

#endif  // VELTO_COMMON_UNICODE_WHITE_SPACE_H_

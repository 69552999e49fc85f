// vString: substring and code point search, presence and counting.
//
// The unit searches (UnitSearch.cpp) give exactly the standard string's
// find and rfind answers, without their quadratic worst case; a code point
// above U+FFFF is searched as its pair, so it is found only whole.
#include <array>
#include <cstdint>

#include "common/String.h"
#include "common/String16.h"
#include "common/internal/strings/String16Util.h"
#include "common/internal/strings/UnitSearch.h"
#include "common/internal/strings/ValueLimit.h"
#include "common/unicode/Utf16.h"

namespace velto {

namespace {

using internal::strings::CountUnits;
using internal::strings::FindLastUnits;
using internal::strings::FindUnits;

// The code units a code point is searched as: one below U+10000 (surrogate
// values included), its pair from there up to U+10FFFF, none beyond.
class CodePointUnits {
 public:
  explicit CodePointUnits(uint32_t codePoint) {
    if (!unicode::IsSupplementary(codePoint)) {
      units_[0] = static_cast<unicode::Unit>(codePoint);
      length_ = 1;
    } else if (codePoint <= unicode::kMaxCodePoint) {
      units_[0] = unicode::HighSurrogateOf(codePoint);
      units_[1] = unicode::LowSurrogateOf(codePoint);
      length_ = 2;
    }
  }

  // False beyond U+10FFFF: no text holds such a value, although the pair
  // formulas, cut to 16 bits, would give units that a text can hold.
  bool searchable() const { return length_ != 0; }
  const unicode::Unit* data() const { return units_.data(); }
  uint32_t length() const { return length_; }

 private:
  std::array<unicode::Unit, 2> units_{};
  uint32_t length_ = 0;
};

// The units of a NUL-terminated needle (null: none). A needle longer than
// the text, however long, is found nowhere: `*fits` is then false and the
// count is not used.
uint32_t UnitCount(const unicode::Unit* utf16, uint32_t textLength, bool* fits) {
  const std::size_t units = internal::strings::c16len(internal::strings::TextOrEmpty(utf16));
  *fits = units <= textLength;
  return *fits ? static_cast<uint32_t>(units) : 0;
}

}  // namespace

uint32_t vString::indexOf(const vString& needle, uint32_t start) const {
  return FindUnits(data(), length(), needle.data(), needle.length(), start);
}

uint32_t vString::indexOf(const unsigned short* needle, uint32_t start) const {
  bool fits = false;
  const uint32_t units = UnitCount(needle, length(), &fits);
  if (!fits) return npos;
  return FindUnits(data(), length(), internal::strings::TextOrEmpty(needle), units, start);
}

uint32_t vString::indexOf(const uint32_t& codePoint, uint32_t start) const {
  const CodePointUnits units(codePoint);
  if (!units.searchable()) return npos;
  return FindUnits(data(), length(), units.data(), units.length(), start);
}

uint32_t vString::lastIndexOf(const vString& needle, uint32_t start) const {
  return FindLastUnits(data(), length(), needle.data(), needle.length(), start);
}

uint32_t vString::lastIndexOf(const unsigned short* needle, uint32_t start) const {
  bool fits = false;
  const uint32_t units = UnitCount(needle, length(), &fits);
  if (!fits) return npos;
  return FindLastUnits(data(), length(), internal::strings::TextOrEmpty(needle), units, start);
}

uint32_t vString::lastIndexOf(const uint32_t& codePoint, uint32_t start) const {
  const CodePointUnits units(codePoint);
  if (!units.searchable()) return npos;
  // A pair counts when its high unit lies at or before the start.
  return FindLastUnits(data(), length(), units.data(), units.length(), start);
}

bool vString::contains(const uint32_t& codePoint) const { return indexOf(codePoint, 0) != npos; }

uint32_t vString::count(const uint32_t& codePoint) const {
  const CodePointUnits units(codePoint);
  if (!units.searchable()) return 0;
  return CountUnits(data(), length(), units.data(), units.length());
}

uint32_t vString::count(const vString& needle) const {
  return CountUnits(data(), length(), needle.data(), needle.length());
}

uint32_t vString::count(const unsigned short* needle) const {
  bool fits = false;
  const uint32_t units = UnitCount(needle, length(), &fits);
  if (!fits) return 0;
  return CountUnits(data(), length(), internal::strings::TextOrEmpty(needle), units);
}

}  // namespace velto

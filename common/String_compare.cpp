// vString: equality with or without regard to ASCII case, and prefix and
// suffix tests for code points and strings.
#include "common/String.h"

#include "common/internal/strings/String16Util.h"
#include "common/internal/strings/StringUtil.h"
#include "common/internal/strings/ValueLimit.h"
#include "common/unicode/LowerCaseTable.h"
#include "common/unicode/Utf16.h"

namespace velto {

namespace {

// Folds through the library's fixed lower-case table (the kernels keep to
// it), which covers the values 0-255; every unit above that is its own fold.
bool FoldedUnitsEqual(const string16& a, const string16& b) {
  return a.size() == b.size() && internal::strings::AsciiFoldEqual(a.data(), b.data(), a.size());
}

// Whether the code unit `unit` stands for the BMP value `value`. Ignoring
// case pairs 'A'-'Z' with 'a'-'z' by their fixed distance, nothing else; a
// surrogate value is compared like any other.
bool UnitMatchesValue(uint32_t unit, uint32_t value, bool caseSensitive) {
  if (unit == value) return true;
  if (caseSensitive) return false;
  using unicode::IsAsciiUpper;
  using unicode::kAsciiCaseDistance;
  return (IsAsciiUpper(value) && unit == value + kAsciiCaseDistance) ||
         (IsAsciiUpper(unit) && unit + kAsciiCaseDistance == value);
}

// Whether a code point decodes at `position` of `text` and equals `codePoint`.
bool DecodesTo(const vString& text, uint32_t position, uint32_t codePoint) {
  uint32_t decoded = 0;
  return text.char32At(&position, &decoded) && decoded == codePoint;
}

}  // namespace

bool vString::equals(const vString& other, bool caseSensitive) const {
  if (caseSensitive) return *this == other;
  return FoldedUnitsEqual(units_, other.units_);
}

bool vString::equals(const unsigned short* other, bool caseSensitive) const {
  if (caseSensitive) return *this == other;
  // Measured first: an array of another length, however long, is not equal
  // and need not be copied.
  other = internal::strings::TextOrEmpty(other);
  const std::size_t units = internal::strings::c16len(other);
  return units == units_.size() && FoldedUnitsEqual(units_, string16(other, units));
}

bool vString::startsWith(const uint32_t& codePoint, bool caseSensitive) const {
  if (units_.empty()) return false;
  if (!unicode::IsSupplementary(codePoint)) {
    return UnitMatchesValue(units_.front(), codePoint, caseSensitive);
  }
  return unicode::IsHighSurrogate(units_.front()) && DecodesTo(*this, 0, codePoint);
}

bool vString::endsWith(const uint32_t& codePoint, bool caseSensitive) const {
  if (units_.empty()) return false;
  if (!unicode::IsSupplementary(codePoint)) {
    return UnitMatchesValue(units_.back(), codePoint, caseSensitive);
  }
  return units_.size() >= 2 && unicode::IsLowSurrogate(units_.back()) &&
         DecodesTo(*this, length() - 2, codePoint);
}

namespace {

// Whether `affix` (null: the empty text) stands at the front or, with
// `atEnd`, at the back of `text`. An affix longer than the text is measured
// but never copied.
bool HasAffix(const string16& text, const unicode::Unit* affix, bool atEnd, bool caseSensitive) {
  affix = internal::strings::TextOrEmpty(affix);
  const std::size_t units = internal::strings::c16len(affix);
  if (units > text.size()) return false;
  const string16 copy(affix, units);
  return atEnd ? internal::strings::EndsWith(text, copy, caseSensitive)
               : internal::strings::StartsWith(text, copy, caseSensitive);
}

}  // namespace

bool vString::startsWith(const vString& prefix, bool caseSensitive) const {
  return internal::strings::StartsWith(units_, prefix.units_, caseSensitive);
}

bool vString::startsWith(const unsigned short* prefix, bool caseSensitive) const {
  return HasAffix(units_, prefix, false, caseSensitive);
}

bool vString::endsWith(const vString& suffix, bool caseSensitive) const {
  return internal::strings::EndsWith(units_, suffix.units_, caseSensitive);
}

bool vString::endsWith(const unsigned short* suffix, bool caseSensitive) const {
  return HasAffix(units_, suffix, true, caseSensitive);
}

}  // namespace velto

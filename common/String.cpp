// vString: construction, copies, equality, concatenation, slicing, code
// points, trimming and case mapping.
#include "common/String.h"

#include <cstring>
#include <ostream>
#include <utility>

#include "common/internal/strings/String16Util.h"
#include "common/internal/strings/StringUtil.h"
#include "common/internal/strings/Transcode.h"
#include "common/internal/strings/ValueLimit.h"
#include "common/unicode/LowerCaseTable.h"
#include "common/unicode/Utf16.h"
#include "platform/AndroidLog.h"

namespace velto {

using internal::strings::FitsInValue;
using internal::strings::ReportTooLong;
using internal::strings::TextOrEmpty;
using internal::strings::TooLongOutcome;

namespace {

// The values of `utf32` before `length` and before a zero one, and the
// UTF-16 units they take; `invalid` is the first value that is no scalar
// value (the count stops there), 0 when all are.
struct Utf32Extent {
  uint32_t values;
  uint64_t units;  // twice the values at most, so beyond 32 bits
  uint32_t invalid;
};

// Values per block of the writing loop, which runs over values already
// measured: a block without a pair is copied without a branch per value.
constexpr uint32_t kUtf32Block = 8;

// Value by value, never a block ahead: the text may end at its zero or its
// first invalid value however long `length` says it is, and the caller's
// memory may end there too.
Utf32Extent MeasureUtf32(const unsigned int* utf32, uint32_t length) {
  Utf32Extent extent{0, 0, 0};
  for (; extent.values < length; ++extent.values) {
    const uint32_t value = utf32[extent.values];
    if (value - 1u < 0xD7FFu) {  // U+0001..U+D7FF, nearly every value
      ++extent.units;
      continue;
    }
    if (value == 0) break;
    if (!unicode::IsScalarValue(value)) {
      extent.invalid = value;
      break;
    }
    extent.units += unicode::IsSupplementary(value) ? 2 : 1;
  }
  return extent;
}

// Maps the units from `from` to `to` (inclusive) by adding `delta`.
void MapAsciiRange(string16* units, unicode::Unit from, unicode::Unit to, int delta) {
  for (auto& unit : *units) {
    if (unit >= from && unit <= to) unit = static_cast<unicode::Unit>(unit + delta);
  }
}

// Whether a value of `units` units may take `extra` more; one log line when
// it may not, and the value is then to be left as it is.
bool CanGrow(std::size_t units, std::size_t extra) {
  const uint64_t total = internal::strings::SumOfUnits(units, extra);
  if (FitsInValue(total)) return true;
  ReportTooLong(total, TooLongOutcome::kLeftUnchanged);
  return false;
}

}  // namespace

vString::vString(const char* utf8, uint32_t length) {
  if (utf8 == nullptr) return;  // the empty text, whatever its length says
  std::size_t bytes = length;
  if (length == npos) {
    bytes = std::strlen(utf8);
    if (internal::strings::LongerThan32Bits(bytes)) {
      ReportTooLong(bytes, TooLongOutcome::kLeftEmpty);
      return;
    }
  }
  // Ill-formed input is substituted, never reported: the result is the text.
  internal::strings::Utf8ToUtf16(utf8, bytes, &units_);
  // No byte gives more than one unit, so only the limit a test lowered, or
  // 2^32 - 1 bytes of ASCII, ends here.
  if (!FitsInValue(units_.size())) {
    const std::size_t units = units_.size();
    string16().swap(units_);
    ReportTooLong(units, TooLongOutcome::kLeftEmpty);
  }
}

vString::vString(const unsigned short* utf16, uint32_t length) {
  if (utf16 == nullptr) return;
  const std::size_t units = length == npos ? internal::strings::c16len(utf16) : length;
  if (!FitsInValue(units)) {
    ReportTooLong(units, TooLongOutcome::kLeftEmpty);
    return;
  }
  units_.append(utf16, units);
}

vString::vString(const unsigned int* utf32, uint32_t length) {
  if (utf32 == nullptr) return;
  // Measured first, so that the units are written once into storage of
  // exactly their size, and an invalid value or too many units leave
  // nothing behind.
  const Utf32Extent extent = MeasureUtf32(utf32, length);
  if (extent.invalid != 0) {
    platform::AndroidLogPrint(platform::ANDROID_LOG_ERROR, "common/String (80) ",
                              "Cannot convert UTF-32 string to UTF-16. Failed at UTF-32 "
                              "character:%d",
                              static_cast<int>(extent.invalid));
    return;
  }
  if (extent.units == 0) return;
  if (!FitsInValue(extent.units)) {
    ReportTooLong(extent.units, TooLongOutcome::kLeftEmpty);
    return;
  }
  units_.resize(static_cast<std::size_t>(extent.units));
  unicode::Unit* out = &units_[0];
  uint32_t i = 0;
  for (; extent.values - i >= kUtf32Block; i += kUtf32Block) {
    unsigned supplementary = 0;
    for (uint32_t k = 0; k < kUtf32Block; ++k) supplementary |= utf32[i + k] > 0xFFFFu ? 1u : 0u;
    if (supplementary != 0) break;
    for (uint32_t k = 0; k < kUtf32Block; ++k) out[k] = static_cast<unicode::Unit>(utf32[i + k]);
    out += kUtf32Block;
  }
  for (; i < extent.values; ++i) {
    const uint32_t value = utf32[i];
    if (unicode::IsSupplementary(value)) {
      *out++ = unicode::HighSurrogateOf(value);
      *out++ = unicode::LowSurrogateOf(value);
    } else {
      *out++ = static_cast<unicode::Unit>(value);
    }
  }
}

vString::vString(std::u16string_view utf16) {
  if (!FitsInValue(utf16.size())) {
    ReportTooLong(utf16.size(), TooLongOutcome::kLeftEmpty);
    return;
  }
  units_.resize(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) units_[i] = utf16[i];
}

std::u16string_view vString::view() const noexcept {
  const unicode::Unit* units = units_.data();
  // Both are 16-bit unsigned; the barrier keeps the optimiser from relying
  // on the two types never aliasing, as ICU does for the same cast.
  asm volatile("" : : "r"(units) : "memory");
  return std::u16string_view(reinterpret_cast<const char16_t*>(units), units_.size());
}

std::u16string vString::toU16String() const { return std::u16string(view()); }

std::string vString::toUTF8() const { return internal::strings::Utf16ToUtf8(units_); }

bool vString::operator==(const vString& other) const {
  return units_.size() == other.units_.size() &&
         internal::strings::c16memcmp(units_.data(), other.units_.data(), units_.size()) == 0;
}

bool vString::operator==(const unsigned short* utf16) const {
  utf16 = TextOrEmpty(utf16);
  return internal::strings::c16len(utf16) == units_.size() &&
         internal::strings::c16memcmp(units_.data(), utf16, units_.size()) == 0;
}

bool vString::operator==(const uint32_t& codePoint) const {
  // Beyond U+10FFFF the pair formulas wrap into units that some texts hold;
  // no text encodes such a value, so none equals it.
  if (codePoint > unicode::kMaxCodePoint) return false;
  if (!unicode::IsSupplementary(codePoint)) {
    return units_.size() == 1 && units_[0] == codePoint;
  }
  return units_.size() == 2 && units_[0] == unicode::HighSurrogateOf(codePoint) &&
         units_[1] == unicode::LowSurrogateOf(codePoint);
}

vString& vString::append(const vString& other) {
  // basic_string::append copes with appending a string to itself.
  if (CanGrow(units_.size(), other.units_.size())) units_.append(other.units_);
  return *this;
}

vString& vString::append(const unsigned short* utf16) {
  utf16 = TextOrEmpty(utf16);
  const std::size_t extra = internal::strings::c16len(utf16);
  if (CanGrow(units_.size(), extra)) units_.append(utf16, extra);
  return *this;
}

// Past the limit, as with append(): the left operand, unchanged.
vString vString::operator+(const vString& other) const {
  if (!CanGrow(units_.size(), other.units_.size())) return *this;
  string16 sum;
  sum.reserve(units_.size() + other.units_.size());
  sum.append(units_).append(other.units_);
  return vString(std::move(sum));
}

vString vString::operator+(const unsigned short* utf16) const {
  utf16 = TextOrEmpty(utf16);
  const std::size_t extra = internal::strings::c16len(utf16);
  if (!CanGrow(units_.size(), extra)) return *this;
  string16 sum;
  sum.reserve(units_.size() + extra);
  sum.append(units_).append(utf16, extra);
  return vString(std::move(sum));
}

vString& vString::remove(uint32_t start, uint32_t count) {
  if (start > units_.size()) return *this;
  // erase clamps the count to the end, npos and 32-bit overflow included.
  units_.erase(start, count);
  return *this;
}

vString vString::left(uint32_t count) const { return substring(0, count); }

vString vString::right(uint32_t count) const {
  // A count beyond the length gives the whole text.
  if (count >= units_.size()) return *this;
  return substring(length() - count, npos);
}

bool vString::char32At(uint32_t* position, uint32_t* codePoint) const {
  // Without a position there is nothing to decode and nowhere to answer.
  if (position == nullptr) return false;
  const uint32_t i = *position;
  const uint32_t n = length();
  if (i >= n) {
    *position = npos;
    return false;
  }
  const uint32_t unit = units_[i];
  if (!unicode::IsSurrogate(unit)) {
    if (codePoint != nullptr) *codePoint = unit;
    return true;
  }
  if (unicode::IsHighSurrogate(unit) && i + 1 < n && unicode::IsLowSurrogate(units_[i + 1])) {
    if (codePoint != nullptr) *codePoint = unicode::CombineSurrogates(unit, units_[i + 1]);
    *position = i + 1;
    return true;
  }
  *position = npos;
  return false;
}

bool vString::has2CodePointUTF16Character(const unsigned short* utf16) const {
  utf16 = TextOrEmpty(utf16);
  for (; *utf16 != 0; ++utf16) {
    if (unicode::IsSurrogate(*utf16)) return true;
  }
  return false;
}

void vString::trimWhiteSpace() {
  string16 trimmed;
  internal::strings::TrimWhitespace(units_, internal::strings::TRIM_ALL, &trimmed);
  units_ = std::move(trimmed);
}

vString& vString::toLower() {
  MapAsciiRange(&units_, 'A', 'Z', unicode::kAsciiCaseDistance);
  return *this;
}

vString& vString::toUpper() {
  MapAsciiRange(&units_, 'a', 'z', -unicode::kAsciiCaseDistance);
  return *this;
}

vString vString::toLowerCase() const {
  vString copy(*this);
  copy.toLower();
  return copy;
}

vString vString::toUpperCase() const {
  vString copy(*this);
  copy.toUpper();
  return copy;
}

bool operator<(const vString& a, const vString& b) noexcept {
  const uint32_t common = a.length() < b.length() ? a.length() : b.length();
  const int order = internal::strings::c16memcmp(a.data(), b.data(), common);
  return order != 0 ? order < 0 : a.length() < b.length();
}

std::ostream& operator<<(std::ostream& out, const vString& value) { return out << value.toUTF8(); }

void PrintTo(const vString& value, std::ostream* out) {
  if (out != nullptr) *out << '"' << value.toUTF8() << '"';
}

}  // namespace velto

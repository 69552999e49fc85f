// vString: numbers to text and text to numbers as the standard string
// streams give them with their default settings and the process's global
// locale, or a locale given. While that locale is the classic one the
// answers come from a path without streams that gives the same results, many
// times faster.
#include "common/String.h"

#include <cstdint>

#include "common/internal/numbers/NumberConversion.h"

namespace velto {

namespace {

// Widens the classic ASCII text into `*units`. Memory exhaustion leaves the
// units empty, as the stream path answers then.
void AssignText(const internal::numbers::NumberText& text, string16* units) noexcept {
  // Widened on the stack, then copied in once: resizing first would fill
  // the units with zeros, and assigning from char iterators would build a
  // temporary string.
  char16 wide[internal::numbers::NumberText::kCapacity];
  for (uint32_t i = 0; i < text.length; ++i) wide[i] = static_cast<unsigned char>(text.chars[i]);
  try {
    units->assign(wide, text.length);
  } catch (...) {
    units->clear();
  }
}

// Tells whether the extraction succeeded; `*value` as it left it.
template <typename T>
bool ParseNumber(const vString& text, T* value, const std::locale& locale) {
  if (internal::numbers::LocaleIsClassic(locale)) {
    const internal::numbers::ParseOutcome outcome =
        internal::numbers::ClassicParse(text.data(), text.length(), value);
    if (outcome != internal::numbers::ParseOutcome::kUndecided) {
      return outcome == internal::numbers::ParseOutcome::kRead;
    }
  }
  return internal::numbers::StreamParse(text, value, &locale);
}

bool FitsInt32(long value) {
  // Widened first: with a 32-bit long the test is always true, and the
  // comparison must not be flagged as such.
  const long long wide = value;
  return wide >= INT32_MIN && wide <= INT32_MAX;
}

template <typename T>
T ToNumber(const vString& text, const std::locale& locale) {
  T value = 0;
  ParseNumber(text, &value, locale);
  return value;
}

}  // namespace

// The global forms are the explicit ones with the locale that a stream made
// now would take.
vString vString::fromInt(int value) { return fromLong(value, std::locale()); }
vString vString::fromLong(long value) { return fromLong(value, std::locale()); }
vString vString::fromFloat(float value) { return fromDouble(value, std::locale()); }
vString vString::fromDouble(double value) { return fromDouble(value, std::locale()); }

vString vString::fromInt(int value, const std::locale& locale) { return fromLong(value, locale); }

// The value is built in place and returned by name, so nothing is moved.
vString vString::fromLong(long value, const std::locale& locale) {
  if (!internal::numbers::LocaleIsClassic(locale))
    return internal::numbers::StreamFormat(value, &locale);
  vString text;
  AssignText(internal::numbers::ClassicFormat(value), &text.units_);
  return text;
}

// Widening is exact, so a float and the same value as a double print alike.
vString vString::fromFloat(float value, const std::locale& locale) {
  return fromDouble(value, locale);
}

vString vString::fromDouble(double value, const std::locale& locale) {
  if (!internal::numbers::LocaleIsClassic(locale))
    return internal::numbers::StreamFormat(value, &locale);
  vString text;
  AssignText(internal::numbers::ClassicFormat(value), &text.units_);
  return text;
}

int vString::toInt() const { return toInt(std::locale()); }
long vString::toLong() const { return toLong(std::locale()); }
float vString::toFloat() const { return toFloat(std::locale()); }
double vString::toDouble() const { return toDouble(std::locale()); }

int vString::toInt(const std::locale& locale) const {
  long value = 0;
  if (!ParseNumber(*this, &value, locale) || !FitsInt32(value)) return 0;
  return static_cast<int>(value);
}
long vString::toLong(const std::locale& locale) const { return ToNumber<long>(*this, locale); }
float vString::toFloat(const std::locale& locale) const { return ToNumber<float>(*this, locale); }
double vString::toDouble(const std::locale& locale) const {
  return ToNumber<double>(*this, locale);
}

}  // namespace velto

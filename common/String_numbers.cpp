// vString: numbers to text and text to numbers as the standard string
// streams give them with the process's global locale and their default
// settings. While that locale is the classic one the answers come from a
// path without streams that gives the same results, many times faster.
#include "String.h"

#include <cstdint>

#include "internal/NumberConversion.h"

namespace velto {

namespace {

// Widens the classic ASCII text into `*units`. Memory exhaustion leaves the
// units empty, as the stream path answers then.
void AssignText(const internal::NumberText& text, string16* units) noexcept {
  // Widened on the stack, then copied in once: resizing first would fill
  // the units with zeros, and assigning from char iterators would build a
  // temporary string.
  char16 wide[internal::NumberText::kCapacity];
  for (uint32_t i = 0; i < text.length; ++i) wide[i] = static_cast<unsigned char>(text.chars[i]);
  try {
    units->assign(wide, text.length);
  } catch (...) {
    units->clear();
  }
}

// Tells whether the extraction succeeded; `*value` as it left it.
template <typename T>
bool ParseNumber(const vString& text, T* value) {
  if (internal::GlobalLocaleIsClassic()) {
    const internal::ParseOutcome outcome =
        internal::ClassicParse(text.data(), text.length(), value);
    if (outcome != internal::ParseOutcome::kUndecided) {
      return outcome == internal::ParseOutcome::kRead;
    }
  }
  return internal::StreamParse(text, value);
}

bool FitsInt32(long value) {
  // Widened first: with a 32-bit long the test is always true, and the
  // comparison must not be flagged as such.
  const long long wide = value;
  return wide >= INT32_MIN && wide <= INT32_MAX;
}

}  // namespace

// The value is built in place and returned by name, so nothing is moved.
vString vString::fromInt(int value) { return fromLong(value); }

vString vString::fromLong(long value) {
  if (!internal::GlobalLocaleIsClassic()) return internal::StreamFormat(value);
  vString text;
  AssignText(internal::ClassicFormat(value), &text.units_);
  return text;
}

// Widening is exact, so a float and the same value as a double print alike.
vString vString::fromFloat(float value) { return fromDouble(value); }

vString vString::fromDouble(double value) {
  if (!internal::GlobalLocaleIsClassic()) return internal::StreamFormat(value);
  vString text;
  AssignText(internal::ClassicFormat(value), &text.units_);
  return text;
}

int vString::toInt() const {
  long value = 0;
  if (!ParseNumber(*this, &value) || !FitsInt32(value)) return 0;
  return static_cast<int>(value);
}

long vString::toLong() const {
  long value = 0;
  ParseNumber(*this, &value);
  return value;
}

float vString::toFloat() const {
  float value = 0;
  ParseNumber(*this, &value);
  return value;
}

double vString::toDouble() const {
  double value = 0;
  ParseNumber(*this, &value);
  return value;
}

}  // namespace velto

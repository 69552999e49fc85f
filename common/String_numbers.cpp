// vString: numbers to text and text to numbers as the standard string
// streams give them with the process's global locale and their default
// settings. While that locale is the classic one the answers come from a
// path without streams that gives the same results, many times faster.
#include "String.h"

#include <cstdint>
#include <utility>

#include "NumberConversion.h"

namespace velto {

namespace {

// Fills `*units` with the classic text of `value` when the global locale is
// the classic one, widening its ASCII straight into units; false when only
// the stream can format it. Memory exhaustion leaves the units empty, as
// the stream path answers then.
template <typename T>
bool FormatClassic(T value, platform::string16* units) noexcept {
  if (!internal::GlobalLocaleIsClassic()) return false;
  const internal::NumberText text = internal::ClassicFormat(value);
  try {
    // From char iterators the units are widened in place, without memcpy.
    *units = platform::string16(text.chars, text.chars + text.length);
  } catch (...) {
    units->clear();
  }
  return true;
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

vString vString::fromInt(int value) {
  const long wide = value;
  platform::string16 units;
  if (!FormatClassic(wide, &units)) return internal::StreamFormat(wide);
  return vString(std::move(units));
}

vString vString::fromLong(long value) {
  platform::string16 units;
  if (!FormatClassic(value, &units)) return internal::StreamFormat(value);
  return vString(std::move(units));
}

// Widening is exact, so a float and the same value as a double print alike.
vString vString::fromFloat(float value) {
  const double wide = value;
  platform::string16 units;
  if (!FormatClassic(wide, &units)) return internal::StreamFormat(wide);
  return vString(std::move(units));
}

vString vString::fromDouble(double value) {
  platform::string16 units;
  if (!FormatClassic(value, &units)) return internal::StreamFormat(value);
  return vString(std::move(units));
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

// vString: numbers to text and text to numbers through the standard string
// streams, with the process's global locale and the streams' default
// settings.
#include "String.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace velto {

namespace {

// Inserts `value` into a fresh output stream (global locale, default
// settings) and makes a value of the text. A fresh stream per call keeps no
// state between calls. The stream reports its own failures through flags;
// the handler only stops what could still escape (memory exhaustion), which
// gives an empty value.
template <typename T>
vString FormatNumber(T value) noexcept {
  try {
    std::ostringstream out;
    out << value;
    return vString(out.str().c_str(), vString::npos);
  } catch (...) {
    return vString();
  }
}

// Extracts one T from the front of the UTF-8 form of `text` with a fresh
// input stream and tells whether the extraction succeeded. `*value` keeps
// whatever the extraction stored, on failure too. The exception mask stays
// empty, so a failed extraction only sets the stream's flags; anything that
// still escapes (memory exhaustion) stores 0 and fails.
template <typename T>
bool ParseNumber(const vString& text, T* value) noexcept {
  try {
    std::istringstream in(text.toUTF8());
    in >> *value;
    return !in.fail();
  } catch (...) {
    *value = 0;
    return false;
  }
}

bool FitsInt32(long value) {
  // Widened first: with a 32-bit long the test is always true, and the
  // comparison must not be flagged as such.
  const long long wide = value;
  return wide >= INT32_MIN && wide <= INT32_MAX;
}

}  // namespace

vString vString::fromInt(int value) { return FormatNumber(static_cast<long>(value)); }

vString vString::fromLong(long value) { return FormatNumber(value); }

// Widening is exact, so a float and the same value as a double print alike.
vString vString::fromFloat(float value) { return FormatNumber(static_cast<double>(value)); }

vString vString::fromDouble(double value) { return FormatNumber(value); }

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

// Small helpers for building test values from explicit code units.
#ifndef VELTO_TESTS_TEST_UTIL_H_
#define VELTO_TESTS_TEST_UTIL_H_

#include <cstdint>
#include <initializer_list>
#include <locale>
#include <vector>

#include "common/String.h"

namespace velto {
namespace testing {

// A value holding exactly `units`, zero units included.
inline vString Units(std::initializer_list<unsigned short> units) {
  std::vector<unsigned short> copy(units);
  return vString(copy.data(), static_cast<uint32_t>(copy.size()));
}

// A NUL-terminated copy of `units`, for the array overloads.
inline std::vector<unsigned short> Array(std::initializer_list<unsigned short> units) {
  std::vector<unsigned short> copy(units);
  copy.push_back(0);
  return copy;
}

// A value from UTF-8 text.
inline vString Utf8(const char* text) { return vString(text, vString::npos); }

// The units of `value`, for readable comparisons.
inline std::vector<unsigned short> UnitsOf(const vString& value) {
  return std::vector<unsigned short>(value.data(), value.data() + value.length());
}

// Installs `locale` as the global C++ locale and puts the previous one back
// when it goes out of scope.
class ScopedGlobalLocale {
 public:
  explicit ScopedGlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
  ~ScopedGlobalLocale() { std::locale::global(previous_); }
  ScopedGlobalLocale(const ScopedGlobalLocale&) = delete;
  ScopedGlobalLocale& operator=(const ScopedGlobalLocale&) = delete;

 private:
  std::locale previous_;
};

}  // namespace testing
}  // namespace velto

#endif  // VELTO_TESTS_TEST_UTIL_H_

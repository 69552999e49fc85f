// Helpers for the vRegex tests: one find() as a value that compares and
// prints in one expectation.
#ifndef VELTO_TESTS_REGEX_TEST_UTIL_H_
#define VELTO_TESTS_REGEX_TEST_UTIL_H_

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "common/RegularExpression.h"
#include "common/String.h"

namespace velto {
namespace testing {

inline std::unique_ptr<vRegex> Create(const char* pattern, bool caseSensitive = true) {
  return std::unique_ptr<vRegex>(vRegex::create(pattern, caseSensitive));
}

// The result of one find, for comparisons in one expectation.
struct Found {
  bool found;
  int32_t start;
  uint32_t length;
  bool operator==(const Found& other) const {
    return found == other.found && start == other.start && length == other.length;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << "{" << f.found << ", " << f.start << ", " << f.length << "}";
}

constexpr Found kNoMatch = {false, -1, 0};

// The output variables start as garbage so that a result that is never
// written shows.
template <typename Subject>
inline Found FindIn(const vRegex& regex, const Subject& subject, uint32_t startIndex) {
  Found f{false, 77, 88};
  f.found = regex.find(subject, &f.start, &f.length, startIndex);
  return f;
}

inline Found FindInUtf32(const vRegex& regex, const std::vector<unsigned int>& subject,
                         uint32_t length, uint32_t startIndex) {
  Found f{false, 77, 88};
  f.found = regex.find(subject.data(), length, &f.start, &f.length, startIndex);
  return f;
}

}  // namespace testing
}  // namespace velto

#endif  // VELTO_TESTS_REGEX_TEST_UTIL_H_

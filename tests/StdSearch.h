// The standard string's answers to the library's unit searches: find and
// rfind as positions (0xFFFFFFFF for none), and a count of matches that do
// not overlap, each search resuming just after the last match.
#ifndef VELTO_TESTS_STD_SEARCH_H_
#define VELTO_TESTS_STD_SEARCH_H_

#include <cstdint>
#include <string>

namespace velto {
namespace testing {

inline uint32_t StdAnswer(std::size_t at) {
  return at == std::u16string::npos ? 0xFFFFFFFFu : static_cast<uint32_t>(at);
}

inline uint32_t StdCount(const std::u16string& text, const std::u16string& needle) {
  if (needle.empty()) return 0;
  uint32_t count = 0;
  for (std::size_t at = text.find(needle); at != std::u16string::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

}  // namespace testing
}  // namespace velto

#endif  // VELTO_TESTS_STD_SEARCH_H_

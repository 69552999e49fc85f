// ICU's substituting converters, the answers the library's own conversions
// are held to (U+FFFD for each maximal ill-formed subsequence and each
// unpaired surrogate).
#ifndef VELTO_TESTS_ICU_REFERENCE_H_
#define VELTO_TESTS_ICU_REFERENCE_H_

#include <gtest/gtest.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <string>

namespace velto {
namespace testing {

// `*wellFormed` tells whether ICU substituted nothing.
inline std::u16string IcuFromUtf8(const std::string& bytes, bool* wellFormed = nullptr) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  int32_t substitutions = 0;
  const auto count = static_cast<int32_t>(bytes.size());
  u_strFromUTF8WithSub(nullptr, 0, &length, bytes.data(), count, 0xFFFD, &substitutions, &status);
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(&units[0]), length, &length, bytes.data(), count,
                       0xFFFD, &substitutions, &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  if (wellFormed != nullptr) *wellFormed = substitutions == 0;
  return units;
}

inline std::string IcuToUtf8(const unsigned short* units, std::size_t count) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  const auto* src = reinterpret_cast<const UChar*>(units);
  const auto n = static_cast<int32_t>(count);
  u_strToUTF8WithSub(nullptr, 0, &length, src, n, 0xFFFD, nullptr, &status);
  std::string out(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(&out[0], length, &length, src, n, 0xFFFD, nullptr, &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  return out;
}

}  // namespace testing
}  // namespace velto

#endif  // VELTO_TESTS_ICU_REFERENCE_H_

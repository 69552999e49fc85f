// vRegex positions that do not fit the results, with real subjects past 2^31
// bytes, on 64-bit machines. They need about 8 GiB and are run only on
// request:
//   ctest --test-dir build/default -C Large -L LARGE --output-on-failure
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/RegularExpression.h"
#include "common/String.h"
#include "tests/RegexTestUtil.h"

namespace velto {
namespace {

using testing::Create;
using testing::FindIn;
using testing::Found;
using testing::kNoMatch;
using Status = vRegex::Status;

#define SKIP_ON_32_BITS()                                               \
  if (sizeof(std::size_t) < 8) {                                        \
    GTEST_SKIP() << "a 32-bit size_t holds no subject past 2^32 bytes"; \
  }

// `count` times the three bytes of U+4E2D, then "x".
std::string HanThenX(std::size_t count) {
  std::string text;
  text.reserve(count * 3 + 1);
  for (std::size_t i = 0; i < count; ++i) text.append("\xE4\xB8\xAD");
  text.push_back('x');
  return text;
}

// x at byte 3,221,228,472 of a UTF-8 subject: the byte start would come back
// negative as a signed 32-bit start, so the match is not reported, while the
// same text as UTF-16 (x at unit 1,073,742,824) is found.
TEST(RegexLarge, Utf8StartPastTwoToThe31IsNotWrapped) {
  if (sizeof(std::size_t) < 8) {
    GTEST_SKIP() << "a 3 GiB subject and its 2 GiB of units: more than a 32-bit process holds";
  }
  const std::size_t count = 1073742824;
  std::unique_ptr<vRegex> x = Create("x");
  {
    const std::string bytes = HanThenX(count);
    ASSERT_EQ(bytes.size(), 3221228473u);
    EXPECT_EQ(FindIn(*x, bytes, 0), kNoMatch);
    EXPECT_EQ(x->lastStatus(), Status::kSubjectTooLong);
    EXPECT_TRUE(x->matches(bytes, 3221228472u));  // no position to report
    EXPECT_EQ(x->lastStatus(), Status::kMatched);
    // The walk ends there too, and says why, rather than report a wrapped start.
    vRegexMatches walk = x->allMatches(bytes);
    EXPECT_EQ(walk.begin(), walk.end());
    EXPECT_EQ(walk.status(), Status::kSubjectTooLong);
  }
  const vString units = vString(HanThenX(count).c_str());
  ASSERT_EQ(units.length(), count + 1);
  EXPECT_EQ(FindIn(*x, units, 0), (Found{true, static_cast<int32_t>(count), 1}));
  EXPECT_EQ(x->lastStatus(), Status::kMatched);
}

// A subject of more bytes than 32 bits count is refused before it is
// decoded, and the status says why.
TEST(RegexLarge, Utf8SubjectPastTwoToThe32IsTooLong) {
  SKIP_ON_32_BITS();
  std::string bytes(static_cast<std::size_t>(uint64_t{1} << 32) + 16, 'a');
  bytes[5] = 'x';
  std::unique_ptr<vRegex> x = Create("x");
  EXPECT_EQ(FindIn(*x, bytes, 0), kNoMatch);
  EXPECT_EQ(x->lastStatus(), Status::kSubjectTooLong);
  EXPECT_FALSE(x->matches(bytes, 0));
  EXPECT_EQ(x->lastStatus(), Status::kSubjectTooLong);
  vRegexMatches walk = x->allMatches(bytes);
  EXPECT_EQ(walk.begin(), walk.end());
  EXPECT_EQ(walk.status(), Status::kSubjectTooLong);
}

}  // namespace
}  // namespace velto

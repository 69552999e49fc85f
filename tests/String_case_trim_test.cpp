// ASCII case mapping and whitespace trimming.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/String.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Units;
using testing::UnitsOf;
using testing::Utf8;

// Every unit value against a plain model: only A-Z (resp. a-z) move.
TEST(StringCaseMapping, AllUnitValuesAgainstModel) {
  std::vector<unsigned short> all(0x10000);
  for (uint32_t i = 0; i < all.size(); ++i) all[i] = static_cast<unsigned short>(i);
  const vString every(all.data(), static_cast<uint32_t>(all.size()));

  const vString lower = every.toLowerCase();
  const vString upper = every.toUpperCase();
  ASSERT_EQ(lower.length(), every.length());
  ASSERT_EQ(upper.length(), every.length());
  for (uint32_t u = 0; u < 0x10000; ++u) {
    const uint32_t expectedLower = (u >= 'A' && u <= 'Z') ? u + 0x20 : u;
    const uint32_t expectedUpper = (u >= 'a' && u <= 'z') ? u - 0x20 : u;
    ASSERT_EQ(lower[u], expectedLower) << std::hex << u;
    ASSERT_EQ(upper[u], expectedUpper) << std::hex << u;
  }
  // The copies leave the receiver alone.
  EXPECT_EQ(UnitsOf(every), all);
}

TEST(StringCaseMapping, InPlaceAndCopies) {
  vString text = Utf8("Hello, WORLD 123");
  EXPECT_EQ(text.toLowerCase(), Utf8("hello, world 123"));
  EXPECT_EQ(text.toUpperCase(), Utf8("HELLO, WORLD 123"));
  EXPECT_EQ(text, Utf8("Hello, WORLD 123"));

  text.toLower();
  EXPECT_EQ(text, Utf8("hello, world 123"));
  text.toUpper().toLower();  // chains
  EXPECT_EQ(text, Utf8("hello, world 123"));

  vString mixed = Units({0xC9, 0xE9, 0xD83D, 0xDE00, 0, 'q'});
  mixed.toUpper();
  EXPECT_EQ(UnitsOf(mixed), (std::vector<unsigned short>{0xC9, 0xE9, 0xD83D, 0xDE00, 0, 'Q'}));
  EXPECT_TRUE(vString().toUpperCase().isEmpty());
  EXPECT_TRUE(vString().toLowerCase().isEmpty());
}

TEST(StringTrimWhiteSpace, RemovesUnicodeWhitespaceAtBothEnds) {
  struct Case {
    vString text;
    vString trimmed;
  } cases[] = {
      {Utf8("  a b  "), Utf8("a b")},
      {Utf8("\t\n\v\f\r x \r\n"), Utf8("x")},
      {Utf8("   "), vString()},
      {vString(), vString()},
      {Utf8("abc"), Utf8("abc")},
      {Utf8("a \t b"), Utf8("a \t b")},
      // No-break space, ideographic space, line separator, NEL are whitespace.
      {Units({0xA0, 0x3000, 'x', 0x2028, 0x85}), Utf8("x")},
      // Zero units and surrogates are not.
      {Units({0, ' ', 'x'}), Units({0, ' ', 'x'})},
      {Units({' ', 0xD800, ' '}), Units({0xD800})},
      // U+200B (zero width space) lacks the White_Space property.
      {Units({0x200B, 'x'}), Units({0x200B, 'x'})},
  };
  for (Case& c : cases) {
    vString text = c.text;
    text.trimWhiteSpace();
    EXPECT_EQ(UnitsOf(text), UnitsOf(c.trimmed)) << c.text;
  }
}

}  // namespace
}  // namespace velto

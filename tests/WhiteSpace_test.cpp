// The library's own White_Space table, which trimming uses: the exact set of
// code points, compared with ICU's property for every code point wherever
// ICU is there to ask.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#if VELTO_TESTS_HAVE_ICU
#include <unicode/uchar.h>
#endif

#include "common/String.h"
#include "common/unicode/WhiteSpace.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Units;
using testing::UnitsOf;

const std::vector<uint32_t> kWhiteSpace = {
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// Beside each run of the set, and the near misses: U+180E (white space
// before Unicode 6.3), the zero-width characters and the byte order mark.
const std::vector<uint32_t> kNeighbours = {
    0x00,   0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86,   0x9F,   0xA1,
    0x167F, 0x1681, 0x180E, 0x1FFF, 0x200B, 0x200C, 0x200D, 0x2027, 0x202A,
    0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0xD800, 0xDFFF,
};

TEST(WhiteSpaceTable, HoldsExactlyTheWhiteSpaceCodePoints) {
  std::vector<uint32_t> found;
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    if (unicode::IsWhiteSpace(c)) found.push_back(c);
  }
  EXPECT_EQ(found, kWhiteSpace);
  // Values beyond Unicode are no white space either.
  for (const uint32_t beyond : {0x110000u, 0x110020u, 0x80000020u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(unicode::IsWhiteSpace(beyond)) << std::hex << beyond;
  }
}

#if VELTO_TESTS_HAVE_ICU
TEST(WhiteSpaceTable, AgreesWithIcuForEveryCodePoint) {
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(unicode::IsWhiteSpace(c), u_isUWhiteSpace(static_cast<UChar32>(c)) != 0)
        << "U+" << std::hex << c;
  }
}
#endif

TEST(WhiteSpaceTable, TrimmingRemovesEachWhiteSpaceAndNothingElse) {
  for (const uint32_t c : kWhiteSpace) {
    const auto unit = static_cast<unsigned short>(c);
    vString text = Units({unit, 'x', unit, unit});
    text.trimWhiteSpace();
    EXPECT_EQ(UnitsOf(text), UnitsOf(Units({'x'}))) << std::hex << c;
  }
  for (const uint32_t c : kNeighbours) {
    const auto unit = static_cast<unsigned short>(c);
    vString text = Units({unit, 'x', unit});
    text.trimWhiteSpace();
    EXPECT_EQ(UnitsOf(text), UnitsOf(Units({unit, 'x', unit}))) << std::hex << c;
  }
}

}  // namespace
}  // namespace velto

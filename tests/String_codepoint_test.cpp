// Decoding code points at a position and finding surrogate units.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "common/String.h"
#include "tests/LogCapture.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Array;
using testing::Units;

constexpr uint32_t npos = vString::npos;
// Lies above 0x10FFFF, the highest code point, so no successful decode can produce it by chance.
constexpr uint32_t kUntouched = 0xABCDEF;

struct DecodeCase {
  // Refers to a backing array that lives only as long as the braced case it was written in; a copy
  // that outlives that case would dangle.
  std::initializer_list<unsigned short> units;
  uint32_t position;
  bool ok;
  uint32_t codePoint;  // kUntouched when decoding must not write it
  // On success, the index of the last unit consumed, so a pair moves it by one and a single unit
  // leaves it alone; on failure, npos.
  uint32_t positionAfter;
};

TEST(StringChar32At, DecodesByTheSurrogateRules) {
  // In the second case 0xD800 and 0xDC00 both carry zero payload bits, which gives 0x10000 + 0 =
  // 0x10000, and the position goes from 1 to 2.
  const DecodeCase cases[] = {
      {{0x41, 0xD800, 0xDC00, 0x42}, 0, true, 0x41, 0},
      {{0x41, 0xD800, 0xDC00, 0x42}, 1, true, 0x10000, 2},
      {{0x41, 0xD800, 0xDC00, 0x42}, 2, false, kUntouched, npos},  // low half of a pair
      {{0x41, 0xD800, 0xDC00, 0x42}, 3, true, 0x42, 3},
      {{0xD800, 0x41}, 0, false, kUntouched, npos},  // high not followed by low
      {{0xD800, 0x41}, 1, true, 0x41, 1},
      {{0xD800, 0xD800}, 0, false, kUntouched, npos},
      {{0xD800, 0xD800}, 1, false, kUntouched, npos},  // high surrogate last
      {{0xDBFF, 0xDFFF}, 0, true, 0x10FFFF, 1},
      {{0xE000}, 0, true, 0xE000, 0},
      {{0xFFFF}, 0, true, 0xFFFF, 0},
      {{0}, 0, true, 0, 0},
      {{0xDC00}, 0, false, kUntouched, npos},
      // At or past the length nothing is read.
      {{0x41}, 1, false, kUntouched, npos},
      {{}, 0, false, kUntouched, npos},
      {{0x41}, npos, false, kUntouched, npos},
  };
  for (const DecodeCase& c : cases) {
    const vString text = Units(c.units);
    // Both variables are written through pointers, so each case needs fresh ones.
    uint32_t position = c.position;
    uint32_t codePoint = kUntouched;
    EXPECT_EQ(text.char32At(&position, &codePoint), c.ok) << "at " << c.position;
    EXPECT_EQ(codePoint, c.codePoint) << "at " << c.position;
    EXPECT_EQ(position, c.positionAfter) << "at " << c.position;
  }
}

TEST(StringChar32At, WritesNothingToTheLog) {
  testing::LogCapture log;
  // Low before high forms no pair: index 0 fails as a stray low half, index 1 as a high half with
  // nothing after it.
  const vString text = Units({0xDC00, 0xD800});
  for (uint32_t i = 0; i < 2; ++i) {
    uint32_t position = i;
    uint32_t codePoint = 0;
    EXPECT_FALSE(text.char32At(&position, &codePoint));
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST(StringHas2CodePointUTF16Character, FindsAnySurrogateBeforeTheZero) {
  const vString receiver;  // plays no part
  // The temporary array lives until the end of the full expression, so its pointer stays valid
  // during the call.
  EXPECT_TRUE(receiver.has2CodePointUTF16Character(Array({0x61, 0xDC00}).data()));
  EXPECT_TRUE(receiver.has2CodePointUTF16Character(Array({0xD800}).data()));
  EXPECT_TRUE(receiver.has2CodePointUTF16Character(Array({0x61, 0xDBFF, 0xDFFF}).data()));
  EXPECT_FALSE(receiver.has2CodePointUTF16Character(Array({0x61, 0x62}).data()));
  EXPECT_FALSE(receiver.has2CodePointUTF16Character(Array({}).data()));
  EXPECT_FALSE(receiver.has2CodePointUTF16Character(Array({0x61, 0, 0xD800}).data()));
  // The units directly below and above the surrogate range 0xD800 to 0xDFFF.
  EXPECT_FALSE(receiver.has2CodePointUTF16Character(Array({0xD7FF, 0xE000}).data()));
  // The receiver's own surrogate does not count; only the argument is searched.
  EXPECT_FALSE(Units({0xD800}).has2CodePointUTF16Character(Array({0x41}).data()));
}

}  // namespace
}  // namespace velto

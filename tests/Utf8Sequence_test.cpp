// The UTF-8 sequence walk that vRegex maps positions with must cut text
// exactly where the decoder does, or byte positions drift from the units
// that were searched.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/String.h"
#include "common/unicode/Utf8Sequence.h"

namespace velto {
namespace {

// Units the decoder makes of the first `size` bytes of `bytes`.
std::size_t DecodedUnits(const std::string& bytes, std::size_t size) {
  return vString(bytes.data(), static_cast<uint32_t>(size)).length();
}

// Every sequence boundary the walk finds must be one where decoding the
// prefix gives the walk's unit count, and the last must be the end.
void ExpectWalkAgreesWithDecoder(const std::string& bytes) {
  unicode::Utf8UnitCursor walk(bytes.data(), bytes.size());
  std::size_t previous = 0;
  for (std::size_t target = 1; target <= bytes.size(); ++target) {
    walk.toByte(target);
    if (walk.byte() == previous) continue;
    ASSERT_EQ(walk.unit(), DecodedUnits(bytes, walk.byte()))
        << "boundary " << walk.byte() << " of " << testing::PrintToString(bytes);
    previous = walk.byte();
  }
  EXPECT_EQ(walk.byte(), bytes.size());
}

TEST(Utf8UnitCursor, CutsEveryTwoByteAndThreeByteStartWhereTheDecoderDoes) {
  // Every first and second byte, then bytes that end, continue or break a
  // sequence at the later positions.
  const unsigned char later[] = {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0x41};
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      for (unsigned char third : later) {
        for (unsigned char fourth :
             {static_cast<unsigned char>(0x80), static_cast<unsigned char>(0x41)}) {
          const std::string bytes = {static_cast<char>(first), static_cast<char>(second),
                                     static_cast<char>(third), static_cast<char>(fourth), 'z'};
          ExpectWalkAgreesWithDecoder(bytes);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST(Utf8UnitCursor, UnitTargetsInsideAPairRoundUpToItsEnd) {
  const std::string bytes =
      "a\xF0\x9F\x98\x80"
      "b";  // units: a 0, pair 1-2, b 3
  unicode::Utf8UnitCursor walk(bytes.data(), bytes.size());
  walk.toUnit(2);
  EXPECT_EQ(walk.byte(), 5u);
  EXPECT_EQ(walk.unit(), 3u);
  walk.toUnit(100);  // never past the end
  EXPECT_EQ(walk.byte(), bytes.size());
  EXPECT_EQ(walk.unit(), 4u);
}

}  // namespace
}  // namespace velto

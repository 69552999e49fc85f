// The blocked hash against the definition: h = h * 131 + value over the
// values vStringIterator yields, one step at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "common/String.h"
#include "common/StringIterator.h"
#include "common/internal/strings/CodePointHash.h"
#include "tests/KernelLevels.h"
#include "tests/LogCapture.h"

namespace velto {
namespace {

uint32_t IteratorHash(const std::vector<unsigned short>& units) {
  const testing::LogCapture quiet;  // the iterator reports every unpaired surrogate
  const vString text(units.data(), static_cast<uint32_t>(units.size()));
  vStringIterator it = text.iterator();
  uint32_t hash = 0;
  while (it.hasNext()) hash = hash * 131u + it.nextChar32();
  return hash;
}

void ExpectBothPathsMatch(const std::vector<unsigned short>& units) {
  const uint32_t expected = IteratorHash(units);
  const uint32_t length = static_cast<uint32_t>(units.size());
  ASSERT_EQ(internal::strings::HashCodePoints(units.data(), length), expected)
      << "length " << length;
  ASSERT_EQ(
      testing::OnPortable([&] { return internal::strings::HashCodePoints(units.data(), length); }),
      expected)
      << "length " << length;
}

// Units drawn mostly from the edges of the surrogate ranges, so that pairs,
// lone halves and reversed pairs fall at every offset of a block or group.
unsigned short DrawUnit(std::mt19937& random, int surrogatePercent) {
  static const unsigned short kOrdinary[] = {'a', 0, 0x7F, 0xE9, 0xD7FF, 0xE000, 0xFFFF, 0x4E2D};
  static const unsigned short kSurrogates[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xD83D, 0xDE00};
  std::uniform_int_distribution<int> percent(0, 99);
  if (percent(random) < surrogatePercent) {
    return kSurrogates[std::uniform_int_distribution<size_t>(0, 5)(random)];
  }
  return kOrdinary[std::uniform_int_distribution<size_t>(0, 7)(random)];
}

TEST(CodePointHash, AgreesWithTheIteratorOnRandomText) {
  std::mt19937 random(20261231);
  for (int surrogatePercent : {0, 1, 5, 30, 100}) {
    for (int round = 0; round < 200; ++round) {
      std::vector<unsigned short> units(std::uniform_int_distribution<size_t>(0, 300)(random));
      for (unsigned short& unit : units) unit = DrawUnit(random, surrogatePercent);
      ExpectBothPathsMatch(units);
    }
  }
}

// Well-formed pairs everywhere (the emoji mix), with a single fault placed
// at each offset in turn: the group path must hand over to the exact rule.
TEST(CodePointHash, OneFaultAmongPairsAtEveryOffset) {
  std::vector<unsigned short> pairs;
  for (int i = 0; i < 100; ++i) {
    pairs.push_back(i % 3 == 0 ? 'x' : 0xD83D);
    if (i % 3 != 0) pairs.push_back(0xDE00);
  }
  ExpectBothPathsMatch(pairs);
  for (unsigned short fault :
       {static_cast<unsigned short>(0xD800), static_cast<unsigned short>(0xDC00)}) {
    for (size_t at = 0; at < pairs.size(); ++at) {
      std::vector<unsigned short> units = pairs;
      units[at] = fault;
      ExpectBothPathsMatch(units);
      units.insert(units.begin() + static_cast<std::ptrdiff_t>(at), fault);
      ExpectBothPathsMatch(units);
    }
  }
}

// Units near 0xFFFF times the block's weights: the products exceed int, so
// they must be taken in unsigned arithmetic (a sanitizer flags the overflow)
// and still sum to the step-by-step hash.
TEST(CodePointHash, UnitsNearTheTopOfTheBmpInEveryLaneOfABlock) {
  for (unsigned top : {0xFFFFu, 0xE000u, 0xD7FFu}) {
    for (size_t length : {size_t{64}, size_t{65}, size_t{129}, size_t{200}}) {
      ExpectBothPathsMatch(std::vector<unsigned short>(length, static_cast<unsigned short>(top)));
    }
  }
}

TEST(CodePointHash, PublicMemberUsesTheSameValue) {
  std::vector<unsigned short> units(1000, 'q');
  units[999] = 0xD83D;  // a high surrogate at the very end enters as 0
  const vString text(units.data(), static_cast<uint32_t>(units.size()));
  EXPECT_EQ(text.hashCode(), IteratorHash(units));
}

}  // namespace
}  // namespace velto

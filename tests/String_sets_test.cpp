// Searches for the first or last code point in, or not in, a set.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "common/String.h"
#include "common/StringIterator.h"
#include "tests/LogCapture.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Array;
using testing::LogCapture;
using testing::Units;

constexpr uint32_t npos = vString::npos;

// U+1F600 is the pair H L; U+1F601 shares its high unit: H L2.
constexpr unsigned short H = 0xD83D;
constexpr unsigned short L = 0xDE00;
constexpr unsigned short L2 = 0xDE01;

struct SetCase {
  const char* name;
  std::initializer_list<unsigned short> text;
  std::initializer_list<unsigned short> set;
  uint32_t start;
  uint32_t firstOf;
  uint32_t lastOf;
  uint32_t firstNotOf;
  uint32_t lastNotOf;
};

// Every row is checked with the set as a value and as a NUL-terminated
// array: the two forms must agree.
TEST(StringSetSearch, FindsCodePointsInAndNotInTheSet) {
  const SetCase cases[] = {
      {"pair member", {'a', H, L, 'b'}, {H, L}, 0, 1, npos, 0, npos},
      {"a shared high unit is no match", {'a', H, L, 'b'}, {H, L2}, 0, npos, npos, 0, npos},
      {"start on a low unit skips its pair", {'a', H, L, 'b'}, {'b', H, L}, 2, 3, 1, npos, 0},
      {"backwards the cut pair counts", {'a', H, L, 'b'}, {H, L}, 2, npos, 1, 3, 0},
      {"index 0 is examined backwards", {'a', H, L}, {'a', H, L2}, npos, npos, 0, npos, 1},
      {"lone pair, other member", {H, L}, {H, L2}, npos, npos, npos, npos, 0},
      {"lone pair, other member, from 0", {H, L}, {H, L2}, 0, npos, npos, 0, npos},
      {"leading blanks", {' ', ' ', 'x'}, {' '}, 0, 0, 0, 2, npos},
      {"leading pair", {H, L, 'x'}, {H, L}, 0, 0, 0, 2, npos},
      {"trailing blanks", {'x', 'y', ' ', ' '}, {' '}, npos, npos, 3, npos, 1},
      {"the start is not examined backwards", {'a', 'b'}, {'z'}, 1, npos, npos, 1, 0},
      {"start at the length", {'a', 'b'}, {'b'}, 2, npos, 1, npos, 0},
      {"start beyond the length", {'a', 'b'}, {'b'}, 7, npos, 1, npos, 0},
      {"empty set from 0", {'a', H, L}, {}, 0, npos, npos, 0, npos},
      {"empty set from npos", {'a', H, L}, {}, npos, npos, npos, npos, 1},
      {"empty text from 0", {}, {'a'}, 0, npos, npos, npos, npos},
      {"empty text from npos", {}, {'a'}, npos, npos, npos, npos, npos},
      {"pairs from the low unit", {H, L, H, L}, {H, L}, 1, 2, 0, npos, npos},
      {"pairs and letters", {'a', H, L, 'a'}, {H, L}, 1, 1, 1, 3, 0},
      // Unpaired surrogates at the start, in the middle and at the end.
      // The unit after a lone high surrogate is a code point of its own.
      {"lone high at the start", {H, ','}, {H, L, ','}, 0, 1, npos, 0, npos},
      {"lone high at the start, from npos", {H, ','}, {H, L, ','}, npos, npos, 1, npos, 0},
      {"lone high at the end", {'a', H}, {H}, npos, npos, npos, npos, 1},
      {"lone high at the end, from 0", {'a', H}, {H}, 0, npos, npos, 0, npos},
      {"lone high in the middle", {'a', H, 'b'}, {'b', H, L}, 0, 2, npos, 0, npos},
      {"lone high in the middle, backwards", {'a', H, 'b'}, {'b', H, L}, npos, npos, 2, npos, 1},
      {"lone high before a pair", {H, H, L}, {H, L}, 0, 1, npos, 0, npos},
      {"lone high before a pair, from npos", {H, H, L}, {H, L}, npos, npos, 1, npos, 0},
      {"lone low at the start", {L, 'a'}, {'a'}, 0, 1, npos, 0, npos},
      {"lone low at the start, from npos", {L, 'a'}, {'a'}, npos, npos, 1, npos, 0},
      {"lone low in the middle", {'a', L, 'b'}, {L}, 0, npos, npos, 0, npos},
      {"lone low in the middle, backwards", {'a', L, 'b'}, {L}, npos, npos, npos, npos, 2},
      {"lone low at the end", {'a', L}, {'a'}, 0, 0, 0, 1, npos},
      {"lone low at the end, from npos", {'a', L}, {'a'}, npos, npos, 0, npos, 1},
      // An unpaired surrogate is in no set, so the not-of searches report
      // it, and a pair before it stays whole.
      {"lone low after a pair", {H, L, L}, {H, L}, npos, npos, 0, npos, 2},
      {"lone low after a pair, from 0", {H, L, L}, {H, L}, 0, 0, 0, 2, npos},
      {"two lone lows", {L, L, 'a'}, {'a'}, 0, 2, npos, 0, npos},
      {"two lone lows, from the second", {L, L, 'a'}, {'a'}, 1, 2, npos, 1, 0},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const vString text = Units(c.text);
    const vString set = Units(c.set);
    const std::vector<unsigned short> array = Array(c.set);
    EXPECT_EQ(text.findFirstOf(set, c.start), c.firstOf);
    EXPECT_EQ(text.findFirstOf(array.data(), c.start), c.firstOf);
    EXPECT_EQ(text.findLastOf(set, c.start), c.lastOf);
    EXPECT_EQ(text.findLastOf(array.data(), c.start), c.lastOf);
    EXPECT_EQ(text.findFirstNotOf(set, c.start), c.firstNotOf);
    EXPECT_EQ(text.findFirstNotOf(array.data(), c.start), c.firstNotOf);
    EXPECT_EQ(text.findLastNotOf(set, c.start), c.lastNotOf);
    EXPECT_EQ(text.findLastNotOf(array.data(), c.start), c.lastNotOf);
  }
}

TEST(StringSetSearch, DefaultStartsCoverTheWholeText) {
  const vString text = testing::Utf8("  ab  ");
  const vString blank = testing::Utf8(" ");
  EXPECT_EQ(text.findFirstOf(testing::Utf8("b")), 3u);
  EXPECT_EQ(text.findLastOf(testing::Utf8("a")), 2u);
  EXPECT_EQ(text.findFirstNotOf(blank), 2u);
  EXPECT_EQ(text.findLastNotOf(blank), 3u);
}

TEST(StringSetSearch, ArraySetEndsAtItsFirstZeroUnit) {
  const vString text = Units({'a', 'b', 'c'});
  const std::vector<unsigned short> set = Array({'x', 0, 'b'});
  EXPECT_EQ(text.findFirstOf(set.data(), 0), npos);
  EXPECT_EQ(text.findLastOf(set.data(), npos), npos);
  EXPECT_EQ(text.findFirstNotOf(set.data(), 0), 0u);
  EXPECT_EQ(text.findLastNotOf(set.data(), npos), 2u);
}

// An unpaired surrogate is in no set: not even in one holding U+0000, which
// the iterator yields in its place.
TEST(StringSetSearch, UnpairedSurrogatesAreInNoSet) {
  const vString text = Units({'a', H, 'b'});
  const vString zero = Units({0});
  EXPECT_EQ(text.findFirstNotOf(zero, 1), 1u);
  EXPECT_EQ(text.findFirstNotOf(Units({'a'}), 0), 1u);
  EXPECT_EQ(text.findLastNotOf(Units({0, 'b'}), npos), 1u);
  EXPECT_EQ(text.findLastNotOf(Units({'b'}), npos), 1u);
  EXPECT_EQ(Units({H, 'a'}).findFirstNotOf(Units({0, 'a'}), 0), 0u);
  EXPECT_EQ(Units({L, 'a'}).findFirstNotOf(Units({'a'}), 0), 0u);
  EXPECT_EQ(Units({L, 'a'}).findFirstNotOf(Units({L, 'a'}), 0), 0u);
  // A real NUL unit is a member of such a set.
  EXPECT_EQ(Units({0, 'a'}).findFirstOf(zero, 0), 0u);
  EXPECT_EQ(Units({0, H}).findFirstNotOf(zero, 0), 1u);
}

TEST(StringSetSearch, NeverLogs) {
  LogCapture log;
  const vString text = Units({H, 'a', H, L, L, H});
  const vString set = Units({'a'});
  text.findFirstNotOf(set, 0);
  text.findLastNotOf(set, npos);
  text.findFirstOf(set, 0);
  text.findLastOf(set, npos);
  EXPECT_TRUE(log.lines().empty());
}

bool DecodesToMember(const vString& text, uint32_t position, const vString& set) {
  uint32_t codePoint = 0;
  return text.char32At(&position, &codePoint) && set.indexOf(codePoint, 0) != npos;
}

// Plain models: a code point in the set is one that decodes where it begins.
uint32_t ModelFirstOf(const vString& text, const vString& set, uint32_t start) {
  for (uint32_t i = start; i < text.length(); ++i) {
    if (DecodesToMember(text, i, set)) return i;
  }
  return npos;
}

uint32_t ModelLastOf(const vString& text, const vString& set, uint32_t start) {
  if (text.isEmpty()) return npos;
  for (uint32_t i = start < text.length() ? start : text.length() - 1;; --i) {
    if (DecodesToMember(text, i, set)) return i;
    if (i == 0) return npos;
  }
}

// The not-of searches are walks of the public iterator.
// The text's code points as greedy pairing finds them: a high unit before a
// low one is a pair, every other unit stands alone; an unpaired surrogate
// is in no set.
struct CodePointAt {
  uint32_t index;
  uint32_t length;
  bool member;
};

std::vector<CodePointAt> Segment(const vString& text, const vString& set) {
  std::vector<CodePointAt> points;
  for (uint32_t i = 0; i < text.length();) {
    const unsigned short unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.length() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      const uint32_t codePoint = 0x10000 + ((unit - 0xD800u) << 10) + (text[i + 1] - 0xDC00u);
      points.push_back({i, 2, set.indexOf(codePoint, 0) != npos});
      i += 2;
    } else {
      const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
      points.push_back({i, 1, !surrogate && set.indexOf(uint32_t{unit}, 0) != npos});
      i += 1;
    }
  }
  return points;
}

uint32_t ModelFirstNotOf(const vString& text, const vString& set, uint32_t start) {
  if (start >= text.length()) return npos;
  for (const CodePointAt& point : Segment(text, set)) {
    // The pair that holds the start is not examined.
    if (point.index + point.length <= start || (point.index < start && point.length == 2)) {
      continue;
    }
    if (!point.member) return point.index;
  }
  return npos;
}

// Code points that end at or before the start, the start moved onto the
// high half of a pair it cuts.
uint32_t ModelLastNotOf(const vString& text, const vString& set, uint32_t start) {
  const uint32_t from = start > text.length() ? text.length() : start;
  const std::vector<CodePointAt> points = Segment(text, set);
  for (auto point = points.rbegin(); point != points.rend(); ++point) {
    if (point->index + point->length > from) continue;
    if (!point->member) return point->index;
  }
  return npos;
}

vString RandomUnits(std::mt19937* random, const std::vector<unsigned short>& alphabet,
                    std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::vector<unsigned short> units(length(*random));
  for (unsigned short& unit : units) unit = alphabet[pick(*random)];
  return vString(units.data(), static_cast<uint32_t>(units.size()));
}

TEST(StringSetSearchDifferential, AgreesWithPlainModelsAndAcrossSetForms) {
  std::mt19937 random(1234);
  const std::vector<unsigned short> alphabet = {'a', 'b', H, L, L2};
  // Short sets are scanned unit by unit and long ones (over 32 units)
  // searched: both sizes, with texts long enough to mix runs of plain units
  // with surrogates.
  struct Shape {
    std::size_t maxText;
    std::size_t maxSet;
    int rounds;
  };
  const Shape shapes[] = {{9, 4, 3000}, {24, 40, 600}};
  for (const Shape& shape : shapes) {
    for (int round = 0; round < shape.rounds; ++round) {
      const vString text = RandomUnits(&random, alphabet, shape.maxText);
      const vString set = RandomUnits(&random, alphabet, shape.maxSet);
      std::vector<unsigned short> array = testing::UnitsOf(set);
      array.push_back(0);
      for (uint32_t start = 0; start <= text.length() + 1; ++start) {
        SCOPED_TRACE(::testing::Message()
                     << "set " << ::testing::PrintToString(testing::UnitsOf(set)) << " in "
                     << ::testing::PrintToString(testing::UnitsOf(text)) << " from " << start);
        const uint32_t firstOf = text.findFirstOf(set, start);
        ASSERT_EQ(firstOf, ModelFirstOf(text, set, start));
        ASSERT_EQ(text.findFirstOf(array.data(), start), firstOf);
        const uint32_t lastOf = text.findLastOf(set, start);
        ASSERT_EQ(lastOf, ModelLastOf(text, set, start));
        ASSERT_EQ(text.findLastOf(array.data(), start), lastOf);
        const uint32_t firstNotOf = text.findFirstNotOf(set, start);
        ASSERT_EQ(firstNotOf, ModelFirstNotOf(text, set, start));
        ASSERT_EQ(text.findFirstNotOf(array.data(), start), firstNotOf);
        const uint32_t lastNotOf = text.findLastNotOf(set, start);
        ASSERT_EQ(lastNotOf, ModelLastNotOf(text, set, start));
        ASSERT_EQ(text.findLastNotOf(array.data(), start), lastNotOf);
      }
      ASSERT_EQ(text.findLastOf(set, npos), ModelLastOf(text, set, npos));
      ASSERT_EQ(text.findLastNotOf(set, npos), ModelLastNotOf(text, set, npos));
    }
  }
}

}  // namespace
}  // namespace velto

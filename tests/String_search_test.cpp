// Substring and code point search, presence and counting.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/String.h"
#include "tests/LogCapture.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Array;
using testing::Units;
using testing::Utf8;

constexpr uint32_t npos = vString::npos;

// 'ab😀': a, b and U+1F600 as the pair D83D DE00.
constexpr unsigned short kHigh = 0xD83D;
constexpr unsigned short kLow = 0xDE00;
constexpr uint32_t kGrinning = 0x1F600;

// The standard string's answers, which the searches must give: positions
// are code units, npos is all ones in 32 bits.
uint32_t Reference(std::size_t position) {
  return position == std::u16string_view::npos ? npos : static_cast<uint32_t>(position);
}

struct SubstringCase {
  std::initializer_list<unsigned short> text;
  std::initializer_list<unsigned short> needle;
  uint32_t start;
  uint32_t first;  // indexOf
  uint32_t last;   // lastIndexOf
};

TEST(StringSubstringSearch, FindsCodeUnitMatchesFromTheStart) {
  const SubstringCase cases[] = {
      {{'a', 'b', 'a', 'b'}, {'a', 'b'}, 0, 0, 0},
      {{'a', 'b', 'a', 'b'}, {'a', 'b'}, 1, 2, 0},
      {{'a', 'b', 'a', 'b'}, {'a', 'b'}, 2, 2, 2},
      {{'a', 'b', 'a', 'b'}, {'a', 'b'}, 3, npos, 2},
      {{'a', 'b', 'a', 'b'}, {'a', 'b'}, npos, npos, 2},
      {{'a', 'b', 'a', 'b'}, {'b', 'a', 'b', 'a'}, 0, npos, npos},  // longer than what is left
      {{'a', 'b'}, {'a', 'b', 'c'}, 0, npos, npos},                 // longer than the text
      {{}, {'a'}, 0, npos, npos},
      // Matches ignore code point boundaries: into and out of a pair.
      {{'a', 'b', kHigh, kLow}, {'b', kHigh}, 1, 1, 1},
      {{'a', 'b', kHigh, kLow}, {kLow}, 3, 3, 3},
      {{'a', 'b', kHigh, kLow}, {kLow}, 2, 3, npos},
      {{'a', 'b', kHigh, kLow}, {kHigh, kLow}, 3, npos, 2},
      // Lone surrogates at the start, in the middle and at the end.
      {{kLow, 'x', kHigh}, {kLow, 'x'}, 0, 0, 0},
      {{'x', kHigh, 'y', kHigh}, {kHigh}, 2, 3, 1},
      {{'x', kHigh, 'y', kHigh}, {kHigh}, 0, 1, npos},
      {{'x', 'y', kHigh}, {'y', kHigh}, 1, 1, 1},
      // An empty needle stands at the start, or at the end at the most.
      {{'a', 'b', kHigh, kLow}, {}, 0, 0, 0},
      {{'a', 'b', kHigh, kLow}, {}, 4, 4, 4},
      {{'a', 'b', kHigh, kLow}, {}, 5, npos, 4},
      {{'a', 'b', kHigh, kLow}, {}, npos, npos, 4},
      {{}, {}, 0, 0, 0},
      {{}, {}, npos, npos, 0},
  };
  for (const SubstringCase& c : cases) {
    const vString text = Units(c.text);
    const vString needle = Units(c.needle);
    const std::vector<unsigned short> array = Array(c.needle);
    SCOPED_TRACE(::testing::Message() << "needle " << ::testing::PrintToString(needle) << " in "
                                      << ::testing::PrintToString(text) << " from " << c.start);
    EXPECT_EQ(text.indexOf(needle, c.start), c.first);
    EXPECT_EQ(text.indexOf(array.data(), c.start), c.first);
    EXPECT_EQ(text.lastIndexOf(needle, c.start), c.last);
    EXPECT_EQ(text.lastIndexOf(array.data(), c.start), c.last);
  }
}

TEST(StringSubstringSearch, ArrayNeedleEndsAtItsFirstZeroUnit) {
  const vString text = Units({'a', 0, 'b', 'c'});
  const std::vector<unsigned short> needle = Array({'b', 0, 'x'});
  EXPECT_EQ(text.indexOf(needle.data(), 0), 2u);
  EXPECT_EQ(text.lastIndexOf(needle.data(), npos), 2u);
  EXPECT_EQ(text.count(needle.data()), 1u);
  // A value may hold zero units, and then matches them.
  EXPECT_EQ(text.indexOf(Units({0, 'b'}), 0), 1u);
}

TEST(StringSubstringSearch, DefaultStartsCoverTheWholeText) {
  const vString text = Utf8("abcabc");
  EXPECT_EQ(text.indexOf(Utf8("bc")), 1u);
  EXPECT_EQ(text.lastIndexOf(Utf8("bc")), 4u);
  EXPECT_EQ(text.indexOf(uint32_t{'c'}), 2u);
  EXPECT_EQ(text.lastIndexOf(uint32_t{'c'}), 5u);
}

struct CodePointCase {
  std::initializer_list<unsigned short> text;
  uint32_t codePoint;
  uint32_t start;
  uint32_t first;  // indexOf
  uint32_t last;   // lastIndexOf
};

TEST(StringCodePointSearch, FindsPairsOnlyWhole) {
  const CodePointCase cases[] = {
      {{'a', 'b', kHigh, kLow}, kGrinning, 0, 2, npos},
      {{'a', 'b', kHigh, kLow}, kGrinning, 2, 2, 2},
      {{'a', 'b', kHigh, kLow}, kGrinning, 3, npos, 2},  // forwards from the low unit: npos
      {{'a', 'b', kHigh, kLow}, kGrinning, 9, npos, 2},
      {{'a', 'b', kHigh, kLow}, kGrinning, 1, 2, npos},
      {{'a', 'b', kHigh, kLow}, kGrinning, npos, npos, 2},
      // Values below U+10000 are single units, surrogate values included.
      {{'a', 'b', kHigh, kLow}, kHigh, 0, 2, npos},
      {{'a', 'b', kHigh, kLow}, kLow, 0, 3, npos},
      {{'a', 'b', kHigh, kLow}, 'b', npos, npos, 1},
      {{'a', 'b', kHigh, kLow}, 'a', 0, 0, 0},
      // A lone high surrogate at the start, the end, or before another pair.
      {{kHigh, 'x', kHigh, kLow}, kGrinning, 0, 2, npos},
      {{kHigh, 'x', kHigh, kLow}, kGrinning, npos, npos, 2},
      {{kHigh, kLow, kHigh}, kGrinning, npos, npos, 0},
      {{kHigh, kLow, kHigh}, kGrinning, 1, npos, 0},
      {{kHigh, kHigh, kLow}, kGrinning, 0, 1, npos},
      // Same high unit, another low one: U+1F601.
      {{kHigh, kLow}, 0x1F601, 0, npos, npos},
      // A lone low surrogate at the start is no pair.
      {{kLow, kHigh, kLow}, kGrinning, 0, 1, npos},
      {{kLow, kHigh, kLow}, kGrinning, 1, 1, 1},
      {{}, 'a', 0, npos, npos},
      {{0}, 0, 0, 0, 0},
      // The ends of the code space.
      {{0xDBFF, 0xDFFF, 0xD800, 0xDC00}, 0x10FFFF, 0, 0, 0},
      {{0xDBFF, 0xDFFF, 0xD800, 0xDC00}, 0x10000, 0, 2, npos},
  };
  for (const CodePointCase& c : cases) {
    const vString text = Units(c.text);
    SCOPED_TRACE(::testing::Message() << std::hex << "U+" << c.codePoint << " in "
                                      << ::testing::PrintToString(testing::UnitsOf(text))
                                      << std::dec << " from " << c.start);
    EXPECT_EQ(text.indexOf(c.codePoint, c.start), c.first);
    EXPECT_EQ(text.lastIndexOf(c.codePoint, c.start), c.last);
  }
}

TEST(StringCodePointSearch, ValuesBeyondTheCodeSpaceAreNeverFound) {
  // Cut to 16 bits, the pair formulas give DC00 DC00 for 0x110000 and the
  // pair of U+10000 for 0x4010000; neither value can be in a text.
  const vString lows = Units({0xDC00, 0xDC00});
  const vString pair = Units({0xD800, 0xDC00});
  const uint32_t beyond = 0x110000;
  const uint32_t wrapped = 0x4010000;
  const uint32_t allOnes = 0xFFFFFFFF;
  for (const uint32_t value : {beyond, wrapped, allOnes}) {
    for (const vString* text : {&lows, &pair}) {
      EXPECT_EQ(text->indexOf(value, 0), npos) << value;
      EXPECT_EQ(text->lastIndexOf(value, npos), npos) << value;
      EXPECT_FALSE(text->contains(value)) << value;
      EXPECT_EQ(text->count(value), 0u) << value;
    }
  }
}

TEST(StringCodePointSearch, ContainsAnswersWhetherTheCodePointOccurs) {
  EXPECT_FALSE(vString().contains(uint32_t{'a'}));
  EXPECT_FALSE(vString().contains(uint32_t{0}));
  EXPECT_TRUE(Units({'a', 'b', kHigh, kLow}).contains(kGrinning));
  EXPECT_FALSE(Units({'a', kHigh}).contains(kGrinning));
  EXPECT_FALSE(Units({kLow, kHigh}).contains(kGrinning));
  EXPECT_TRUE(Units({kLow, kHigh}).contains(uint32_t{kLow}));
}

struct CountCase {
  const char* text;
  const char* needle;
  uint32_t count;
};

TEST(StringCount, CountsOccurrencesThatDoNotOverlap) {
  const CountCase cases[] = {
      {"aaaa", "aa", 2},
      {"aaaaa", "aa", 2},
      {"abababa", "aba", 2},
      {"😀😀", "😀", 2},
      {"abc", "d", 0},
      {"", "a", 0},
      {"abc", "abcd", 0},
      {"a,b,,c", ",", 3},
      // An empty needle would be found everywhere; it counts 0.
      {"abc", "", 0},
      {"", "", 0},
  };
  for (const CountCase& c : cases) {
    const vString text = Utf8(c.text);
    const vString needle = Utf8(c.needle);
    std::vector<unsigned short> array = testing::UnitsOf(needle);
    array.push_back(0);
    EXPECT_EQ(text.count(needle), c.count) << c.needle << " in " << c.text;
    EXPECT_EQ(text.count(array.data()), c.count) << c.needle << " in " << c.text;
  }
}

TEST(StringCount, CountsCodePointsAsWholePairs) {
  EXPECT_EQ(Units({kHigh, kLow, kHigh, kLow}).count(kGrinning), 2u);
  EXPECT_EQ(Units({kHigh, kLow, kHigh, kLow}).count(uint32_t{kHigh}), 2u);
  EXPECT_EQ(Units({kHigh, kHigh, kLow, kLow}).count(kGrinning), 1u);
  EXPECT_EQ(Units({kLow, kHigh}).count(kGrinning), 0u);
  // A needle of units matches halves of pairs too.
  EXPECT_EQ(Units({kHigh, kLow, kHigh, kLow}).count(Units({kLow})), 2u);
  EXPECT_EQ(Utf8("banana").count(uint32_t{'a'}), 3u);
  EXPECT_EQ(vString().count(uint32_t{'a'}), 0u);
  EXPECT_EQ(Units({0, 'a', 0}).count(uint32_t{0}), 2u);
}

TEST(StringSearch, NeverLogs) {
  testing::LogCapture log;
  const vString text = Units({kLow, 'a', kHigh});
  text.indexOf(kGrinning, 0);
  text.lastIndexOf(kGrinning, npos);
  text.count(Units({kHigh}));
  EXPECT_TRUE(log.lines().empty());
}

// The code point search as a chain of unit searches: find the high unit,
// accept it when the low one follows.
uint32_t ReferenceIndexOf(std::u16string_view text, uint32_t codePoint, uint32_t start) {
  if (codePoint < 0x10000) return Reference(text.find(static_cast<char16_t>(codePoint), start));
  const char16_t high = static_cast<char16_t>(0xD7C0 + (codePoint >> 10));
  const char16_t low = static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
  for (std::size_t i = text.find(high, start); i != std::u16string_view::npos;
       i = text.find(high, i + 1)) {
    if (i + 1 >= text.size()) return npos;
    if (text[i + 1] == low) return static_cast<uint32_t>(i);
  }
  return npos;
}

uint32_t ReferenceLastIndexOf(std::u16string_view text, uint32_t codePoint, uint32_t start) {
  if (codePoint < 0x10000) return Reference(text.rfind(static_cast<char16_t>(codePoint), start));
  const char16_t high = static_cast<char16_t>(0xD7C0 + (codePoint >> 10));
  const char16_t low = static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
  for (std::size_t i = text.rfind(high, start); i != std::u16string_view::npos;
       i = i == 0 ? std::u16string_view::npos : text.rfind(high, i - 1)) {
    if (i + 1 < text.size() && text[i + 1] == low) return static_cast<uint32_t>(i);
  }
  return npos;
}

uint32_t ReferenceCount(std::u16string_view text, std::u16string_view needle) {
  if (needle.empty()) return 0;
  uint32_t count = 0;
  for (std::size_t i = text.find(needle); i != std::u16string_view::npos;
       i = text.find(needle, i + needle.size())) {
    ++count;
  }
  return count;
}

vString RandomUnits(std::mt19937* random, const std::vector<unsigned short>& alphabet,
                    std::size_t length) {
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::vector<unsigned short> units(length);
  for (unsigned short& unit : units) unit = alphabet[pick(*random)];
  return vString(units.data(), static_cast<uint32_t>(units.size()));
}

// Small alphabets make near-matches everywhere, the inputs on which a
// failure table goes wrong if it is wrong at all.
TEST(StringSearchDifferential, AgreesWithTheStandardStringOnSmallTexts) {
  std::mt19937 random(20240611);
  const std::vector<std::vector<unsigned short>> alphabets = {
      {'a', 'b'}, {'a'}, {'a', kHigh, kLow}, {'a', 'b', 'c', kHigh}};
  std::uniform_int_distribution<std::size_t> textLength(0, 14);
  std::uniform_int_distribution<std::size_t> needleLength(0, 5);
  for (int round = 0; round < 4000; ++round) {
    const std::vector<unsigned short>& alphabet = alphabets[static_cast<std::size_t>(round) % 4];
    const vString text = RandomUnits(&random, alphabet, textLength(random));
    const vString needle = RandomUnits(&random, alphabet, needleLength(random));
    const std::u16string_view t = text.view();
    const std::u16string_view n = needle.view();
    for (uint32_t start = 0; start <= text.length() + 1; ++start) {
      ASSERT_EQ(text.indexOf(needle, start), Reference(t.find(n, start)))
          << ::testing::PrintToString(needle) << " in " << ::testing::PrintToString(text)
          << " from " << start;
      ASSERT_EQ(text.lastIndexOf(needle, start), Reference(t.rfind(n, start)))
          << ::testing::PrintToString(needle) << " in " << ::testing::PrintToString(text)
          << " from " << start;
    }
    ASSERT_EQ(text.indexOf(needle, npos), Reference(t.find(n, npos)));
    ASSERT_EQ(text.lastIndexOf(needle, npos), Reference(t.rfind(n, npos)));
    ASSERT_EQ(text.count(needle), ReferenceCount(t, n));
  }
}

TEST(StringSearchDifferential, CodePointSearchAgreesWithThePairRule) {
  std::mt19937 random(7);
  const std::vector<unsigned short> alphabet = {'a', kHigh, kLow, 0xDE01, 0xD800, 0xDC00};
  const uint32_t codePoints[] = {'a', kHigh, kLow, kGrinning, 0x1F601, 0x10000};
  std::uniform_int_distribution<std::size_t> textLength(0, 10);
  for (int round = 0; round < 2000; ++round) {
    const vString text = RandomUnits(&random, alphabet, textLength(random));
    for (const uint32_t codePoint : codePoints) {
      for (uint32_t start = 0; start <= text.length() + 1; ++start) {
        ASSERT_EQ(text.indexOf(codePoint, start), ReferenceIndexOf(text.view(), codePoint, start))
            << codePoint << " in " << ::testing::PrintToString(testing::UnitsOf(text));
        ASSERT_EQ(text.lastIndexOf(codePoint, start),
                  ReferenceLastIndexOf(text.view(), codePoint, start))
            << codePoint << " in " << ::testing::PrintToString(testing::UnitsOf(text));
      }
      ASSERT_EQ(text.lastIndexOf(codePoint, npos),
                ReferenceLastIndexOf(text.view(), codePoint, npos));
    }
  }
}

// Long needles that almost match everywhere, beyond the table kept on the
// stack; also the inputs on which the standard string's search is slow.
TEST(StringSearchDifferential, AgreesOnLongAlmostMatchingNeedles) {
  for (const std::size_t needleLength : {2u, 31u, 32u, 33u, 100u}) {
    std::u16string needleUnits(needleLength - 1, u'a');
    needleUnits += u'b';
    const vString needle{std::u16string_view(needleUnits)};
    std::u16string textUnits(600, u'a');
    textUnits[300] = u'b';
    textUnits += u'b';
    const vString text{std::u16string_view(textUnits)};
    const std::u16string_view t = text.view();
    for (uint32_t start = 0; start <= text.length(); start += 7) {
      ASSERT_EQ(text.indexOf(needle, start), Reference(t.find(needleUnits, start)))
          << needleLength << " from " << start;
      ASSERT_EQ(text.lastIndexOf(needle, start), Reference(t.rfind(needleUnits, start)))
          << needleLength << " from " << start;
    }
    EXPECT_EQ(text.count(needle), ReferenceCount(t, needleUnits)) << needleLength;
    // A needle with its own repeats: aabaabaa... against a text of the same.
    std::u16string periodic;
    while (periodic.size() < needleLength) periodic += u"aab";
    const vString periodicNeedle{std::u16string_view(periodic)};
    std::u16string periodicText;
    while (periodicText.size() < 700) periodicText += u"aab";
    const vString periodicValue{std::u16string_view(periodicText)};
    EXPECT_EQ(periodicValue.indexOf(periodicNeedle, 5), Reference(periodicText.find(periodic, 5)));
    EXPECT_EQ(periodicValue.lastIndexOf(periodicNeedle, 650),
              Reference(periodicText.rfind(periodic, 650)));
    EXPECT_EQ(periodicValue.count(periodicNeedle), ReferenceCount(periodicText, periodic));
  }
}

}  // namespace
}  // namespace velto

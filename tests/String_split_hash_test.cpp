// Splitting at a code point or around runs of a set, and the hash code.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/String.h"
#include "tests/LogCapture.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Units;

// U+1F600 is the pair D83D DE00.
constexpr uint32_t kGrinning = 0x1F600;

vString Text(std::u16string_view units) { return vString(units); }

std::vector<std::u16string> Pieces(const std::vector<vString>& values) {
  std::vector<std::u16string> pieces;
  for (const vString& value : values) pieces.push_back(value.toU16String());
  return pieces;
}

struct CodePointSplitCase {
  std::u16string text;
  uint32_t separator;
  std::vector<std::u16string> keepingEmpty;
  std::vector<std::u16string> droppingEmpty;
};

TEST(StringSplit, CutsAtEveryOccurrenceOfTheCodePoint) {
  const CodePointSplitCase cases[] = {
      {u"a,,b,", ',', {u"a", u"", u"b", u""}, {u"a", u"b"}},
      {u",a", ',', {u"", u"a"}, {u"a"}},
      {u"", ',', {u""}, {}},
      {u",,", ',', {u"", u"", u""}, {}},
      {u"ab", ',', {u"ab"}, {u"ab"}},
      {u"a\xD83D\xDE00"
       u"b",
       kGrinning,
       {u"a", u"b"},
       {u"a", u"b"}},
      {u"\xD83D\xDE00", kGrinning, {u"", u""}, {}},
      // Half a pair is no separator of U+1F600...
      {u"\xD83D", kGrinning, {u"\xD83D"}, {u"\xD83D"}},
      {u"\xDE00x\xD83D", kGrinning, {u"\xDE00x\xD83D"}, {u"\xDE00x\xD83D"}},
      // ...but a value below U+10000 is one unit, which may halve a pair.
      {u"a\xD83D\xDE00", 0xD83D, {u"a", u"\xDE00"}, {u"a", u"\xDE00"}},
      // A value beyond U+10FFFF separates nowhere, although its 16-bit cut
      // pair formulas give DC00 DC00.
      {u"\xDC00\xDC00", 0x110000, {u"\xDC00\xDC00"}, {u"\xDC00\xDC00"}},
  };
  for (const CodePointSplitCase& c : cases) {
    const vString text = Text(c.text);
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(Pieces(text.split(c.separator, true)), c.keepingEmpty);
    EXPECT_EQ(Pieces(text.split(c.separator, false)), c.droppingEmpty);
  }
}

struct SetSplitCase {
  std::u16string text;
  std::u16string set;
  std::vector<std::u16string> pieces;
};

// Each row is split with the set as an array and as a value, keeping and
// dropping empty pieces: around runs of separators no piece is empty, so all
// four must agree.
TEST(StringSplit, CutsAroundRunsOfTheSet) {
  const SetSplitCase cases[] = {
      {u" a, b ,,c ", u", ", {u"a", u"b", u"c"}},
      {u"a", u", ", {u"a"}},
      {u",,", u",", {}},
      {u"", u",", {}},
      {u"ab", u"", {u"ab"}},
      {u"", u"", {}},
      {u"x\xD83D\xDE00y", u"\xD83D\xDE00", {u"x", u"y"}},
      // A piece that begins with a pair: the search for its end starts on
      // the pair's low half and so goes past the pair.
      {u"\xD83D\xDE00,\xD83D\xDE00", u",", {u"\xD83D\xDE00", u"\xD83D\xDE00"}},
      // A lone surrogate in the set is no member.
      {u"x\xD83D\xDE00y", u"\xD83D", {u"x\xD83D\xDE00y"}},
      // Unpaired surrogates in the text.
      {u"a\xD83D,b", u",", {u"a\xD83D", u"b"}},
      {u"a,\xD83D", u",", {u"a", u"\xD83D"}},
      {u"\xD83D,a", u",\xD83D\xDE00", {u"\xD83D", u"a"}},
      // No unit that is not a separator is lost: an unpaired low surrogate
      // is a unit of its own, and a piece may begin with one.
      {u"a,\xDC00"
       u"b",
       u",",
       {u"a",
        u"\xDC00"
        u"b"}},
      {u"a\xDC00,b", u",", {u"a\xDC00", u"b"}},
      {u"\xDC00,", u",", {u"\xDC00"}},
      {u"x,\xDC00", u",", {u"x", u"\xDC00"}},
      {u",\xDC00,", u",", {u"\xDC00"}},
      {u"\xDC00\xDC00", u",", {u"\xDC00\xDC00"}},
      {u"\xD83D\xDE00\xDC00,", u"\xD83D\xDE00,", {u"\xDC00"}},
  };
  for (const SetSplitCase& c : cases) {
    const vString text = Text(c.text);
    const vString set = Text(c.set);
    std::vector<unsigned short> array = testing::UnitsOf(set);
    array.push_back(0);
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(Pieces(text.split(array.data(), true)), c.pieces);
    EXPECT_EQ(Pieces(text.split(array.data(), false)), c.pieces);
    EXPECT_EQ(Pieces(text.split(set, true)), c.pieces);
    EXPECT_EQ(Pieces(text.split(set, false)), c.pieces);
  }
}

TEST(StringSplit, ValueSetEndsAtItsFirstZeroUnit) {
  // Only ',' separates: the set's ';' lies after a zero unit.
  const vString set = Units({',', 0, ';'});
  EXPECT_EQ(Pieces(Text(u"a;b,c").split(set, false)), (std::vector<std::u16string>{u"a;b", u"c"}));
  EXPECT_EQ(Pieces(Text(u"a;b").split(Units({0, ';'}), false)),
            (std::vector<std::u16string>{u"a;b"}));
}

TEST(StringSplit, LeavesTheReceiverAlone) {
  const vString text = Text(u"a,b");
  text.split(uint32_t{','}, true);
  text.split(Text(u","), true);
  EXPECT_EQ(text, Text(u"a,b"));
}

// Splitting around a set matches a plain model: the maximal runs of code
// points that decode and are no members, over a fixed-seed sample.
TEST(StringSplit, SetSplitMatchesMaximalRunsOfNonMembersOnWellFormedText) {
  std::mt19937 random(99);
  const std::vector<std::u16string> alphabet = {u"a",           u"b", u",", u" ", u"\xD83D\xDE00",
                                                u"\xD83D\xDE01"};
  const vString set = Text(u", \xD83D\xDE01");
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int round = 0; round < 500; ++round) {
    std::u16string units;
    std::vector<std::u16string> expected;
    std::u16string piece;
    for (int i = length(random); i > 0; --i) {
      const std::u16string& codePoint = alphabet[pick(random)];
      units += codePoint;
      const bool separator = codePoint == u"," || codePoint == u" " || codePoint == u"\xD83D\xDE01";
      if (!separator) {
        piece += codePoint;
      } else if (!piece.empty()) {
        expected.push_back(piece);
        piece.clear();
      }
    }
    if (!piece.empty()) expected.push_back(piece);
    ASSERT_EQ(Pieces(Text(units).split(set, true)), expected) << round;
  }
}

TEST(StringHashCode, IsTheCodePointsInBase131) {
  EXPECT_EQ(vString().hashCode(), 0u);
  EXPECT_EQ(Text(u"a").hashCode(), 97u);
  EXPECT_EQ(Text(u"abc").hashCode(), 1677554u);
  EXPECT_EQ(Text(u"\xD83D\xDE00").hashCode(), 128512u);  // one value, not two units
  // Wraps modulo 2^32.
  EXPECT_EQ(Text(u"abcdef").hashCode(), 314492959u);
  EXPECT_EQ(testing::Utf8("Hello, wörld 😀!").hashCode(), 963306132u);
  EXPECT_EQ(Text(u"\xDBFF\xDFFF\xDBFF\xDFFF\xDBFF\xDFFF").hashCode(), 2086452339u);
}

TEST(StringHashCode, UnpairedSurrogatesEnterAsTheIteratorYieldsThem) {
  testing::LogCapture log;
  EXPECT_EQ(Text(u"a\xD83D").hashCode(), 97u * 131u);  // an undecodable unit enters as 0
  EXPECT_EQ(Text(u"\xD83D"
                 u"a")
                .hashCode(),
            97u);
  EXPECT_EQ(Text(u"a\xDE00").hashCode(), 97u);  // a lone low surrogate is passed over
  EXPECT_EQ(Text(u"\xDE00"
                 u"a")
                .hashCode(),
            97u);
  EXPECT_EQ(Units({'a', 0}).hashCode(), 97u * 131u);  // so does a NUL unit
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace velto

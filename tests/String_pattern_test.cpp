// vString::matches and vString::matchesCompletely: one pattern, one search,
// positions in the units of the pattern's form.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/RegularExpression.h"
#include "common/String.h"
#include "common/internal/regex/PatternCache.h"
#include "tests/LogCapture.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::LogCapture;
using testing::Units;
using testing::Utf8;

// The result of one matches call. The outputs start as garbage so that a
// result that is never written shows.
struct Match {
  bool found = false;
  int32_t start = 77;
  int32_t length = 88;
  bool operator==(const Match& other) const {
    return found == other.found && start == other.start && length == other.length;
  }
};

std::ostream& operator<<(std::ostream& out, const Match& m) {
  return out << "{" << m.found << ", " << m.start << ", " << m.length << "}";
}

const Match kNoMatch = {false, -1, 0};
const Match kUntouched = {false, 77, 88};

// The UTF-8 pattern `pattern` in each of its six forms, which must agree.
std::vector<unsigned short> Utf16Of(const char* pattern) {
  const vString value = Utf8(pattern);
  std::vector<unsigned short> units(value.data(), value.data() + value.length());
  units.push_back(0);
  return units;
}

std::vector<unsigned int> Utf32Of(const char* pattern) {
  const vString value = Utf8(pattern);
  std::vector<unsigned int> codePoints;
  for (uint32_t i = 0; i < value.length(); ++i) {
    uint32_t codePoint = 0;
    uint32_t at = i;
    EXPECT_TRUE(value.char32At(&at, &codePoint));
    codePoints.push_back(codePoint);
    i = at;
  }
  codePoints.push_back(0);
  return codePoints;
}

Match InUnits(const vString& text, const vString& pattern, bool caseSensitive, int32_t start) {
  Match m;
  m.found = text.matches(pattern, &m.start, &m.length, caseSensitive, start);
  return m;
}

Match InUnits16(const vString& text, const char* pattern, bool caseSensitive, int32_t start) {
  Match m;
  m.found = text.matches(Utf16Of(pattern).data(), &m.start, &m.length, caseSensitive, start);
  return m;
}

Match InCodePoints(const vString& text, const char* pattern, bool caseSensitive, int32_t start) {
  Match m;
  m.found = text.matches(Utf32Of(pattern).data(), &m.start, &m.length, caseSensitive, start);
  return m;
}

Match InBytes(const vString& text, const char* pattern, bool caseSensitive, int32_t start) {
  Match m;
  m.found = text.matches(pattern, &m.start, &m.length, caseSensitive, start);
  return m;
}

Match InBytesOfString(const vString& text, const std::string& pattern, bool caseSensitive,
                      int32_t start) {
  Match m;
  m.found = text.matches(pattern, &m.start, &m.length, caseSensitive, start);
  return m;
}

Match InText(const vString& self, const char* text, const std::string& pattern, bool caseSensitive,
             int32_t start) {
  Match m;
  m.found = self.matches(text, 0, pattern, &m.start, &m.length, caseSensitive, start);
  return m;
}

// ---- matches: UTF-16 positions ------------------------------------------------------

struct UnitCase {
  vString text;
  const char* pattern;
  bool caseSensitive;
  int32_t start;
  Match expected;
};

TEST(StringMatches, ReportsCodeUnitsForUtf16Patterns) {
  const UnitCase cases[] = {
      {Utf8("abcb"), "b", true, 2, {true, 3, 1}},
      {Utf8("abcb"), "b", true, 0, {true, 1, 1}},
      {Utf8("ABC"), "b", false, 0, {true, 1, 1}},
      {Utf8("ABC"), "b", true, 0, kNoMatch},
      {Utf8("ABC"), "b/i", true, 0, {true, 1, 1}},
      {Utf8("abc"), "b", true, -1, kNoMatch},
      {Utf8("abc"), "b", true, INT32_MIN, kNoMatch},
      {Utf8("abc"), "b", true, 3, kNoMatch},
      {Utf8("abc"), "b", true, INT32_MAX, kNoMatch},
      {Utf8(""), "a*", true, 0, kNoMatch},  // an empty text never matches
      {Utf8("a😀b"), "b", true, 0, {true, 3, 1}},
      {Units({'a', 0, 'b'}), "b", true, 0, {true, 2, 1}},  // every unit is searched
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text.toUTF8() + " from " +
                 std::to_string(c.start));
    EXPECT_EQ(InUnits(c.text, Utf8(c.pattern), c.caseSensitive, c.start), c.expected);
    EXPECT_EQ(InUnits16(c.text, c.pattern, c.caseSensitive, c.start), c.expected);
  }
}

TEST(StringMatches, BadPatternLeavesUtf16ResultsAloneAndLogsOnce) {
  LogCapture log;
  const vString text = Utf8("a(b");
  EXPECT_EQ(InUnits(text, Utf8("("), true, 0), kUntouched);
  EXPECT_EQ(InUnits16(text, "(", true, 0), kUntouched);
  EXPECT_EQ(InText(text, "a(b", "(", true, 0), kUntouched);
  ASSERT_EQ(log.lines().size(), 3u);
  for (const testing::LogLine& line : log.lines()) {
    EXPECT_EQ(line.tag, "common/RegularExpression (57) ");
    EXPECT_EQ(
        line.message,
        "Invalid pattern passed for creating regex:'(' \tError Code:U_REGEX_MISMATCHED_PAREN");
  }
}

// ---- matches: code points and bytes ---------------------------------------------------

// A é 中 😀 x é 中 😀 (see the layout below), positions in the three units.
//   bytes:       A0 é1 中3 😀6  x10 é11 中13 😀16 end 20
//   code units:  A0 é1 中2 😀3  x5  é6  中7  😀8  end 10
//   code points: A0 é1 中2 😀3  x4  é5  中6  😀7  end 8
const char kMixed[] = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80x\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";

struct At {
  int32_t bytes, units, codePoints;
};

struct FormsCase {
  const char* pattern;
  bool caseSensitive;
  At start;
  bool found;
  At matchStart;
  At matchLength;
};

Match Expected(const FormsCase& c, int32_t At::*unit) {
  if (!c.found) return kNoMatch;
  return {true, c.matchStart.*unit, c.matchLength.*unit};
}

TEST(StringMatches, PositionsCountTheUnitsOfThePatternsForm) {
  const FormsCase cases[] = {
      {"x", true, {0, 0, 0}, true, {10, 5, 4}, {1, 1, 1}},
      {"X", false, {0, 0, 0}, true, {10, 5, 4}, {1, 1, 1}},
      {"X/i", true, {0, 0, 0}, true, {10, 5, 4}, {1, 1, 1}},
      {"é", true, {3, 2, 2}, true, {11, 6, 5}, {2, 1, 1}},
      {"😀", true, {0, 0, 0}, true, {6, 3, 3}, {4, 2, 1}},
      {"😀", true, {10, 5, 4}, true, {16, 8, 7}, {4, 2, 1}},
      {".", true, {6, 3, 3}, true, {6, 3, 3}, {4, 2, 1}},
      {"中.x", true, {0, 0, 0}, true, {3, 2, 2}, {8, 4, 3}},
      {"x.+", true, {0, 0, 0}, true, {10, 5, 4}, {10, 5, 4}},
      {"A", true, {1, 1, 1}, false, {}, {}},
      {"A", true, {20, 10, 8}, false, {}, {}},  // the end finds nothing
      {"A", true, {21, 11, 9}, false, {}, {}},  // nor does a start beyond it
      {"A", true, {-1, -1, -1}, false, {}, {}},
      {"A", true, {INT32_MIN, INT32_MIN, INT32_MIN}, false, {}, {}},
  };
  const vString text = Utf8(kMixed);
  ASSERT_EQ(text.length(), 10u);
  for (const FormsCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " from byte " + std::to_string(c.start.bytes));
    EXPECT_EQ(InUnits(text, Utf8(c.pattern), c.caseSensitive, c.start.units),
              Expected(c, &At::units));
    EXPECT_EQ(InCodePoints(text, c.pattern, c.caseSensitive, c.start.codePoints),
              Expected(c, &At::codePoints));
    EXPECT_EQ(InBytes(text, c.pattern, c.caseSensitive, c.start.bytes), Expected(c, &At::bytes));
    EXPECT_EQ(InBytesOfString(text, c.pattern, c.caseSensitive, c.start.bytes),
              Expected(c, &At::bytes));
    EXPECT_EQ(InText(Utf8("unused"), kMixed, c.pattern, c.caseSensitive, c.start.bytes),
              Expected(c, &At::bytes));
  }
}

TEST(StringMatches, BadUtf32OrUtf8PatternStoresNoMatch) {
  LogCapture log;
  const vString text = Utf8("a(b");
  EXPECT_EQ(InCodePoints(text, "(", true, 0), kNoMatch);
  EXPECT_EQ(InBytes(text, "(", true, 0), kNoMatch);
  EXPECT_EQ(InBytesOfString(text, "(", true, 0), kNoMatch);
  // The pattern is still compiled, and logged, when the start finds nothing.
  EXPECT_EQ(InBytes(text, "(", true, -5), kNoMatch);
  EXPECT_EQ(InCodePoints(text, "(", true, 99), kNoMatch);
  EXPECT_EQ(log.lines().size(), 5u);
}

TEST(StringMatches, Utf32PatternWithAnInvalidValueIsAnEmptyPattern) {
  LogCapture log;
  const unsigned int pattern[] = {'a', 0xDFFF, 0};
  Match m;
  m.found = Utf8("a").matches(pattern, &m.start, &m.length, true, 0);
  EXPECT_EQ(m, kNoMatch);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].tag, "common/String (80) ");
  EXPECT_EQ(log.lines()[1].tag, "common/RegularExpression (57) ");
}

TEST(StringMatches, ByteStringPatternEndsAtItsFirstZeroByte) {
  const vString text = Utf8("xab");
  EXPECT_EQ(InBytesOfString(text, std::string("a\0zz", 4), true, 0), (Match{true, 1, 1}));
  EXPECT_EQ(InText(text, "xab", std::string("b\0zz", 4), true, 0), (Match{true, 2, 1}));
}

TEST(StringMatches, UnpairedSurrogatesCountAsReplacementCharacters) {
  // Lone low half, 'x', lone high half, 'y': as U+FFFD x U+FFFD y, each lone
  // half is one code point and the three bytes of EF BF BD.
  const vString text = Units({0xDC00, 'x', 0xD800, 'y'});
  ASSERT_EQ(text.toUTF8(), "\xEF\xBF\xBDx\xEF\xBF\xBDy");
  EXPECT_EQ(InCodePoints(text, "x", true, 0), (Match{true, 1, 1}));
  EXPECT_EQ(InCodePoints(text, "y", true, 1), (Match{true, 3, 1}));
  EXPECT_EQ(InCodePoints(text, "y", true, 3), (Match{true, 3, 1}));
  EXPECT_EQ(InCodePoints(text, "y", true, 4), kNoMatch);
  EXPECT_EQ(InBytes(text, "x", true, 0), (Match{true, 3, 1}));
  EXPECT_EQ(InBytes(text, "y", true, 4), (Match{true, 7, 1}));
  EXPECT_EQ(InBytes(text, "y", true, 8), kNoMatch);
  // ICU matches the lone half itself; its length is that of U+FFFD.
  EXPECT_EQ(InBytes(text, "\\ud800", true, 0), (Match{true, 4, 3}));
  EXPECT_EQ(InCodePoints(text, "\\udc00", true, 0), (Match{true, 0, 1}));
}

// A text of `length` units mixing every width, pairs and lone halves, with
// a 'z' in about every tenth place, and around each multiple of 256 units
// (where the map keeps its checkpoints) the two units of `edges[shape]`.
vString MixedWidths(uint32_t length, uint32_t shape) {
  static const std::vector<std::vector<unsigned short>> kPieces = {
      {'a'}, {0xE9}, {0x20AC}, {0xD83D, 0xDE00}, {0xD800}, {0xDC00}, {0xFFFD}, {'z'}};
  static const unsigned short kEdges[][2] = {
      {0xD83D, 0xDE00}, {0xD800, 'z'}, {'z', 0xDC00}, {0xDC00, 0xD800}};
  std::vector<unsigned short> units;
  uint32_t state = length * 2654435761u + shape;
  while (units.size() < length) {
    state = state * 1103515245u + 12345u;
    const uint32_t pick = (state >> 16) % 10;
    const std::vector<unsigned short>& piece = kPieces[pick < kPieces.size() ? pick : 0];
    units.insert(units.end(), piece.begin(), piece.end());
  }
  units.resize(length);  // may cut a pair at the end: a lone high half
  for (uint32_t edge = 256; edge < length; edge += 256) {
    units[edge - 1] = kEdges[shape][0];
    units[edge] = kEdges[shape][1];
  }
  return vString(units.data(), length);
}

TEST(StringMatches, CountedPositionsAgreeWithSearchesOfTheConvertedText) {
  // The one-shot members count bytes and code points over the units in
  // place; a vRegex over the text's UTF-8 and UTF-32 forms decodes them.
  // Sizes around the map's checkpoints, every start, inside characters too.
  std::unique_ptr<vRegex> regex(vRegex::create("z.", true));
  ASSERT_NE(regex, nullptr);
  for (uint32_t shape = 0; shape < 4; ++shape) {
    for (uint32_t length : {1u, 2u, 9u, 255u, 256u, 257u, 511u, 513u, 1030u}) {
      SCOPED_TRACE(::testing::Message() << "length " << length << ", edges " << shape);
      const vString text = MixedWidths(length, shape);
      const std::string utf8 = text.toUTF8();
      std::vector<unsigned int> utf32;
      const vString wellFormed = Utf8(utf8.c_str());
      for (uint32_t i = 0; i < wellFormed.length(); ++i) {
        uint32_t codePoint = 0;
        ASSERT_TRUE(wellFormed.char32At(&i, &codePoint));
        utf32.push_back(codePoint);
      }
      for (uint32_t start = 0; start <= utf8.size(); ++start) {
        Match expected;
        uint32_t length8 = 0;
        expected.found = regex->find(utf8, &expected.start, &length8, start);
        expected.length = static_cast<int32_t>(length8);
        ASSERT_EQ(InBytes(text, "z.", true, static_cast<int32_t>(start)), expected) << start;
      }
      for (uint32_t start = 0; start <= utf32.size(); ++start) {
        Match expected;
        uint32_t length32 = 0;
        expected.found = regex->find(utf32.data(), static_cast<uint32_t>(utf32.size()),
                                     &expected.start, &length32, start);
        expected.length = static_cast<int32_t>(length32);
        ASSERT_EQ(InCodePoints(text, "z.", true, static_cast<int32_t>(start)), expected) << start;
      }
    }
  }
}

TEST(StringMatches, SeparateTextIgnoresThisString) {
  const vString self = Utf8("aaaa");
  EXPECT_EQ(InText(self, "xxaxx", "a", true, 0), (Match{true, 2, 1}));
  EXPECT_EQ(InText(self, "xxaxx", "a", true, 3), kNoMatch);
  EXPECT_EQ(InText(self, "xxAxx", "a/i", true, 0), (Match{true, 2, 1}));
  EXPECT_EQ(InText(self, "xxaxx", "a", true, -1), kNoMatch);
  EXPECT_EQ(InText(self, "", "a*", true, 0), kNoMatch);
  Match m;
  m.found = self.matches(
      "b\xC3\xA9"
      "b",
      999, "\xC3\xA9", &m.start, &m.length, true, 0);
  EXPECT_EQ(m, (Match{true, 1, 2}));  // the text length is not used
}

// ---- matchesCompletely ------------------------------------------------------------------

struct CompleteCase {
  vString text;
  const char* pattern;
  bool caseSensitive;
  bool expected;
};

TEST(StringMatchesCompletely, WholeTextUpToItsFirstZeroMustMatch) {
  const CompleteCase cases[] = {
      {Utf8("abc"), "a.c", true, true},
      {Utf8("abc"), "b", true, false},  // part of the text only
      {Utf8("abc"), "abcd", true, false},
      {Utf8("ABC"), "abc/i", true, true},
      {Utf8("ABC"), "abc", false, true},
      {Utf8("ABC"), "abc", true, false},
      {Utf8(""), "a*", true, false},            // an empty text never matches
      {Units({'a', 0, 'b'}), "a", true, true},  // the part before U+0000 only
      {Units({'a', 0, 'b'}), "a.b", true, false},
      {Units({0, 'b'}), "b", true, false},
      {Utf8("é中😀"), "...", true, true},  // code points, not bytes
      {Utf8("é中😀"), "\\u00e9\\u4e2d\\U0001f600", true, true},
      {Units({0xD800}), "\\ufffd", true, true},  // a lone surrogate goes through UTF-8
  };
  for (const CompleteCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text.toUTF8());
    const std::vector<unsigned short> utf16 = Utf16Of(c.pattern);
    const std::vector<unsigned int> utf32 = Utf32Of(c.pattern);
    EXPECT_EQ(c.text.matchesCompletely(Utf8(c.pattern), c.caseSensitive), c.expected);
    EXPECT_EQ(c.text.matchesCompletely(utf16.data(), c.caseSensitive), c.expected);
    EXPECT_EQ(c.text.matchesCompletely(utf32.data(), c.caseSensitive), c.expected);
    EXPECT_EQ(c.text.matchesCompletely(c.pattern, c.caseSensitive), c.expected);
    EXPECT_EQ(c.text.matchesCompletely(std::string(c.pattern), c.caseSensitive), c.expected);
    const std::string utf8 = c.text.toUTF8();
    EXPECT_EQ(Utf8("zz").matchesCompletely(utf8.c_str(), 0, c.pattern, c.caseSensitive),
              c.expected);
  }
}

TEST(StringMatchesCompletely, PatternEndsAtItsFirstZero) {
  const vString text = Utf8("a");
  EXPECT_TRUE(text.matchesCompletely(std::string("a\0zz", 4), true));
  // A pattern holding U+0000 reaches ICU only up to it.
  EXPECT_TRUE(text.matchesCompletely(Units({'a', 0, 'z'}), true));
}

TEST(StringMatchesCompletely, BadPatternAnswersFalseAndLogsOnce) {
  LogCapture log;
  EXPECT_FALSE(Utf8("(").matchesCompletely("(", true));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].message,
            "Invalid pattern passed for creating regex:'(' \tError Code:U_REGEX_MISMATCHED_PAREN");
}

// ---- The per-thread cache of compiled patterns ---------------------------------------

// Restores the process-wide limits that a test changes.
class StringPatternCacheTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vRegex::setDefaultLimits(savedLimits_);
    vRegex::setCompileLimits(savedCompileLimits_);
  }

 private:
  const vRegex::Limits savedLimits_ = vRegex::defaultLimits();
  const vRegex::CompileLimits savedCompileLimits_ = vRegex::compileLimits();
};

TEST_F(StringPatternCacheTest, RepeatedPatternsAnswerAsTheFirstTime) {
  const vString text = Utf8("ab\xC3\xA9 AB\xC3\x89 12");
  // Every form and flag, asked three times over: a hit must answer as the
  // compile did, and a key must tell the case flag and the forms apart.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(InUnits(text, Utf8("\xC3\xA9"), true, 0), (Match{true, 2, 1}));
    EXPECT_EQ(InUnits(text, Utf8("\xC3\xA9"), false, 0), (Match{true, 2, 1}));
    EXPECT_EQ(InUnits(text, Utf8("\xC3\x89"), true, 0), (Match{true, 6, 1}));
    EXPECT_EQ(InUnits(text, Utf8("\xC3\x89/i"), true, 3), (Match{true, 6, 1}));
    EXPECT_EQ(InBytes(text, "[0-9]+", true, 0), (Match{true, 10, 2}));
    EXPECT_EQ(InCodePoints(text, "[0-9]+", true, 0), (Match{true, 8, 2}));
    EXPECT_EQ(InText(text, "xx12", "[0-9]+", true, 0), (Match{true, 2, 2}));
    EXPECT_TRUE(Utf8("AB").matchesCompletely("ab", false));
    EXPECT_FALSE(Utf8("AB").matchesCompletely("ab", true));
  }
  EXPECT_LE(internal::regex::PatternCacheEntriesOnThisThread(),
            internal::regex::kPatternCacheEntries);
}

TEST_F(StringPatternCacheTest, FailuresAreNeverKeptAndLogEveryCall) {
  LogCapture log;
  const uint32_t entries = internal::regex::PatternCacheEntriesOnThisThread();
  for (int call = 0; call < 3; ++call) {
    EXPECT_FALSE(Utf8("a").matchesCompletely("(", true));
    Match m;
    EXPECT_FALSE(Utf8("a").matches(Utf8("[a-"), &m.start, &m.length, true, 0));
    EXPECT_EQ(m, kUntouched);
  }
  EXPECT_EQ(log.lines().size(), 6u);
  EXPECT_EQ(internal::regex::PatternCacheEntriesOnThisThread(), entries);
}

TEST_F(StringPatternCacheTest, IsBoundedInEntriesAndUnits) {
  const vString text = Utf8("x17y");
  for (int i = 0; i < 100; ++i) {
    const std::string pattern = "17|" + std::to_string(i) + "z";
    EXPECT_EQ(InBytesOfString(text, pattern, true, 0), (Match{true, 1, 2})) << pattern;
    EXPECT_LE(internal::regex::PatternCacheEntriesOnThisThread(),
              internal::regex::kPatternCacheEntries);
  }
  // Long patterns: kept while the units allow, and one too long to keep
  // still answers.
  const std::string longer = "17|" + std::string(4000, 'q');
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(InBytesOfString(text, longer + std::to_string(i), true, 0), (Match{true, 1, 2}));
    EXPECT_LE(internal::regex::PatternCacheUnitsOnThisThread(),
              internal::regex::kPatternCacheMaxTotalUnits);
  }
  const std::string tooLong = "17|" + std::string(5000, 'q');
  const uint32_t entries = internal::regex::PatternCacheEntriesOnThisThread();
  EXPECT_EQ(InBytesOfString(text, tooLong, true, 0), (Match{true, 1, 2}));
  EXPECT_EQ(internal::regex::PatternCacheEntriesOnThisThread(), entries);
}

TEST_F(StringPatternCacheTest, KeptPatternsTakeTheLimitsOfNow) {
  const vString nested(std::string(40, 'a').append("b").c_str());
  const vString quick = Utf8("aab");
  // Compiled and kept without a budget...
  EXPECT_EQ(InUnits(quick, Utf8("(a+)+$"), true, 0), kNoMatch);
  // ...then searched with the one set afterwards.
  vRegex::setDefaultLimits({100, 0});
  EXPECT_EQ(InUnits(nested, Utf8("(a+)+$"), true, 0), kNoMatch);
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), vRegex::Status::kLimitReached);
  vRegex::setDefaultLimits({0, 0});
  EXPECT_EQ(InUnits(Utf8("aa"), Utf8("(a+)+$"), true, 0), (Match{true, 0, 2}));

  // A compile bound lowered after a pattern was kept refuses it, with the
  // log line and status of a refusal.
  EXPECT_TRUE(Utf8("ab").matchesCompletely("[a][b]", true));
  vRegex::setCompileLimits({0, 1, 0, 0});
  LogCapture log;
  EXPECT_FALSE(Utf8("ab").matchesCompletely("[a][b]", true));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), vRegex::Status::kPatternTooComplex);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace velto

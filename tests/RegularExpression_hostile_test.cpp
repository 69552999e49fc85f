// vRegex and vString's pattern members on input an application must survive:
// starts inside characters, ill-formed UTF-8, null pointers, patterns that
// backtrack without end, and a status that tells a miss from giving up.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/RegularExpression.h"
#include "common/String.h"
#include "tests/LogCapture.h"
#include "tests/RegexTestUtil.h"

namespace velto {
namespace {

using testing::Create;
using testing::FindIn;
using testing::Found;
using testing::kNoMatch;
using Status = vRegex::Status;

constexpr uint32_t kSmallBudget = 100;  // ICU match steps: hundredths of a second

// ---- Starts inside a character -----------------------------------------------

// Found by the regex fuzzer: ".*:" from the low half of a pair made ICU read
// before the subject and answer a wrapped length; from a byte inside a
// four-byte character it crashed.
TEST(RegexStartInsideACharacter, LowHalfOfAPairMovesPastThePair) {
  std::unique_ptr<vRegex> colon = Create(".*:");
  std::unique_ptr<vRegex> any = Create(".");
  const vString pair(u"a\U0001F600b");
  const std::vector<unsigned short> array = {'a', 0xD83D, 0xDE00, 'b', 0};
  EXPECT_EQ(FindIn(*colon, pair, 2), kNoMatch);
  EXPECT_EQ(FindIn(*colon, array.data(), 2), kNoMatch);
  EXPECT_EQ(FindIn(*any, pair, 2), (Found{true, 3, 1}));
  EXPECT_EQ(FindIn(*any, array.data(), 2), (Found{true, 3, 1}));
  EXPECT_TRUE(Create("b")->matches(pair, 2));
  EXPECT_FALSE(Create("\\x{DE00}b")->matches(pair, 2));  // the half is never searched alone
  // A pair at the very end: past it is the end, where nothing is searched.
  EXPECT_EQ(FindIn(*any, vString(u"a\U0001F600"), 2), kNoMatch);
  // Starts on a boundary keep their answers.
  EXPECT_EQ(FindIn(*any, pair, 1), (Found{true, 1, 2}));
  EXPECT_EQ(FindIn(*any, pair, 3), (Found{true, 3, 1}));
}

TEST(RegexStartInsideACharacter, LoneSurrogatesAreCharactersOfTheirOwn) {
  std::unique_ptr<vRegex> any = Create(".");
  // A low half after a non-surrogate, and a high half before a non-surrogate.
  const std::vector<unsigned short> units = {'a', 0xDE00, 0xD83D, 'b'};
  const vString text(units.data(), 4);
  EXPECT_EQ(FindIn(*any, text, 1), (Found{true, 1, 1}));
  EXPECT_EQ(FindIn(*any, text, 2), (Found{true, 2, 1}));
}

TEST(RegexStartInsideACharacter, ContinuationByteMovesToTheNextCharacter) {
  std::unique_ptr<vRegex> colon = Create(".*:");
  std::unique_ptr<vRegex> any = Create(".");
  const std::string emoji(
      "a\xF0\x9F\x98\x80"
      "b");
  for (uint32_t inside : {2u, 3u, 4u}) {
    EXPECT_EQ(FindIn(*colon, emoji, inside), kNoMatch) << inside;
    EXPECT_EQ(FindIn(*colon, emoji.c_str(), inside), kNoMatch) << inside;
    EXPECT_EQ(FindIn(*any, emoji, inside), (Found{true, 5, 1})) << inside;
    EXPECT_TRUE(Create("b")->matches(emoji, inside)) << inside;
  }
  // vString's members count bytes of this string's UTF-8 form the same way.
  const vString text(u"a\U0001F600b");
  for (int32_t inside : {2, 3, 4}) {
    int32_t start = 7;
    int32_t length = 7;
    EXPECT_TRUE(text.matches(".", &start, &length, true, inside)) << inside;
    EXPECT_EQ(start, 5);
    EXPECT_EQ(length, 1);
  }
}

// ---- Positions of ill-formed UTF-8 -------------------------------------------

struct Utf8Case {
  std::string bytes;
  const char* pattern;
  uint32_t startIndex;
  Found expected;  // in the caller's bytes
};

TEST(RegexIllFormedUtf8, PositionsCountTheCallersBytes) {
  // clang-format off
  const Utf8Case cases[] = {
      {"\xFF\xFF\xFFx", "x", 0, {true, 3, 1}},
      {"\xFF\xFFx", ".", 2, {true, 2, 1}},
      {"\xFF\xFFx", ".", 1, {true, 1, 1}},
      {"\xE4\xB8x", "x", 0, {true, 2, 1}},         // a three-byte character cut short
      {"\xE4\xB8x", ".", 0, {true, 0, 2}},         // ... is one U+FFFD of two bytes
      {"\xE4\xB8x", ".", 1, {true, 2, 1}},         // ... and no start lies inside it
      {"\xF0\x9F\x98" "A", ".", 0, {true, 0, 3}},  // a four-byte one cut short
      {"\xED\xA0\x80" "a", ".", 1, {true, 1, 1}},  // an encoded surrogate: three U+FFFD
      {"\xED\xA0\x80" "a", "a", 0, {true, 3, 1}},
      {"\xC0\xAF" "a", "a", 0, {true, 2, 1}},      // an overlong form: two U+FFFD
      {"\xF4\x90\x80\x80" "z", "z", 0, {true, 4, 1}},  // beyond U+10FFFF: four
      {"\x80\x80\x80\x80", ".+", 0, {true, 0, 4}},
      {"\xE4\xB8\xAD\xE4\xB8", "\\x{FFFD}", 0, {true, 3, 2}},
      {"\xE4\xB8\xAD\xE4\xB8", "\\x{4E2D}", 1, kNoMatch},
  };
  // clang-format on
  for (const Utf8Case& c : cases) {
    std::unique_ptr<vRegex> regex = Create(c.pattern);
    EXPECT_EQ(FindIn(*regex, c.bytes, c.startIndex), c.expected)
        << c.pattern << " from " << c.startIndex;
    EXPECT_EQ(FindIn(*regex, c.bytes.c_str(), c.startIndex), c.expected) << c.pattern;
  }
}

TEST(RegexIllFormedUtf8, EveryMatchLiesInsideTheCallersBytesAfterTheStart) {
  const std::string subjects[] = {
      "\xFF\xFE\xC0\x80\xE0\x80\x80\xF8\x88\x80\x80\x80x",
      "\xC3\xA9\xE4\xB8\xF0\x9F\x98\x80\xF0\x9F\xED\xBF\xBF\xC3",
      "ab\x80\xBF\xE1\x80\xF1\x80\x80",
  };
  for (const char* pattern : {".", "\\X", ".+", "\\x{FFFD}+", "x*", "(?<=.)."}) {
    std::unique_ptr<vRegex> regex = Create(pattern);
    for (const std::string& bytes : subjects) {
      for (uint32_t from = 0; from < bytes.size(); ++from) {
        const Found f = FindIn(*regex, bytes, from);
        if (!f.found) continue;
        EXPECT_GE(f.start, static_cast<int32_t>(from)) << pattern;
        EXPECT_LE(static_cast<uint64_t>(f.start) + f.length, bytes.size()) << pattern;
      }
    }
  }
}

// ---- Bounded work ---------------------------------------------------------------

TEST(RegexLimits, StepBudgetStopsRunawaySearches) {
  const std::string nested = std::string(40, 'a') + "b";
  struct Runaway {
    const char* pattern;
    std::string subject;
  } runaways[] = {{"(a+)+$", nested}, {"a*^*?x", "a"}, {".()+?\\x0E", "ab"}};
  for (const Runaway& r : runaways) {
    std::unique_ptr<vRegex> regex = Create(r.pattern);
    regex->setLimits({kSmallBudget, 0});
    EXPECT_EQ(FindIn(*regex, r.subject, 0), kNoMatch) << r.pattern;
    EXPECT_EQ(regex->lastStatus(), Status::kLimitReached) << r.pattern;
    EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kLimitReached);
    EXPECT_FALSE(regex->matches(vString(r.subject.c_str()), 0));
    EXPECT_EQ(regex->lastStatus(), Status::kLimitReached) << r.pattern;
  }
  // The budget stays with the object when it compiles a new pattern, and an
  // ordinary answer afterwards reports itself.
  std::unique_ptr<vRegex> regex = Create("a");
  regex->setLimits({kSmallBudget, 0});
  ASSERT_TRUE(regex->compile(vString("(a+)+$"), true));
  EXPECT_EQ(FindIn(*regex, nested, 0), kNoMatch);
  EXPECT_EQ(regex->lastStatus(), Status::kLimitReached);
  EXPECT_EQ(FindIn(*regex, std::string("aa"), 0), (Found{true, 0, 2}));
  EXPECT_EQ(regex->lastStatus(), Status::kMatched);
  EXPECT_EQ(FindIn(*regex, std::string("bb"), 0), kNoMatch);
  EXPECT_EQ(regex->lastStatus(), Status::kNoMatch);
}

// Restores the process-wide limits, whatever a test leaves behind.
class RegexDefaultLimitsTest : public ::testing::Test {
 protected:
  void TearDown() override { vRegex::setDefaultLimits(saved_); }

 private:
  const vRegex::Limits saved_ = vRegex::defaultLimits();
};

TEST_F(RegexDefaultLimitsTest, ReachObjectsCreatedAfterwardsAndOneShotMembers) {
  const vString nested(std::string(40, 'a').append("b").c_str());
  std::unique_ptr<vRegex> before = Create("(a+)+$");
  vRegex::setDefaultLimits({kSmallBudget, 0});
  EXPECT_EQ(before->limits().matchSteps, 0u);  // made before: unchanged
  std::unique_ptr<vRegex> after = Create("(a+)+$");
  EXPECT_EQ(after->limits().matchSteps, kSmallBudget);
  EXPECT_FALSE(after->find(nested, nullptr, nullptr, 0));
  EXPECT_EQ(after->lastStatus(), Status::kLimitReached);

  int32_t start = 7;
  int32_t length = 7;
  EXPECT_FALSE(nested.matches(vString("(a+)+$"), &start, &length, true, 0));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kLimitReached);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(length, 0);
  EXPECT_FALSE(nested.matches("(a+)+$", &start, &length, true, 0));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kLimitReached);
  EXPECT_FALSE(vString("a").matchesCompletely("a*^*?x", true));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kLimitReached);

  // Ordinary answers and a bad pattern say so too.
  EXPECT_TRUE(nested.matches(vString("a+b"), &start, &length, true, 0));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kMatched);
  EXPECT_FALSE(nested.matches(vString("c"), &start, &length, true, 0));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kNoMatch);
  testing::LogCapture log;
  EXPECT_FALSE(nested.matches(vString("("), &start, &length, true, 0));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kInvalidPattern);
  EXPECT_FALSE(nested.matchesCompletely("(", true));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kInvalidPattern);
}

TEST(RegexLimits, StackExhaustionIsNotAnOrdinaryMiss) {
  std::unique_ptr<vRegex> regex = Create("(a|b)*c");
  const std::string longRun = std::string(200000, 'a') + "c";
  // ICU's default stack (8,000,000 bytes) is too small for this search.
  EXPECT_EQ(FindIn(*regex, longRun, 0), kNoMatch);
  EXPECT_EQ(regex->lastStatus(), Status::kStackExhausted);
  regex->setLimits({0, 64u << 20});
  EXPECT_EQ(FindIn(*regex, longRun, 0), (Found{true, 0, 200001}));
  EXPECT_EQ(regex->lastStatus(), Status::kMatched);
  regex->setLimits({0, 1024});
  EXPECT_EQ(FindIn(*regex, std::string(1000, 'a') + "c", 0), kNoMatch);
  EXPECT_EQ(regex->lastStatus(), Status::kStackExhausted);
}

// ---- Bounded compiling ---------------------------------------------------------------

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Restores the process-wide compile limits, whatever a test leaves behind.
class RegexCompileLimitsTest : public ::testing::Test {
 protected:
  void TearDown() override { vRegex::setCompileLimits(saved_); }

  // Whether `pattern` compiles, and when it does not, that the budget
  // refused it rather than ICU.
  static bool Compiles(const std::string& pattern, bool caseSensitive = true) {
    vRegex regex(nullptr);
    const bool compiled = regex.compile(pattern, caseSensitive);
    if (!compiled) {
      EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kPatternTooComplex)
          << pattern.substr(0, 60);
    }
    return compiled;
  }

 private:
  const vRegex::CompileLimits saved_ = vRegex::compileLimits();
};

// Found by a hostile-input round: case-closing large sets takes ICU seconds
// per pattern (2.4 s to 27.6 s here) and long set expressions half a GB.
// Refused before ICU sees them, each takes a scan of the pattern.
TEST_F(RegexCompileLimitsTest, CostlyPatternsAreRefusedBeforeIcu) {
  const std::string reproducers[] = {
      Repeated("[\\p{Any}]", 200) + "/i", Repeated("[\\p{Any}]", 2000) + "/i",
      Repeated("\\p{Any}", 2000) + "/i",  Repeated("[\\p{L}&&[^\\p{Lu}]]", 50000),
      Repeated("(?:ab){2,9}", 10000),
  };
  for (const std::string& pattern : reproducers) {
    EXPECT_FALSE(Compiles(pattern)) << pattern.substr(0, 40);
    testing::LogCapture log;
    EXPECT_EQ(vRegex::create(pattern, true), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].message.find("\tError Code:U_REGEX_PATTERN_TOO_BIG"),
              std::string::npos);
  }
  // Shrunk to just past the default bounds.
  EXPECT_FALSE(Compiles(Repeated("[\\p{Any}]", 33) + "/i"));  // 66 sets closed over case
  EXPECT_FALSE(Compiles(Repeated("\\p{L}", 65), false));
  EXPECT_FALSE(Compiles("(?i)" + Repeated("[\\p{Any}]", 33)));  // caseless inside the pattern
  EXPECT_FALSE(Compiles(Repeated("[a]", 1025)));
  EXPECT_FALSE(Compiles(Repeated("a{2}", 1025)));
  EXPECT_FALSE(Compiles(std::string(65537, 'a')));
}

TEST_F(RegexCompileLimitsTest, OrdinaryPatternsCompile) {
  const std::string ordinary[] = {
      std::string(65536, 'a'),  // a long literal, at the bound
      Repeated("word|", 5000) + "end",
      "[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,}/i",
      "(([0-9a-f]{1,4}:){7}[0-9a-f]{1,4}|([0-9a-f]{1,4}:){1,7}:|([0-9a-f]{1,4}:){1,6}:"
      "[0-9a-f]{1,4}|([0-9a-f]{1,4}:){1,5}(:[0-9a-f]{1,4}){1,2}|::([0-9a-f]{1,4}:){0,5}"
      "[0-9a-f]{1,4})/i",
      Repeated("[a-z]", 64) + "/i",  // 64 sets closed over case: the bound
      "\\d{3}-\\d{4}",
      "\\Q" + Repeated("[\\p{Any}]{9}", 2000) + "\\E/i",  // quoted: literals
      Repeated("\\[\\{1", 2000),                          // escaped: literals
  };
  for (const std::string& pattern : ordinary) {
    EXPECT_TRUE(Compiles(pattern)) << pattern.substr(0, 60);
  }
}

TEST_F(RegexCompileLimitsTest, EachBoundCountsItsOwnConstructs) {
  vRegex::setCompileLimits({10, 0, 0, 0});
  EXPECT_TRUE(Compiles("abcdefghij"));
  EXPECT_FALSE(Compiles("abcdefghijk"));
  EXPECT_TRUE(Compiles("abcdefghij/i"));  // the suffix is not part of the pattern
  vRegex::setCompileLimits({0, 3, 2, 2});
  const vRegex::CompileLimits read = vRegex::compileLimits();
  EXPECT_EQ(read.sets, 3u);
  EXPECT_EQ(read.caseClosedSets, 2u);
  struct Case {
    const char* pattern;
    bool caseSensitive;
    bool compiles;
  };
  const Case cases[] = {
      {"[a][b]\\p{L}", true, true},  {"[a][b]\\p{L}\\P{L}", true, false},
      {"[a][b]", false, true},       {"[a][b][c]", false, false},
      {"[a][b][c]/i", true, false},  {"(?i)[a][b][c]", true, false},
      {"(?x)[a][b][c]", true, true}, {"(?<n>a)[b][c]", true, true},
      {"a{2}b{3}", true, true},      {"a{2}b{3}c{4}", true, false},
      {"\\[\\[\\[\\[", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compiles(c.pattern, c.caseSensitive), c.compiles) << c.pattern;
  }
  // 0 lifts a bound.
  vRegex::setCompileLimits({0, 0, 0, 0});
  EXPECT_TRUE(Compiles(std::string(70000, 'a')));
  EXPECT_TRUE(Compiles(Repeated("[a]", 2000), false));
}

TEST_F(RegexCompileLimitsTest, RefusedPatternsAnswerAsPatternsThatDoNotCompile) {
  const std::string costly = Repeated("[\\p{Any}]", 200) + "/i";
  std::unique_ptr<vRegex> b = Create("b");
  testing::LogCapture log;
  EXPECT_FALSE(b->compile(costly, true));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(b->find(vString("ab"), nullptr, nullptr, 0));  // still b

  const vString text("abc");
  int32_t start = 7;
  int32_t length = 7;
  EXPECT_FALSE(text.matches(vString(costly.c_str()), &start, &length, true, 0));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kPatternTooComplex);
  EXPECT_EQ(start, 7);  // left alone, as for a pattern that does not compile
  EXPECT_EQ(length, 7);
  EXPECT_FALSE(text.matches(costly.c_str(), &start, &length, true, 0));
  EXPECT_EQ(start, -1);
  EXPECT_FALSE(text.matchesCompletely(costly, true));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kPatternTooComplex);
  EXPECT_EQ(log.lines().size(), 3u);  // one line per call, as create writes it
  // A pattern ICU rejects still says so.
  EXPECT_FALSE(text.matchesCompletely("(", true));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kInvalidPattern);
}

// ---- Null pointers ---------------------------------------------------------------

TEST(RegexNullPointers, ResultsAreNotWrittenAndSubjectsAreEmpty) {
  std::unique_ptr<vRegex> b = Create("b");
  const vString abcb("abcb");
  int32_t start = 7;
  uint32_t length = 7;
  EXPECT_TRUE(b->find(abcb, nullptr, &length, 0));
  EXPECT_EQ(length, 1u);
  EXPECT_TRUE(b->find(std::string("abcb"), &start, nullptr, 2));
  EXPECT_EQ(start, 3);
  EXPECT_FALSE(b->find(vString("xx"), nullptr, nullptr, 0));
  const std::vector<unsigned int> utf32 = {'a', 'b'};
  EXPECT_TRUE(b->find(utf32.data(), 2, nullptr, nullptr, 0));

  EXPECT_FALSE(b->find(static_cast<const char*>(nullptr), &start, &length, 0));
  EXPECT_EQ(start, -1);
  EXPECT_FALSE(b->find(static_cast<const unsigned short*>(nullptr), nullptr, nullptr, 0));
  EXPECT_FALSE(b->find(static_cast<const unsigned int*>(nullptr), 5, nullptr, nullptr, 0));
  EXPECT_FALSE(b->matches(static_cast<const char*>(nullptr), 0));
  EXPECT_FALSE(b->matches(static_cast<const unsigned short*>(nullptr), 0));
  EXPECT_FALSE(b->matches(static_cast<const unsigned int*>(nullptr), 5, 0));

  // A null pattern is the empty pattern, which ICU rejects.
  testing::LogCapture log;
  EXPECT_FALSE(b->compile(static_cast<const char*>(nullptr), true));
  EXPECT_FALSE(b->compile(static_cast<const unsigned short*>(nullptr), true));
  EXPECT_FALSE(b->compile(static_cast<const unsigned int*>(nullptr), true));
  EXPECT_EQ(vRegex::create(static_cast<const char*>(nullptr), true), nullptr);
  EXPECT_TRUE(b->find(abcb, nullptr, nullptr, 0));  // still b

  int32_t signedLength = 7;
  EXPECT_TRUE(abcb.matches(vString("b"), nullptr, &signedLength, true, 0));
  EXPECT_EQ(signedLength, 1);
  EXPECT_TRUE(abcb.matches("c", &start, nullptr, true, 0));
  EXPECT_EQ(start, 2);
  const std::vector<unsigned int> c32 = {'c', 0};
  EXPECT_TRUE(abcb.matches(c32.data(), nullptr, nullptr, true, 0));
  EXPECT_FALSE(
      abcb.matches(static_cast<const char*>(nullptr), 0, "b", &start, &signedLength, true, 0));
  EXPECT_EQ(start, -1);
  EXPECT_FALSE(abcb.matchesCompletely(static_cast<const char*>(nullptr), 0, "a*", true));
  EXPECT_FALSE(
      abcb.matches(static_cast<const unsigned short*>(nullptr), nullptr, nullptr, true, 0));
}

}  // namespace
}  // namespace velto

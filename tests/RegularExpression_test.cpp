// vRegex: compilation and the "/i" suffix, searches in every subject form with
// positions in its own units, the log line of create and the check reports.
#include <gtest/gtest.h>
#include <unicode/uregex.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/RegularExpression.h"
#include "common/String.h"
#include "common/internal/regex/Check.h"
#include "platform/CheckLog.h"
#include "tests/LogCapture.h"
#include "tests/RegexTestUtil.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Create;
using testing::FindIn;
using testing::FindInUtf32;
using testing::Found;
using testing::kNoMatch;
using testing::LogCapture;
using testing::Utf8;

// Drives compile, create, find and matches with small tables and single cases, giving the same
// text as UTF-8, UTF-16 and UTF-32 where the form matters. Searches mostly go through FindIn or
// FindInUtf32, which preload the results with 77 and 88, so a comparison with kNoMatch also proves
// that a miss writes -1 and 0. Position tests keep one expected value per unit of counting and
// pick the one that fits the subject's form. The last group runs in a fixture that captures check
// reports, because the check state and the minimum log level are process-wide and have to be put
// back after a test.
constexpr uint32_t npos = vString::npos;

// ---- Compilation and the suffix rule ----------------------------------------

struct SuffixCase {
  const char* pattern;
  // A "/i" suffix gives caseless matching even when this is true; without the suffix this flag
  // alone decides.
  bool caseSensitive;
  const char* subject;
  bool matches;  // the whole subject
};

// A suffix is exactly the last two characters "/i". "ab/ii" ends in "ii", so it stays a literal,
// case-sensitive pattern and "AB/II" fails. "/i" alone is kept whole, since dropping it would
// leave an empty pattern, which ICU rejects.
TEST(RegexCompile, SuffixSelectsCaselessMatchingAndIsDropped) {
  const SuffixCase cases[] = {
      {"abc/i", true, "ABC", true},
      {"abc/i", true, "abc/i", false},  // the suffix is not part of the pattern
      {"a/i", true, "A", true},         // the shortest pattern with a suffix
      {"/i", true, "/i", true},         // only the suffix: compiled unchanged
      {"/i", true, "/I", false},
      {"ab/I", true, "ab/I", true},  // capital I is no suffix
      {"ab/I", true, "AB/I", false},
      {"ab/I", false, "AB/i", true},  // ... and the flag still applies
      {"x/i/i", true, "X/I", true},   // one suffix removed, the rest caseless
      {"x/i/i", true, "x", false},
      {"ab/ii", true, "AB/II", false},
      {"abc", false, "ABC", true},  // no suffix, the flag asks for caseless
      {"abc", true, "ABC", false},
      {"abc/i", false, "AbC", true},
  };
  for (const SuffixCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.subject);
    std::unique_ptr<vRegex> regex = Create(c.pattern, c.caseSensitive);
    ASSERT_NE(regex, nullptr);
    // matches has to cover the whole subject, which is what makes a dropped suffix visible: find
    // would locate "abc" inside "abc/i" and the row could not tell the two apart.
    EXPECT_EQ(regex->matches(Utf8(c.subject), 0), c.matches);
    // The same row goes through compile on an object that starts without an expression, so both
    // entry points must apply the suffix rule alike.
    vRegex compiled(nullptr);
    ASSERT_TRUE(compiled.compile(c.pattern, c.caseSensitive));
    EXPECT_EQ(compiled.matches(Utf8(c.subject), 0), c.matches);
  }
}

TEST(RegexCompile, EveryPatternFormCompilesTheSameExpression) {
  const vString pattern = Utf8("é+/i");
  const std::vector<unsigned short> utf16 = testing::Array({0xE9, '+', '/', 'i'});
  // The pointer overloads receive no length, so the pattern needs its closing zero.
  const std::vector<unsigned int> utf32 = {0xE9, '+', '/', 'i', 0};
  const std::string utf8 = "\xC3\xA9+/i";
  const vString subject = Utf8("xÉéÉ");

  std::vector<std::unique_ptr<vRegex>> created;
  created.emplace_back(vRegex::create(pattern, true));
  created.emplace_back(vRegex::create(utf16.data(), true));
  created.emplace_back(vRegex::create(utf32.data(), true));
  created.emplace_back(vRegex::create(utf8.c_str(), true));
  created.emplace_back(vRegex::create(utf8, true));
  for (const auto& regex : created) {
    ASSERT_NE(regex, nullptr);
    // Caseless é+ takes the units 1 to 3 of xÉéÉ, hence start 1 and length 3. A form that lost its
    // suffix would find just the é at unit 2.
    EXPECT_EQ(FindIn(*regex, subject, 0), (Found{true, 1, 3}));
  }

  vRegex compiled(nullptr);
  // One object is compiled five times in a row, left to right, each success replacing the
  // expression before it. The search further down therefore runs the last one, while the array
  // keeps the five answers.
  const bool results[] = {compiled.compile(pattern, true), compiled.compile(utf16.data(), true),
                          compiled.compile(utf32.data(), true),
                          compiled.compile(utf8.c_str(), true), compiled.compile(utf8, true)};
  for (bool result : results) EXPECT_TRUE(result);
  EXPECT_EQ(FindIn(compiled, subject, 0), (Found{true, 1, 3}));
  EXPECT_EQ(pattern, Utf8("é+/i"));  // the caller's pattern keeps its suffix
}

TEST(RegexCompile, ByteStringPatternEndsAtItsFirstZeroByte) {
  // The explicit length 3 keeps the zero and the "c" in the std::string; without it the string
  // would end at "b" and the test would prove nothing.
  std::unique_ptr<vRegex> regex(vRegex::create(std::string("b\0c", 3), true));
  ASSERT_NE(regex, nullptr);
  EXPECT_TRUE(regex->matches(Utf8("b"), 0));
  vRegex compiled(nullptr);
  // The cut at the zero comes before the suffix test: the six bytes shrink to "b/i", then to a
  // caseless "b", which matches "B". In the other order the text would end in "zz" and show no
  // suffix.
  ASSERT_TRUE(compiled.compile(std::string("b/i\0zz", 6), true));
  EXPECT_TRUE(compiled.matches(Utf8("B"), 0));
}

// compile reports failure by its return value alone, unlike create, which writes a log line. A
// caller can thus try a new pattern and go on with the old one if it is refused.
TEST(RegexCompile, FailedCompileKeepsThePreviousExpressionAndLogsNothing) {
  LogCapture log;
  std::unique_ptr<vRegex> regex = Create("b");
  ASSERT_NE(regex, nullptr);
  EXPECT_FALSE(regex->compile("(", true));
  EXPECT_FALSE(regex->compile(Utf8("[a-"), true));
  EXPECT_FALSE(regex->compile("", true));  // ICU rejects an empty pattern
  // Three failed compiles lie behind this search, and "b" is still found at 1. After "c" compiles,
  // the answer moves to 2.
  EXPECT_EQ(FindIn(*regex, Utf8("abc"), 0), (Found{true, 1, 1}));
  EXPECT_TRUE(regex->compile("c", true));
  EXPECT_EQ(FindIn(*regex, Utf8("abc"), 0), (Found{true, 2, 1}));
  EXPECT_TRUE(log.lines().empty());
}

// A null handle is a valid state: the find overloads answer a miss with -1 and 0 written, the
// matches overloads answer false, and a later compile makes the same object usable.
TEST(RegexCompile, ObjectWithoutExpressionFindsNothingUntilCompiled) {
  vRegex regex(nullptr);
  const std::vector<unsigned short> utf16 = testing::Array({'a', 'b'});
  const std::vector<unsigned int> utf32 = {'a', 'b', 0};
  EXPECT_EQ(FindIn(regex, Utf8("ab"), 0), kNoMatch);
  EXPECT_EQ(FindIn(regex, utf16.data(), 0), kNoMatch);
  EXPECT_EQ(FindIn(regex, std::string("ab"), 0), kNoMatch);
  EXPECT_EQ(FindIn(regex, "ab", 0), kNoMatch);
  EXPECT_EQ(FindInUtf32(regex, utf32, 2, 0), kNoMatch);
  EXPECT_FALSE(regex.matches(Utf8("ab"), 0));
  EXPECT_FALSE(regex.matches(utf16.data(), 0));
  EXPECT_FALSE(regex.matches(std::string("ab"), 0));
  EXPECT_FALSE(regex.matches("ab", 0));
  EXPECT_FALSE(regex.matches(utf32.data(), 2, 0));

  ASSERT_TRUE(regex.compile("b", true));
  EXPECT_EQ(FindIn(regex, Utf8("ab"), 0), (Found{true, 1, 1}));
}

TEST(RegexCompile, AdoptsAnExpressionCompiledWithIcu) {
  UErrorCode status = U_ZERO_ERROR;
  // The length -1 tells ICU that the pattern is zero-terminated.
  URegularExpression* handle = uregex_open(u"b+", -1, 0, nullptr, &status);
  ASSERT_TRUE(U_SUCCESS(status));
  // Ownership passes to the object here. Closing the handle in the test as well would free it
  // twice.
  const vRegex regex(handle);  // closed by the destructor
  EXPECT_EQ(FindIn(regex, Utf8("abbc"), 0), (Found{true, 1, 2}));
}

TEST(RegexCreate, InvalidPatternLogsOneLineAndGivesNull) {
  struct Case {
    const char* pattern;
    const char* message;
  };
  const Case cases[] = {
      {"(", "Invalid pattern passed for creating regex:'(' \tError Code:U_REGEX_MISMATCHED_PAREN"},
      // The line shows the pattern as compiled, without the suffix.
      {"(/i",
       "Invalid pattern passed for creating regex:'(' \tError Code:U_REGEX_MISMATCHED_PAREN"},
      {"\xC3\xA9[",
       "Invalid pattern passed for creating regex:'\xC3\xA9[' \tError "
       "Code:U_REGEX_MISSING_CLOSE_BRACKET"},
      {"", "Invalid pattern passed for creating regex:'' \tError Code:U_ILLEGAL_ARGUMENT_ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    LogCapture log;
    EXPECT_EQ(vRegex::create(c.pattern, true), nullptr);
    // Has to be an ASSERT: the checks below index the first line, which does not exist if nothing
    // was logged.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].priority, 6);
    EXPECT_EQ(log.lines()[0].tag, "common/RegularExpression (57) ");
    EXPECT_EQ(log.lines()[0].message, c.message);
  }
}

// 0xD800 is a surrogate and no valid UTF-32 value, so the conversion logs a line and yields an
// empty string. create then fails on that empty pattern and logs the second line, which is why the
// quotes in it hold nothing, not even the valid "a".
TEST(RegexCreate, InvalidUtf32PatternBecomesAnEmptyPattern) {
  LogCapture log;
  const unsigned int pattern[] = {'a', 0xD800, 0};
  EXPECT_EQ(vRegex::create(pattern, true), nullptr);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].tag, "common/String (80) ");
  EXPECT_EQ(log.lines()[1].message,
            "Invalid pattern passed for creating regex:'' \tError Code:U_ILLEGAL_ARGUMENT_ERROR");
}

// ---- find and matches on UTF-16 ------------------------------------------------

TEST(RegexFind, ReportsTheFirstMatchAtOrAfterTheStart) {
  // "b" needs a character while "a*" can match nothing at all. The second separates a match of
  // length 0, as on "bbb", from the refusal of an empty subject.
  std::unique_ptr<vRegex> b = Create("b");
  std::unique_ptr<vRegex> star = Create("a*");
  struct Case {
    // A reference to the object owned by the pointers above, so those must outlive the table.
    const vRegex& regex;
    const char* subject;
    uint32_t start;
    Found expected;
  };
  const Case cases[] = {
      {*b, "abcb", 0, {true, 1, 1}},   {*b, "abcb", 1, {true, 1, 1}},
      {*b, "abcb", 2, {true, 3, 1}},  // counted from the subject's beginning
      {*b, "abcb", 3, {true, 3, 1}},   {*b, "abcb", 4, kNoMatch},
      {*b, "abcb", 5, kNoMatch},       {*b, "abcb", npos, kNoMatch},
      {*b, "", 0, kNoMatch},           {*star, "", 0, kNoMatch},  // an empty subject never matches
      {*star, "bbb", 0, {true, 0, 0}}, {*star, "baa", 1, {true, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.subject) + " from " + std::to_string(c.start));
    const vString subject = Utf8(c.subject);
    // The pointer overload finds the end by a zero, so the units are copied and terminated; the
    // vString overload takes its length from the string.
    std::vector<unsigned short> array(subject.data(), subject.data() + subject.length());
    array.push_back(0);
    EXPECT_EQ(FindIn(c.regex, subject, c.start), c.expected);
    EXPECT_EQ(FindIn(c.regex, array.data(), c.start), c.expected);
  }
}

TEST(RegexFind, SearchesAllUnitsOfAStringButAnArrayUpToItsZero) {
  std::unique_ptr<vRegex> b = Create("b");
  const std::vector<unsigned short> units = {'a', 0, 'b', 0};
  // The count 3 keeps the zero as an ordinary unit and "b" is found at 2. The same units passed as
  // a bare pointer end at index 1, before the "b".
  EXPECT_EQ(FindIn(*b, vString(units.data(), 3), 0), (Found{true, 2, 1}));
  EXPECT_EQ(FindIn(*b, units.data(), 0), kNoMatch);
}

// The compiled expression is kept between calls, so an earlier position or subject could leak into
// the next one. After a match at 3, a search from 0 must go back to 1.
TEST(RegexFind, EachCallStartsAFreshSearch) {
  std::unique_ptr<vRegex> b = Create("b");
  EXPECT_EQ(FindIn(*b, Utf8("abcb"), 2), (Found{true, 3, 1}));
  EXPECT_EQ(FindIn(*b, Utf8("abcb"), 0), (Found{true, 1, 1}));
  EXPECT_EQ(FindIn(*b, Utf8("xxb"), 0), (Found{true, 2, 1}));
  // A call that stops at its own checks leaves nothing behind either.
  EXPECT_EQ(FindIn(*b, Utf8("ab"), 9), kNoMatch);
  EXPECT_EQ(FindIn(*b, Utf8("ab"), 0), (Found{true, 1, 1}));
}

// The match has to reach from the start index to the end: "abbb" from 1 leaves "bbb" and passes,
// "bba" fails on its last letter. From 4, the end, the answer is false, as it is for "a*" on an
// empty subject.
TEST(RegexMatches, WholeStretchFromTheStartToTheEnd) {
  std::unique_ptr<vRegex> bs = Create("b+");
  std::unique_ptr<vRegex> star = Create("a*");
  struct Case {
    const vRegex& regex;
    const char* subject;
    uint32_t start;
    bool expected;
  };
  const Case cases[] = {
      {*bs, "abbb", 1, true},  {*bs, "abbb", 0, false},    {*bs, "abbb", 3, true},
      {*bs, "abbb", 4, false}, {*bs, "abbb", npos, false}, {*bs, "bba", 0, false},
      {*star, "", 0, false},   {*star, "aaa", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.subject) + " from " + std::to_string(c.start));
    const vString subject = Utf8(c.subject);
    std::vector<unsigned short> array(subject.data(), subject.data() + subject.length());
    array.push_back(0);
    // Copying units one by one into UTF-32 is correct here because the subjects are ASCII; a
    // surrogate pair would need joining. No zero is added, since this overload takes a length.
    std::vector<unsigned int> utf32(subject.data(), subject.data() + subject.length());
    EXPECT_EQ(c.regex.matches(subject, c.start), c.expected);
    EXPECT_EQ(c.regex.matches(array.data(), c.start), c.expected);
    EXPECT_EQ(c.regex.matches(std::string(c.subject), c.start), c.expected);
    EXPECT_EQ(c.regex.matches(c.subject, c.start), c.expected);
    EXPECT_EQ(c.regex.matches(utf32.data(), static_cast<uint32_t>(utf32.size()), c.start),
              c.expected);
  }
}

// ---- Positions in bytes, code units and code points ----------------------------

// A é 中 😀 x é 中 😀: characters of 1, 2, 3 and 4 bytes, and a pair.
//   bytes:       A0 é1 中3 😀6  x10 é11 中13 😀16 end 20
//   code units:  A0 é1 中2 😀3  x5  é6  中7  😀8  end 10
//   code points: A0 é1 中2 😀3  x4  é5  中6  😀7  end 8
const char kMixed[] = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80x\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
// One value per character of kMixed, in the same order; the two must change together. It has no
// closing zero, so callers rely on the length 8 to end it.
const std::vector<unsigned int> kMixedUtf32 = {'A', 0xE9, 0x4E2D, 0x1F600,
                                               'x', 0xE9, 0x4E2D, 0x1F600};

// One position in the three units.
struct At {
  // Picked by a pointer to member in Expected, so one table serves the five subject forms.
  uint32_t bytes, units, codePoints;
};

struct UnitsCase {
  const char* pattern;
  At start;
  bool found;
  // Ignored when found is false; those rows carry zeros here, and the expected result is kNoMatch.
  At matchStart;
  At matchLength;
};

// For 中.x from 0, the match covers 中, 😀 and x: 3 + 4 + 1 = 8 bytes, 1 + 2 + 1 = 4 code units and 3
// code points, starting at byte 3 and at 2 in the other counts. Starts must lie on character
// boundaries here; starts inside a character have a test of their own.
const UnitsCase kUnitsCases[] = {
    {"x", {0, 0, 0}, true, {10, 5, 4}, {1, 1, 1}},
    {"\xC3\xA9", {0, 0, 0}, true, {1, 1, 1}, {2, 1, 1}},
    {"\xC3\xA9", {3, 2, 2}, true, {11, 6, 5}, {2, 1, 1}},
    {"\xF0\x9F\x98\x80", {0, 0, 0}, true, {6, 3, 3}, {4, 2, 1}},
    {".", {3, 2, 2}, true, {3, 2, 2}, {3, 1, 1}},
    {".", {6, 3, 3}, true, {6, 3, 3}, {4, 2, 1}},
    {"\xE4\xB8\xAD.x", {0, 0, 0}, true, {3, 2, 2}, {8, 4, 3}},
    {"x.+", {0, 0, 0}, true, {10, 5, 4}, {10, 5, 4}},
    {"\xF0\x9F\x98\x80$", {10, 5, 4}, true, {16, 8, 7}, {4, 2, 1}},
    {"\\u4e2d", {16, 8, 7}, false, {0, 0, 0}, {0, 0, 0}},
    {"z", {0, 0, 0}, false, {0, 0, 0}, {0, 0, 0}},
    {"A", {20, 10, 8}, false, {0, 0, 0}, {0, 0, 0}},  // the end finds nothing
};

// Turns a row into the result for one unit of counting. The start is cast because Found holds it
// signed, leaving room for the -1 of a miss.
Found Expected(const UnitsCase& c, uint32_t At::*unit) {
  if (!c.found) return kNoMatch;
  return {true, static_cast<int32_t>(c.matchStart.*unit), c.matchLength.*unit};
}

TEST(RegexFind, PositionsCountTheUnitsOfTheSubjectsForm) {
  const vString subject = Utf8(kMixed);
  // Eight characters, two of them surrogate pairs, give ten units. If the decoding were off, the
  // unit columns of the table would be meaningless, so the test stops here.
  ASSERT_EQ(subject.length(), 10u);
  std::vector<unsigned short> array(subject.data(), subject.data() + subject.length());
  array.push_back(0);
  const std::string bytes = kMixed;
  for (const UnitsCase& c : kUnitsCases) {
    SCOPED_TRACE(c.pattern);
    std::unique_ptr<vRegex> regex = Create(c.pattern);
    ASSERT_NE(regex, nullptr);
    EXPECT_EQ(FindIn(*regex, subject, c.start.units), Expected(c, &At::units));
    EXPECT_EQ(FindIn(*regex, array.data(), c.start.units), Expected(c, &At::units));
    EXPECT_EQ(FindIn(*regex, bytes, c.start.bytes), Expected(c, &At::bytes));
    EXPECT_EQ(FindIn(*regex, kMixed, c.start.bytes), Expected(c, &At::bytes));
    EXPECT_EQ(FindInUtf32(*regex, kMixedUtf32, 8, c.start.codePoints),
              Expected(c, &At::codePoints));
  }
}

TEST(RegexMatches, StartIndexCountsTheUnitsOfTheSubjectsForm) {
  // The expression has to start at the first 中, which is unit 2, byte 3 and code point 2.
  // Confusing the units shows at once: a UTF-32 start of 3 would be right for bytes but lands on 😀
  // and fails.
  std::unique_ptr<vRegex> regex = Create("\xE4\xB8\xAD.x.+");
  const vString subject = Utf8(kMixed);
  EXPECT_TRUE(regex->matches(subject, 2));
  EXPECT_FALSE(regex->matches(subject, 1));
  EXPECT_TRUE(regex->matches(std::string(kMixed), 3));
  EXPECT_TRUE(regex->matches(kMixed, 3));
  EXPECT_FALSE(regex->matches(kMixed, 1));
  EXPECT_TRUE(regex->matches(kMixedUtf32.data(), 8, 2));
  EXPECT_FALSE(regex->matches(kMixedUtf32.data(), 8, 3));
}

TEST(RegexFind, StartInsideAUtf8CharacterStartsAfterIt) {
  std::unique_ptr<vRegex> any = Create(".");
  // Byte 2 is inside é: the search starts at 中.
  EXPECT_EQ(FindIn(*any, std::string(kMixed), 2), (Found{true, 3, 3}));
  // Bytes 7 to 9 are inside 😀: the search starts after it, at x,
  // never between the halves of its pair.
  for (uint32_t inside : {7u, 8u, 9u}) {
    EXPECT_EQ(FindIn(*any, std::string(kMixed), inside), (Found{true, 10, 1})) << inside;
  }
}

// ---- Subjects shorter than their stated size ------------------------------------

TEST(RegexFind, ByteStringIsSearchedUpToItsFirstZeroByte) {
  std::unique_ptr<vRegex> any = Create(".");
  std::unique_ptr<vRegex> x = Create("x");
  // The bytes are a, b, 0, x, a, b. The x at byte 3 lies behind the zero, so it is not found, and
  // start 2 is already the end of the searched text. Start 4 is within the string's size but
  // beyond that text, and answers the same way.
  const std::string withZero("ab\0xab", 6);
  EXPECT_EQ(FindIn(*x, withZero, 0), kNoMatch);
  EXPECT_EQ(FindIn(*any, withZero, 1), (Found{true, 1, 1}));
  EXPECT_EQ(FindIn(*any, withZero, 2), kNoMatch);
  EXPECT_EQ(FindIn(*any, withZero, 4), kNoMatch);
  EXPECT_FALSE(any->matches(withZero, 3));
}

TEST(RegexFind, StartBeyondAZeroByteFindsNothingWhateverPrecedesIt) {
  // Four stray continuation bytes become four U+FFFD. The start (byte 5,
  // after the zero) must not land inside that text.
  std::unique_ptr<vRegex> any = Create(".");
  // U+FFFD takes three bytes in UTF-8, so the decoded text would measure 12 bytes if encoded
  // again. A start of 5 counted in that text would fall in the second character and find
  // something.
  const std::string strays("\x80\x80\x80\x80\0a", 6);
  EXPECT_EQ(FindIn(*any, strays, 5), kNoMatch);
  EXPECT_FALSE(any->matches(strays, 5));
  EXPECT_EQ(FindIn(*any, strays, 0), (Found{true, 0, 1}));  // the U+FFFD of one stray byte
}

TEST(RegexFind, Utf32SubjectEndsAtAZeroOrItsLengthWhicheverComesFirst) {
  std::unique_ptr<vRegex> x = Create("x");
  std::unique_ptr<vRegex> y = Create("y");
  const std::vector<unsigned int> zeroInside = {'A', 0, 'x'};
  EXPECT_EQ(FindInUtf32(*x, zeroInside, 3, 0), kNoMatch);
  EXPECT_EQ(FindInUtf32(*x, zeroInside, 3, 2), kNoMatch);  // nothing past the zero is read
  EXPECT_FALSE(x->matches(zeroInside.data(), 3, 2));

  // The text ends at its zero although the length says more: the start is
  // not converted over values past the zero (the sanitizers would see it).
  const std::vector<unsigned int> shortText = {'A', 0};
  // The start 3 passes a comparison with the stated length 5, yet the vector holds two values. The
  // end of the text has to be found first, and the start measured against that.
  EXPECT_EQ(FindInUtf32(*x, shortText, 5, 3), kNoMatch);
  EXPECT_FALSE(x->matches(shortText.data(), 5, 3));

  // No terminator within the length: nothing at or beyond the length is read.
  const std::vector<unsigned int> exact = {'A', 0x10000, 'x'};
  // U+10000 takes two code units, so x sits at unit 3 internally but must come back as code point
  // 2.
  EXPECT_EQ(FindInUtf32(*x, exact, 3, 0), (Found{true, 2, 1}));
  EXPECT_EQ(FindInUtf32(*x, exact, 3, 3), kNoMatch);
  EXPECT_TRUE(x->matches(exact.data(), 3, 2));
  const std::vector<unsigned int> longer = {'A', 'x', 'y', 0};
  // The length 2 cuts the text to "Ax" although more values and a zero follow, so the y at index 2
  // is out of reach.
  EXPECT_EQ(FindInUtf32(*y, longer, 2, 0), kNoMatch);
  EXPECT_FALSE(y->matches(longer.data(), 2, 1));
}

TEST(RegexFind, Utf32SubjectWithAnInvalidValueIsEmpty) {
  LogCapture log;
  std::unique_ptr<vRegex> x = Create("x");
  // 0x110000 is one above the highest code point. The whole subject becomes empty, so even the
  // valid x before it is not found.
  const std::vector<unsigned int> invalid = {'x', 0x110000, 'x'};
  EXPECT_EQ(FindInUtf32(*x, invalid, 3, 0), kNoMatch);
  EXPECT_FALSE(x->matches(invalid.data(), 3, 0));
  EXPECT_EQ(log.lines().size(), 2u);  // one per temporary, from the constructor
}

TEST(RegexFind, OwnChecksFailBeforeBuildingATemporary) {
  LogCapture log;
  std::unique_ptr<vRegex> x = Create("x");
  const std::vector<unsigned int> invalid = {'x', 0x110000};
  // The start equals the length, so the call can answer before converting. A conversion would have
  // logged the invalid value, which makes the empty log the proof.
  EXPECT_EQ(FindInUtf32(*x, invalid, 2, 2), kNoMatch);
  EXPECT_TRUE(log.lines().empty());
}

// ---- Check reports ---------------------------------------------------------------

// Saves and restores the check settings, which are process-wide.
class RegexCheckTest : public ::testing::Test {
 protected:
  // A minimum level above a report's severity silences it, so the level is lowered to let the
  // reports reach log_.
  void SetUp() override { platform::SetMinLogLevel(0); }
  void TearDown() override {
    platform::g_dcheck_state = savedState_;
    platform::SetMinLogLevel(savedLevel_);
  }

  // An expression that overflows its backtrack stack on any "aaaa": ICU
  // fails the search with U_REGEX_STACK_OVERFLOW.
  static std::unique_ptr<vRegex> Overflowing() {
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression* handle = uregex_open(u"(a|b)*c", -1, 0, nullptr, &status);
    // Set on the ICU handle directly and not through setLimits. The object does not know of it as
    // a caller's limit, so reaching it counts as an engine failure and is reported.
    uregex_setStackLimit(handle, 1, &status);
    // One check covers both calls, because ICU functions do nothing when the status passed in
    // already holds a failure.
    EXPECT_TRUE(U_SUCCESS(status));
    return std::make_unique<vRegex>(handle);
  }

  LogCapture log_;

 private:
  // Read while the fixture is constructed, which is before SetUp changes the level, so TearDown
  // restores the true earlier values.
  const int savedState_ = platform::g_dcheck_state;
  const int savedLevel_ = platform::GetMinLogLevel();
};

// The line is the number handed to CheckEngineStatus, not a place in this test; find's search
// reports 229 and matches reports 159. The message text is the same for both.
void ExpectReport(const testing::CheckReport& report, int line) {
  EXPECT_EQ(report.file, "common/RegularExpression");
  EXPECT_EQ(report.line, line);
  EXPECT_EQ(report.severity, 3);
  EXPECT_EQ(report.message, "Check failed: U_SUCCESS(status). ");
}

TEST_F(RegexCheckTest, FailingSearchIsReportedAndAnswersNoMatch) {
  std::unique_ptr<vRegex> regex = Overflowing();
  EXPECT_EQ(FindIn(*regex, Utf8("aaaa"), 0), kNoMatch);
  // Exactly one report: once the search has failed, nothing after it in the same call adds
  // another.
  ASSERT_EQ(log_.checks().size(), 1u);
  ExpectReport(log_.checks()[0], 229);

  log_.clear();
  EXPECT_FALSE(regex->matches(Utf8("aaaa"), 0));
  ASSERT_EQ(log_.checks().size(), 1u);
  ExpectReport(log_.checks()[0], 159);

  // The converting overloads report through the same search.
  log_.clear();
  const std::vector<unsigned int> utf32 = {'a', 'a', 'a', 'a'};
  EXPECT_EQ(FindIn(*regex, std::string("aaaa"), 0), kNoMatch);
  // From code point 1 three letters remain, still enough to overflow the stack.
  EXPECT_EQ(FindInUtf32(*regex, utf32, 4, 1), kNoMatch);
  EXPECT_FALSE(regex->matches("aaaa", 0));
  ASSERT_EQ(log_.checks().size(), 3u);
  ExpectReport(log_.checks()[0], 229);
  ExpectReport(log_.checks()[1], 229);
  ExpectReport(log_.checks()[2], 159);
}

// An engine failure is reported unless it is a limit that the caller set and the search reached.
// lastStatus names the cause in both cases, so callers can tell it from a plain miss.
TEST_F(RegexCheckTest, LimitsTheCallerSetAreAnswersNotReports) {
  // Both limits reached through setLimits: the status says so, the log is quiet.
  std::unique_ptr<vRegex> runaway = Create("(a+)+$");
  runaway->setLimits({100, 0});
  // Forty a's can be split into groups in 2^39 ways, and the final b makes each of them fail at
  // the "$". The step budget of 100 ends the search long before that.
  const std::string nested = std::string(40, 'a') + "b";
  EXPECT_EQ(FindIn(*runaway, nested, 0), kNoMatch);
  EXPECT_EQ(runaway->lastStatus(), vRegex::Status::kLimitReached);
  EXPECT_FALSE(runaway->matches(vString(nested.c_str()), 0));
  std::unique_ptr<vRegex> deep = Create("(a|b)*c");
  // 0 sets no step budget, so the 1024 bytes of stack are the limit that the thousand letters run
  // into.
  deep->setLimits({0, 1024});
  EXPECT_EQ(FindIn(*deep, std::string(1000, 'a') + "c", 0), kNoMatch);
  EXPECT_EQ(deep->lastStatus(), vRegex::Status::kStackExhausted);
  EXPECT_FALSE(deep->matches(std::string(1000, 'a') + "c", 0));
  EXPECT_TRUE(log_.checks().empty());

  // A limit other than the one reached is no excuse: ICU's own default
  // stack, reached with only a step budget set, is still reported.
  std::unique_ptr<vRegex> stepsOnly = Create("(a|b)*c");
  stepsOnly->setLimits({1000000, 0});
  EXPECT_EQ(FindIn(*stepsOnly, std::string(200000, 'a') + "c", 0), kNoMatch);
  EXPECT_EQ(stepsOnly->lastStatus(), vRegex::Status::kStackExhausted);
  ASSERT_EQ(log_.checks().size(), 1u);
  ExpectReport(log_.checks()[0], 229);

  // The default limits are the caller's too, for the one-shot members.
  log_.clear();
  const vRegex::Limits saved = vRegex::defaultLimits();
  // The fixture does not restore this process-wide setting, so it is put back by hand below. An
  // ASSERT in between could return early and leave the small budget to later tests.
  vRegex::setDefaultLimits({100, 0});
  int32_t start = 0;
  int32_t length = 0;
  // This member is given a pattern, not a vRegex, so there is no object to call setLimits on or to
  // ask for a status. The defaults and the per-thread status take their place.
  EXPECT_FALSE(vString(nested.c_str()).matches(vString("(a+)+$"), &start, &length, true, 0));
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), vRegex::Status::kLimitReached);
  vRegex::setDefaultLimits(saved);
  EXPECT_TRUE(log_.checks().empty());
}

TEST_F(RegexCheckTest, ChecksOffNeitherReportNorAskForTheLevel) {
  std::unique_ptr<vRegex> regex = Overflowing();
  // In these three states the gate stops at the state itself, before it asks for the minimum
  // level. The unchanged query count proves that order, also for a failing status passed in
  // directly.
  for (int state : {0, 2, -1}) {
    SCOPED_TRACE(state);
    platform::g_dcheck_state = state;
    const int queries = platform::testing::MinLogLevelQueries();
    EXPECT_EQ(FindIn(*regex, Utf8("aaaa"), 0), kNoMatch);
    EXPECT_FALSE(regex->matches(Utf8("aaaa"), 0));
    internal::regex::CheckEngineStatus(U_ILLEGAL_ARGUMENT_ERROR, 225);
    EXPECT_EQ(platform::testing::MinLogLevelQueries(), queries);
  }
  EXPECT_TRUE(log_.checks().empty());
}

TEST_F(RegexCheckTest, MinimumLevelAboveThreeSilencesReports) {
  std::unique_ptr<vRegex> regex = Overflowing();
  // The reports have severity 3, so level 4 drops them and level 3 lets them through. The level is
  // still asked for, as the higher query count shows.
  platform::SetMinLogLevel(4);
  const int queries = platform::testing::MinLogLevelQueries();
  EXPECT_EQ(FindIn(*regex, Utf8("aaaa"), 0), kNoMatch);
  EXPECT_GT(platform::testing::MinLogLevelQueries(), queries);
  EXPECT_TRUE(log_.checks().empty());

  platform::SetMinLogLevel(3);
  EXPECT_EQ(FindIn(*regex, Utf8("aaaa"), 0), kNoMatch);
  EXPECT_EQ(log_.checks().size(), 1u);
}

// With checks on, the gate asks for the level once per check, even after a success, so the number
// of queries counts the checked engine calls. Adding or removing an ICU call in find or matches
// changes these numbers.
TEST_F(RegexCheckTest, EveryEngineCallIsCheckedAndSuccessIsSilent) {
  std::unique_ptr<vRegex> b = Create("b");
  int queries = platform::testing::MinLogLevelQueries();
  EXPECT_EQ(FindIn(*b, Utf8("ab"), 0), (Found{true, 1, 1}));  // setText, find, start, end
  EXPECT_EQ(platform::testing::MinLogLevelQueries() - queries, 4);
  queries = platform::testing::MinLogLevelQueries();
  EXPECT_EQ(FindIn(*b, Utf8("a"), 0), kNoMatch);  // setText, find
  EXPECT_EQ(platform::testing::MinLogLevelQueries() - queries, 2);
  queries = platform::testing::MinLogLevelQueries();
  EXPECT_TRUE(b->matches(Utf8("b"), 0));  // setText, matches
  EXPECT_EQ(platform::testing::MinLogLevelQueries() - queries, 2);
  queries = platform::testing::MinLogLevelQueries();
  EXPECT_EQ(FindIn(*b, Utf8("ab"), 2), kNoMatch);  // stops before the engine
  EXPECT_EQ(platform::testing::MinLogLevelQueries(), queries);
  EXPECT_TRUE(log_.checks().empty());
}

TEST_F(RegexCheckTest, GateReportsFailuresOnlyWithTheLineGiven) {
  struct Case {
    UErrorCode status;
    int line;
    bool reported;
  };
  // ICU warnings are negative and errors positive, and U_SUCCESS accepts anything up to zero, so
  // U_USING_DEFAULT_WARNING passes silently.
  const Case cases[] = {
      {U_ZERO_ERROR, 225, false},
      {U_USING_DEFAULT_WARNING, 225, false},  // a warning is a success
      {U_ILLEGAL_ARGUMENT_ERROR, 225, true},
      {U_REGEX_INVALID_STATE, 234, true},
      {U_INDEX_OUTOFBOUNDS_ERROR, 237, true},
      {U_REGEX_STACK_OVERFLOW, 155, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(u_errorName(c.status));
    log_.clear();
    internal::regex::CheckEngineStatus(c.status, c.line);
    // Fixes the count before the first report is read, so a missing report ends the test rather
    // than indexing an empty list.
    ASSERT_EQ(log_.checks().size(), c.reported ? 1u : 0u);
    if (c.reported) ExpectReport(log_.checks()[0], c.line);
  }
}

}  // namespace
}  // namespace velto

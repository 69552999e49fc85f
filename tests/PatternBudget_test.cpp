// The compile budget's reading of a pattern against ICU's own: for each
// construct, what the count finds (sets, sets closed over case, counted
// repeats) and a probe compiled with ICU directly showing that ICU reads it
// the same way (a set that matches as a set, case ignored where the count
// says so, a repeat that repeats). Then the patterns that walked around the
// count, refused now, and ordinary ones it must leave alone.
#include <gtest/gtest.h>
#include <unicode/uregex.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/RegularExpression.h"
#include "common/String.h"
#include "common/internal/regex/PatternBudget.h"
#include "tests/RegexTestUtil.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Utf8;
using Status = vRegex::Status;

internal::regex::PatternWork Measured(const vString& pattern, bool caseSensitive) {
  return internal::regex::MeasurePattern(pattern.data(), pattern.length(), caseSensitive);
}

// Whether ICU itself, given `pattern` with no budget in between, matches the
// whole of `subject`; false too when it does not compile.
bool IcuMatchesWhole(const vString& pattern, bool caseSensitive, const vString& subject) {
  UErrorCode status = U_ZERO_ERROR;
  URegularExpression* regex = uregex_open(
      reinterpret_cast<const UChar*>(pattern.data()), static_cast<int32_t>(pattern.length()),
      caseSensitive ? 0 : UREGEX_CASE_INSENSITIVE, nullptr, &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  uregex_setText(regex, reinterpret_cast<const UChar*>(subject.data()),
                 static_cast<int32_t>(subject.length()), &status);
  const bool matched = uregex_matches(regex, 0, &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  uregex_close(regex);
  return matched && U_SUCCESS(status);
}

struct Reading {
  const char* pattern;
  bool caseSensitive;
  uint32_t sets, caseClosedSets, countedRepeats;
  // ICU's probe: `matched` must match the whole pattern, `missed` must not.
  const char* matched;
  const char* missed;
};

std::ostream& operator<<(std::ostream& out, const Reading& r) { return out << r.pattern; }

class PatternReading : public ::testing::TestWithParam<Reading> {};

TEST_P(PatternReading, CountsWhatIcuBuilds) {
  const Reading& r = GetParam();
  const vString pattern = Utf8(r.pattern);
  const internal::regex::PatternWork work = Measured(pattern, r.caseSensitive);
  EXPECT_EQ(work.units, pattern.length());
  EXPECT_EQ(work.sets, r.sets);
  EXPECT_EQ(work.caseClosedSets, r.caseClosedSets);
  EXPECT_EQ(work.countedRepeats, r.countedRepeats);
  EXPECT_TRUE(IcuMatchesWhole(pattern, r.caseSensitive, Utf8(r.matched))) << r.matched;
  EXPECT_FALSE(IcuMatchesWhole(pattern, r.caseSensitive, Utf8(r.missed))) << r.missed;
}

// "K" against [k] shows whether ICU ignores case there; a set of one
// letter against the bracketed text shows a set rather than literals.
INSTANTIATE_TEST_SUITE_P(
    Constructs, PatternReading,
    ::testing::Values(
        // Flag groups, in every spelling free-spacing mode allows.
        Reading{"(?i)[k]", true, 1, 1, 0, "K", "x"},
        Reading{"(?x)( ?i)[k]", true, 1, 1, 0, "K", "x"},
        Reading{"(?x)(? i)[k]", true, 1, 1, 0, "K", "x"},
        Reading{"(?x)(?s i)[k]", true, 1, 1, 0, "K", "x"},
        Reading{"(?x)(?\ni)[k]", true, 1, 1, 0, "K", "x"},
        Reading{"(?x)(?i\n)[k]", true, 1, 1, 0, "K", "x"},
        Reading{"(?xi)[k]", true, 1, 1, 0, "K", "x"}, Reading{"(?-i)[k]", false, 1, 0, 0, "k", "K"},
        Reading{"(?i-i)[k]", true, 1, 0, 0, "k", "K"},
        Reading{"(?x-i)[k]", false, 1, 0, 0, "k", "K"},
        // Their scope: the rest of the enclosing group, or their own group.
        Reading{"(?i:[k])[k]", true, 2, 1, 0, "Kk", "KK"},
        Reading{"((?i)[k])[k]", true, 2, 1, 0, "Kk", "KK"},
        Reading{"(?:(?i)[k]|[q])[k]", true, 3, 2, 0, "Kk", "KK"},
        Reading{"[k](?i)[k]", true, 2, 1, 0, "kK", "KK"},
        Reading{"(?i)(?-i:[k])", true, 1, 0, 0, "k", "K"},
        Reading{"(?<n>(?i)[k])[k]", true, 2, 1, 0, "Kk", "KK"},
        Reading{"(?=(?i)[k])[k]", true, 2, 1, 0, "k", "K"},
        // Free spacing: whitespace and '#' comments, which quote nothing.
        Reading{"(?x)#\\Q\n[k]", true, 1, 0, 0, "k", "[k]"},
        Reading{"(?x)#\\Q\n[k]", false, 1, 1, 0, "K", "[k]"},
        Reading{"(?x)[k] # [a][b] (?i)\n", true, 1, 0, 0, "k", "K"},
        Reading{"(?x)[ k ]", true, 1, 0, 0, "k", " "},
        Reading{"(?x)\\ [k]", true, 1, 0, 0, " k", "k"},
        Reading{"(?x)a{ 2,9}", true, 0, 0, 1, "aa", "a"},
        Reading{"(?x)a{2 , 3 }", true, 0, 0, 1, "aaa", "a"},
        Reading{"(?x)\\p{ L }", true, 1, 0, 0, "a", "1"},
        Reading{"(?x)(?# [a] )[k]", true, 1, 0, 0, "k", "a"},
        Reading{"(?x:[k] )[k] ", true, 2, 0, 0, "kk ", "kk"},
        Reading{"# [a]\n[k]", true, 2, 0, 0, "# a\nk", "k"},
        // Quoting and the comment group.
        Reading{"\\Q[k]{2}\\E[k]", true, 1, 0, 0, "[k]{2}k", "kk"},
        Reading{"\\Q[k]", true, 0, 0, 0, "[k]", "k"},
        Reading{"(?#[k]{2})[k]", true, 1, 0, 0, "k", "kk"},
        Reading{"(?#\\)[k]", true, 1, 0, 0, "k", "[k]"},
        // Escapes ICU resolves to one quoted character before it parses.
        Reading{"\\c\\[\\u0000-\\U0010FFFF]", true, 1, 0, 0, "\x1Cz", "\x1C"},
        Reading{"\\c[[k]", true, 1, 0, 0, "\x1Bk", "\x1B[k"},
        Reading{"\\x{1F300}|\\x{1F301}", true, 0, 0, 0, "\xF0\x9F\x8C\x81", "x"},
        Reading{"\\x5B{2}", true, 0, 0, 1, "[[", "["},
        Reading{"\\u005B[k]", true, 1, 0, 0, "[k", "[k]"},
        Reading{"[\\x{5D}k]", true, 1, 0, 0, "]", "k]"},
        Reading{"\\0133[k]", true, 1, 0, 0, "[k", "[k]"},
        Reading{"\\N{LEFT SQUARE BRACKET}{2}", true, 0, 0, 1, "[[", "["},
        Reading{"\\N{DIGIT ONE}[k]", true, 1, 0, 0, "1k", "1"},
        Reading{"\\[[k]\\{", true, 1, 0, 0, "[k{", "[k"},
        // Sets: nested ones and properties count, each closed over case.
        Reading{"[\\p{L}&&[^\\p{Lu}]]", true, 4, 0, 0, "a", "A"},
        Reading{"[\\p{L}&&[^\\p{Lu}]]", false, 4, 4, 0, "\xE4\xB8\xAD", "1"},
        Reading{"[[:L:]]", true, 3, 0, 0, "a", ":"}, Reading{"[:L:]", false, 2, 2, 0, "a", ":"},
        Reading{"[:^L:]", true, 2, 0, 0, "1", "a"}, Reading{"[:L]", true, 1, 0, 0, ":", "a"},
        Reading{"[:abc\\Qdef:] \\E]", true, 1, 0, 0, " ", "x"},
        Reading{"[]k]", true, 1, 0, 0, "]", "x"}, Reading{"[^]k]", true, 1, 0, 0, "x", "]"},
        Reading{"[\\[k]", true, 1, 0, 0, "[", "x"},
        Reading{"[\\N{DIGIT ONE}k]", true, 1, 0, 0, "1", "x"},
        Reading{"\\P{L}", false, 1, 1, 0, "1", "a"},
        Reading{"[k]{2,}+", true, 1, 0, 1, "kkk", "k"}));

// The patterns that walked around the count, shrunk: ICU spent seconds on
// each, and the count now sees the sets closed over case and the repeats.
TEST(PatternBudget, WalksAroundTheCountAreRefused) {
  std::string manySets;
  for (int i = 0; i < 100; ++i) manySets += "[\\p{Any}]";
  std::string manyRepeats;
  for (int i = 0; i < 1100; ++i) manyRepeats += "a{ 2,9}";
  std::string manyControls;
  for (int i = 0; i < 100; ++i) manyControls += "\\c\\[\\u0000-\\U0010FFFF]";
  const std::string refused[] = {
      "(?x)( ?i)" + manySets,  "(?x)(? i)" + manySets,         "(?x)(?s i)" + manySets,
      "(?x)(?\ni)" + manySets, "(?x)#\\Q\n" + manySets + "/i", manyControls + "/i",
      "(?x)" + manyRepeats,
  };
  for (const std::string& pattern : refused) {
    vRegex regex(nullptr);
    EXPECT_FALSE(regex.compile(pattern, true)) << pattern.substr(0, 24);
    EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kPatternTooComplex);
  }
}

TEST(PatternBudget, EscapedBracesAndCheapCaselessSetsCompile) {
  // 1,100 \x{1F3xx} alternatives: no repeat among them.
  std::string symbols;
  for (int i = 0; i < 1100; ++i) {
    static const char kHex[] = "0123456789ABCDEF";
    symbols += std::string(symbols.empty() ? "" : "|") + "\\x{1F3" + kHex[(i / 16) % 16] +
               kHex[i % 16] + "}";
  }
  // Sets closed over case only where (?i) is in force.
  std::string sets;
  for (int i = 0; i < 500; ++i) sets += "[a-z]";
  const std::string compiled[] = {symbols, sets + "(?i)x", "(?i:x)" + sets, "((?i)x)" + sets,
                                  "(?x)# (?i)\n" + sets};
  for (const std::string& pattern : compiled) {
    vRegex regex(nullptr);
    EXPECT_TRUE(regex.compile(pattern, true)) << pattern.substr(0, 24);
  }
}

// Any units at all: the count reads every one at most once and never
// past the end, whatever ICU makes of them.
TEST(PatternBudget, EveryPrefixOfTrickyPatternsIsReadSafely) {
  const char* const tricky[] = {"(?x)( ?i)[\\p{ Any }]#\\Q\n[k]{ 2 }",
                                "\\c\\[\\u0000-\\U0010FFFF]\\x{1F300}\\N{DIGIT ONE}{2}",
                                "[:^L:][[:abc\\Qdef:] \\E]]\\0101(?<n>(?#x)[k])"};
  for (const char* text : tricky) {
    const vString pattern = Utf8(text);
    for (uint32_t length = 0; length <= pattern.length(); ++length) {
      const internal::regex::PatternWork work =
          internal::regex::MeasurePattern(pattern.data(), length, false);
      EXPECT_EQ(work.units, length);
      EXPECT_LE(work.sets, length);
      EXPECT_LE(work.caseClosedSets, work.sets);
      EXPECT_LE(work.countedRepeats, length);
    }
  }
  const unsigned short lone[] = {'\\', 'c', 0xD800, '[', 'k', ']', '\\', 'x', '{', 0xDC00};
  const internal::regex::PatternWork work = internal::regex::MeasurePattern(lone, 10, true);
  EXPECT_EQ(work.sets, 1u);
}

}  // namespace
}  // namespace velto

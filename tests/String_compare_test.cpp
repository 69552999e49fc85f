// Equality with and without regard to case, and prefix and suffix tests for
// code points and strings.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <initializer_list>
#include <ios>
#include <string>
#include <vector>

#include "common/String.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Array;
using testing::Units;
using testing::Utf8;

constexpr unsigned short kSmileHigh = 0xD83D;  // U+1F600 as a pair
constexpr unsigned short kSmileLow = 0xDE00;
constexpr uint32_t kSmile = 0x1F600;
constexpr uint32_t kUnitCount = 0x10000;

unsigned short Unit(uint32_t value) { return static_cast<unsigned short>(value); }

// The fold that every case-insensitive comparison promises: 'A'-'Z' to
// 'a'-'z', nothing else.
uint32_t ModelFold(uint32_t unit) { return unit >= 'A' && unit <= 'Z' ? unit + 0x20 : unit; }

// ---- equals ------------------------------------------------------------------

struct EqualsCase {
  std::initializer_list<unsigned short> a;
  std::initializer_list<unsigned short> b;
  bool exact;
  bool ignoringCase;
};

const EqualsCase kEqualsCases[] = {
    {{'H', 'e', 'l', 'l', 'o'}, {'h', 'E', 'L', 'L', 'O'}, false, true},
    {{'H', 'e', 'l', 'l', 'o'}, {'H', 'e', 'l', 'l', 'o'}, true, true},
    {{'b'}, {'A', 'B'}, false, false},  // lengths differ
    {{'a', 'b'}, {'x', 'a', 'b'}, false, false},
    {{}, {}, true, true},
    {{}, {'a'}, false, false},
    {{'A'}, {'a'}, false, true},
    {{'Z'}, {'z'}, false, true},
    // Just outside 'A'-'Z' and 'a'-'z', 0x20 apart all the same.
    {{'@'}, {'`'}, false, false},
    {{'['}, {'{'}, false, false},
    {{0xC9}, {0xE9}, false, false},    // É, é: not ASCII letters
    {{0xC4}, {0xE4}, false, false},    // Ä, ä
    {{0x100}, {0x101}, false, false},  // Ā, ā
    // A unit above 255 whose low byte is a letter is not a letter.
    {{0x141}, {'a'}, false, false},
    {{0x141}, {0x161}, false, false},
    {{'A', 0, 'B'}, {'a', 0, 'b'}, false, true},  // zero units compare like others
    {{'1', ' ', 'Q', 0xC9}, {'1', ' ', 'q', 0xC9}, false, true},
    {{kSmileHigh, kSmileLow}, {kSmileHigh, kSmileLow}, true, true},
    {{kSmileHigh}, {kSmileLow}, false, false},
    {{kSmileHigh, 'A'}, {kSmileHigh, 'a'}, false, true},  // lone surrogate, then a letter
};

TEST(StringEquals, ComparesExactlyOrIgnoringAsciiCase) {
  for (const EqualsCase& c : kEqualsCases) {
    const vString a = Units(c.a);
    const vString b = Units(c.b);
    EXPECT_EQ(a.equals(b, true), c.exact) << a << " vs " << b;
    EXPECT_EQ(a.equals(b, false), c.ignoringCase) << a << " vs " << b;
    EXPECT_EQ(b.equals(a, true), c.exact) << b << " vs " << a;
    EXPECT_EQ(b.equals(a, false), c.ignoringCase) << b << " vs " << a;
    EXPECT_EQ(a.equals(b), c.exact) << "the default compares exactly";
    EXPECT_EQ(a.equals(b, true), a == b);
  }
}

TEST(StringEquals, ArrayFormsMatchTheValueForms) {
  for (const EqualsCase& c : kEqualsCases) {
    const std::vector<unsigned short> b(c.b);
    bool holdsZero = false;
    for (unsigned short unit : b) holdsZero = holdsZero || unit == 0;
    if (holdsZero) continue;  // an array cannot hold them; covered below
    const vString a = Units(c.a);
    EXPECT_EQ(a.equals(Array(c.b).data(), true), c.exact) << a;
    EXPECT_EQ(a.equals(Array(c.b).data(), false), c.ignoringCase) << a;
  }
}

TEST(StringEquals, ArrayFormsStopAtTheFirstZeroUnit) {
  EXPECT_TRUE(Utf8("ab").equals(Array({'a', 'b', 0, 'c'}).data(), true));
  EXPECT_TRUE(Utf8("ab").equals(Array({'A', 'b', 0, 'c'}).data(), false));
  EXPECT_FALSE(Utf8("ab").equals(Array({'A', 'b', 0, 'c'}).data(), true));
  EXPECT_FALSE(Utf8("abc").equals(Array({'a', 'b', 0, 'c'}).data(), false));
  // A value holding a zero unit equals no array.
  EXPECT_FALSE(Units({'a', 0}).equals(Array({'a', 0}).data(), true));
  EXPECT_FALSE(Units({'a', 0}).equals(Array({'a', 0}).data(), false));
  EXPECT_FALSE(Units({0}).equals(Array({}).data(), false));
  EXPECT_TRUE(vString().equals(Array({}).data(), true));
  EXPECT_TRUE(vString().equals(Array({}).data(), false));
}

// One unit against the units a faulty fold would confuse it with: 0x20
// apart either way, and the low byte (a table indexed by it, or a unit
// narrowed to 8 bits) with and without its fold.
std::vector<uint32_t> PartnersOf(uint32_t unit) {
  const uint32_t lowByte = unit & 0xFF;
  return {unit,
          unit ^ 0x20,
          (unit + 0x20) & 0xFFFF,
          (unit - 0x20) & 0xFFFF,
          lowByte,
          ModelFold(lowByte),
          unit & 0x7F};
}

TEST(StringEquals, IgnoringCaseMatchesThePlainModelOnEverySingleUnit) {
  for (uint32_t u = 0; u < kUnitCount; ++u) {
    const vString text = Units({Unit(u)});
    for (uint32_t v : PartnersOf(u)) {
      const bool expected = ModelFold(u) == ModelFold(v);
      ASSERT_EQ(text.equals(Units({Unit(v)}), false), expected) << std::hex << u << " vs " << v;
      // The array {v, 0} is empty when v is 0, and no one-unit text equals it.
      const unsigned short array[] = {Unit(v), 0};
      ASSERT_EQ(text.equals(array, false), v != 0 && expected) << std::hex << u << " vs " << v;
    }
  }
}

// Restores the C library's locale when it goes out of scope.
class ScopedCLocale {
 public:
  ScopedCLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {}
  ~ScopedCLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

  bool Install(const char* name) { return std::setlocale(LC_ALL, name) != nullptr; }

 private:
  std::string previous_;
};

TEST(StringEquals, HostLocaleDoesNotChangeTheAnswers) {
  // Single-byte locales are where the C library's tolower would fold
  // 0xC9 to 0xE9 (or 'I' to a dotless i); the UTF-8 ones change ctype too.
  const char* const candidates[] = {"C.UTF-8",          "C.utf8",           "en_US.UTF-8",
                                    "de_DE.ISO-8859-1", "tr_TR.ISO-8859-9", "tr_TR.UTF-8"};
  ScopedCLocale restore;
  int installed = 0;
  for (const char* name : candidates) {
    if (!restore.Install(name)) continue;
    ++installed;
    for (uint32_t u = 0; u < 256; ++u) {
      const vString text = Units({Unit(u)});
      EXPECT_EQ(text.equals(Units({Unit(u ^ 0x20)}), false), ModelFold(u) == ModelFold(u ^ 0x20))
          << name << ": " << std::hex << u;
    }
    EXPECT_TRUE(Utf8("I").equals(Utf8("i"), false)) << name;
    EXPECT_FALSE(Units({0xC9}).equals(Units({0xE9}), false)) << name;
  }
  if (installed == 0) GTEST_SKIP() << "no locale besides C and POSIX is installed";
}

// ---- startsWith / endsWith with a code point ------------------------------------

struct CodePointAffixCase {
  std::initializer_list<unsigned short> text;
  uint32_t codePoint;
  bool startsExact;
  bool startsIgnoringCase;
  bool endsExact;
  bool endsIgnoringCase;
};

TEST(StringAffixCodePoint, FoldsAsciiLettersOnlyAndNeedsWholePairs) {
  const CodePointAffixCase cases[] = {
      {{'A', 'b', 'c'}, 'a', false, true, false, false},
      {{'A', 'b', 'c'}, 'A', true, true, false, false},
      {{'a', 'b', 'C'}, 'c', false, false, false, true},
      {{'Z'}, 'z', false, true, false, true},
      {{'z'}, 'Z', false, true, false, true},
      {{'[', 'x'}, '{', false, false, false, false},
      {{'{', 'x'}, '[', false, false, false, false},
      {{'@'}, '`', false, false, false, false},
      {{'`'}, '@', false, false, false, false},
      {{0xC9}, 0xE9, false, false, false, false},
      {{0xE9}, 0xC9, false, false, false, false},
      {{0x141}, 0x161, false, false, false, false},
      {{0x141}, 'a', false, false, false, false},
      // A value from U+10000 up is never narrowed to its low bits, nor folded.
      {{'a'}, 0x10061, false, false, false, false},
      {{'A'}, 0x10061, false, false, false, false},
      {{'a'}, 0x10041, false, false, false, false},
      {{0}, 0, true, true, true, true},
      // x, U+1F600.
      {{'x', kSmileHigh, kSmileLow}, kSmile, false, false, true, true},
      {{kSmileHigh, kSmileLow, 'x'}, kSmile, true, true, false, false},
      {{kSmileHigh, kSmileLow}, kSmile, true, true, true, true},
      {{kSmileLow}, kSmile, false, false, false, false},
      {{kSmileHigh}, kSmile, false, false, false, false},
      {{kSmileLow, kSmileHigh}, kSmile, false, false, false, false},
      // High, high, low: no pair at the front; a pair at the end.
      {{kSmileHigh, kSmileHigh, kSmileLow}, kSmile, false, false, true, true},
      // High, low, low: a pair at the front; the last two units are no pair.
      {{kSmileHigh, kSmileLow, kSmileLow}, kSmile, true, true, false, false},
      {{'x', kSmileLow}, kSmile, false, false, false, false},
      // A surrogate value below U+10000 is compared with one unit.
      {{'x', kSmileHigh, kSmileLow}, kSmileLow, false, false, true, true},
      {{kSmileHigh, kSmileLow}, kSmileHigh, true, true, false, false},
      {{0xDBFF, 0xDFFF}, 0x10FFFF, true, true, true, true},
      {{0xDBFF, 0xDFFF}, 0x110000, false, false, false, false},
  };
  for (const CodePointAffixCase& c : cases) {
    const vString text = Units(c.text);
    EXPECT_EQ(text.startsWith(c.codePoint, true), c.startsExact)
        << text << std::hex << " U+" << c.codePoint;
    EXPECT_EQ(text.startsWith(c.codePoint, false), c.startsIgnoringCase)
        << text << std::hex << " U+" << c.codePoint;
    EXPECT_EQ(text.endsWith(c.codePoint, true), c.endsExact)
        << text << std::hex << " U+" << c.codePoint;
    EXPECT_EQ(text.endsWith(c.codePoint, false), c.endsIgnoringCase)
        << text << std::hex << " U+" << c.codePoint;
    EXPECT_EQ(text.startsWith(c.codePoint), c.startsExact) << "the default compares exactly";
  }
}

TEST(StringAffixCodePoint, EmptyTextAnswersFalse) {
  const vString empty;
  for (uint32_t codePoint : {0u, uint32_t{'a'}, uint32_t{kSmileLow}, kSmile, 0x110000u}) {
    for (bool caseSensitive : {true, false}) {
      EXPECT_FALSE(empty.startsWith(codePoint, caseSensitive)) << std::hex << codePoint;
      EXPECT_FALSE(empty.endsWith(codePoint, caseSensitive)) << std::hex << codePoint;
    }
  }
}

TEST(StringAffixCodePoint, IgnoringCaseMatchesThePlainModelOnEverySingleUnit) {
  for (uint32_t u = 0; u < kUnitCount; ++u) {
    const vString text = Units({Unit(u)});
    for (uint32_t v : PartnersOf(u)) {
      const bool expected = ModelFold(u) == ModelFold(v);
      ASSERT_EQ(text.startsWith(v, false), expected) << std::hex << u << " vs " << v;
      ASSERT_EQ(text.endsWith(v, false), expected) << std::hex << u << " vs " << v;
      const uint32_t supplementary = v + 0x10000;  // same low bits, never one unit
      ASSERT_FALSE(text.startsWith(supplementary, false))
          << std::hex << u << " vs " << supplementary;
      ASSERT_FALSE(text.endsWith(supplementary, false)) << std::hex << u << " vs " << supplementary;
    }
  }
}

// ---- startsWith / endsWith with a string ------------------------------------------

struct StringAffixCase {
  std::initializer_list<unsigned short> text;
  std::initializer_list<unsigned short> affix;  // no zero unit: also tried as an array
  bool startsExact;
  bool startsIgnoringCase;
  bool endsExact;
  bool endsIgnoringCase;
};

TEST(StringAffixString, ValueAndArrayFormsAgree) {
  const StringAffixCase cases[] = {
      {{'H', 'e', 'l', 'l', 'o'}, {'H', 'e'}, true, true, false, false},
      {{'H', 'e', 'l', 'l', 'o'}, {'h', 'E'}, false, true, false, false},
      {{'H', 'e', 'l', 'l', 'o'}, {'L', 'L', 'O'}, false, false, false, true},
      {{'H', 'e', 'l', 'l', 'o'}, {'H', 'e', 'l', 'l', 'o'}, true, true, true, true},
      {{'H', 'e', 'l', 'l', 'o'}, {}, true, true, true, true},
      {{}, {}, true, true, true, true},
      {{}, {'a'}, false, false, false, false},
      {{'a', 'b'}, {'a', 'b', 'c'}, false, false, false, false},
      {{'a', 'b'}, {'x', 'a', 'b'}, false, false, false, false},
      {{0xC9, 'x'}, {0xE9}, false, false, false, false},
      {{'[', 'x'}, {'{'}, false, false, false, false},
      {{'x', '@'}, {'`'}, false, false, false, false},
      {{'x', kSmileHigh, kSmileLow}, {kSmileHigh, kSmileLow}, false, false, true, true},
      // Units are compared, so half a pair matches.
      {{'x', kSmileHigh, kSmileLow}, {kSmileLow}, false, false, true, true},
      {{kSmileHigh, kSmileLow, 'x'}, {kSmileHigh}, true, true, false, false},
      {{'A', 0, 'B'}, {'a'}, false, true, false, false},
  };
  for (const StringAffixCase& c : cases) {
    const vString text = Units(c.text);
    const vString affix = Units(c.affix);
    const std::vector<unsigned short> array = Array(c.affix);
    EXPECT_EQ(text.startsWith(affix, true), c.startsExact) << text << " / " << affix;
    EXPECT_EQ(text.startsWith(affix, false), c.startsIgnoringCase) << text << " / " << affix;
    EXPECT_EQ(text.endsWith(affix, true), c.endsExact) << text << " / " << affix;
    EXPECT_EQ(text.endsWith(affix, false), c.endsIgnoringCase) << text << " / " << affix;
    EXPECT_EQ(text.startsWith(array.data(), true), c.startsExact) << text << " / " << affix;
    EXPECT_EQ(text.startsWith(array.data(), false), c.startsIgnoringCase) << text << " / " << affix;
    EXPECT_EQ(text.endsWith(array.data(), true), c.endsExact) << text << " / " << affix;
    EXPECT_EQ(text.endsWith(array.data(), false), c.endsIgnoringCase) << text << " / " << affix;
    EXPECT_EQ(text.startsWith(affix), c.startsExact) << "the default compares exactly";
  }
}

TEST(StringAffixString, ArrayFormsStopAtTheFirstZeroUnit) {
  const vString text = Utf8("abz");
  EXPECT_TRUE(text.startsWith(Array({'a', 'b', 0, 'c'}).data(), true));
  EXPECT_TRUE(text.endsWith(Array({'z', 0, 'q'}).data(), true));
  EXPECT_TRUE(text.startsWith(Array({0, 'q'}).data(), true));  // empty prefix
  EXPECT_FALSE(text.startsWith(Units({'a', 'b', 0}), true));   // a value keeps its zero unit
}

}  // namespace
}  // namespace velto

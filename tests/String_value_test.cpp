// Construction, equality, concatenation, editing and slicing of vString.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/String.h"
#include "tests/LogCapture.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Array;
using testing::LogCapture;
using testing::Units;
using testing::UnitsOf;
using testing::Utf8;
using U = std::vector<unsigned short>;

constexpr uint32_t npos = vString::npos;

TEST(StringConstruction, FromUtf8) {
  const char kHello[] = "h\xC3\xA9llo";
  EXPECT_EQ(UnitsOf(vString(kHello, npos)), (U{0x68, 0xE9, 0x6C, 0x6C, 0x6F}));
  EXPECT_EQ(UnitsOf(vString("abcdef", 3)), (U{'a', 'b', 'c'}));
  // An explicit length keeps zero bytes.
  EXPECT_EQ(UnitsOf(vString("a\0b", 3)), (U{'a', 0, 'b'}));
  EXPECT_EQ(UnitsOf(vString("a\0b", npos)), (U{'a'}));
  EXPECT_TRUE(vString("", npos).isEmpty());
  // Four-byte sequences become surrogate pairs.
  EXPECT_EQ(UnitsOf(Utf8("\xF0\x9F\x98\x80")), (U{0xD83D, 0xDE00}));
}

// Ill-formed UTF-8: each maximal ill-formed subsequence is one U+FFFD and
// nothing around it is lost.
TEST(StringConstruction, FromIllFormedUtf8) {
  struct Case {
    std::string bytes;
    U units;
  } cases[] = {
      {"a\x80"
       "b",
       {'a', 0xFFFD, 'b'}},      // stray continuation byte
      {"a\xC3", {'a', 0xFFFD}},  // truncated at the end
      {"\xE4\xB8"
       "x",
       {0xFFFD, 'x'}},                                         // truncated 3-byte sequence
      {"\xF0\x9F\x98", {0xFFFD}},                              // truncated 4-byte sequence
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // encoded surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // beyond U+10FFFF
      {"\xFE\xFF", {0xFFFD, 0xFFFD}},
  };
  for (const Case& c : cases) {
    vString value(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    EXPECT_EQ(UnitsOf(value), c.units) << ::testing::PrintToString(c.bytes);
  }
}

TEST(StringConstruction, FromUtf16CopiesUnitsUnexamined) {
  const unsigned short kUnits[] = {0x61, 0x0000, 0x62};
  EXPECT_EQ(UnitsOf(vString(kUnits, 3)), (U{0x61, 0, 0x62}));
  EXPECT_EQ(UnitsOf(vString(kUnits, npos)), (U{0x61}));
  const unsigned short kLoneSurrogates[] = {0xDC00, 0x41, 0xD800, 0};
  EXPECT_EQ(UnitsOf(vString(kLoneSurrogates, npos)), (U{0xDC00, 0x41, 0xD800}));
  EXPECT_TRUE(vString(kUnits, 0).isEmpty());
}

TEST(StringConstruction, FromFillWritesInPlace) {
  const vString filled = vString::fromFill(4, [](unsigned short* units) {
    units[0] = 0xD83D;  // A lone high surrogate and a zero unit are kept too.
    units[1] = 0x0000;
    units[3] = 0x41;  // units[2] is left alone.
  });
  EXPECT_EQ(UnitsOf(filled), (U{0xD83D, 0, 0, 0x41}));
  int calls = 0;
  EXPECT_TRUE(vString::fromFill(0, [&](unsigned short*) { ++calls; }).isEmpty());
  EXPECT_EQ(calls, 1);
}

TEST(StringConstruction, FromUtf32) {
  struct Case {
    std::vector<unsigned int> values;
    uint32_t length;
    U units;
  } cases[] = {
      {{0x41, 0x10000, 0x10FFFF, 0}, npos, {0x41, 0xD800, 0xDC00, 0xDBFF, 0xDFFF}},
      {{0x41, 0x42, 0x43}, 2, {0x41, 0x42}},
      {{0x41, 0, 0x42}, 3, {0x41}},
      {{0x41}, 0, {}},
      {{0xFFFF, 0xE000, 0xD7FF, 0}, npos, {0xFFFF, 0xE000, 0xD7FF}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(UnitsOf(vString(c.values.data(), c.length)), c.units);
    EXPECT_TRUE(log.lines().empty());
  }
}

// Values are measured and written eight at a time: a zero, an invalid value
// or a pair at each offset of a block, behind runs of each length, with the
// length ending before, at or after it, against the rule applied one value
// at a time.
TEST(StringConstruction, FromUtf32AtEveryOffsetOfABlock) {
  const unsigned int specials[] = {0,          0xD800,  0xDFFF,   0x110000, 0xFFFFFFFF, 0x80000000,
                                   0x7FFFFFFF, 0x10000, 0x10FFFF, 0xFFFF,   0xD7FF,     0xE000};
  const unsigned int fillers[] = {'a', 0x4E2D, 0x1F600};
  for (const unsigned int filler : fillers) {
    for (const unsigned int special : specials) {
      for (uint32_t at = 0; at < 20; ++at) {
        std::vector<unsigned int> values(24, filler);
        values[at] = special;
        for (const uint32_t length : {at, at + 1, static_cast<uint32_t>(values.size()), npos}) {
          // The rule: stop at the length or a zero; any non-scalar value
          // before that empties the value and logs one line.
          U expected;
          bool invalid = false;
          // Exactly as long as the text and its zero, so that a read past
          // the zero is an AddressSanitizer report.
          std::vector<unsigned int> terminated(values.size() + 1, 0);
          std::copy(values.begin(), values.end(), terminated.begin());
          for (uint32_t i = 0; i < length && terminated[i] != 0; ++i) {
            const unsigned int v = terminated[i];
            if ((v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) {
              invalid = true;
              break;
            }
            if (v >= 0x10000) {
              expected.push_back(static_cast<unsigned short>(0xD7C0 + (v >> 10)));
              expected.push_back(static_cast<unsigned short>(0xDC00 | (v & 0x3FF)));
            } else {
              expected.push_back(static_cast<unsigned short>(v));
            }
          }
          if (invalid) expected.clear();
          LogCapture log;
          const uint32_t given = length == npos ? npos : length;
          ASSERT_EQ(UnitsOf(vString(length == npos ? terminated.data() : values.data(), given)),
                    expected)
              << "value " << special << " at " << at << ", length " << length;
          ASSERT_EQ(log.lines().size(), invalid ? 1u : 0u);
        }
      }
    }
  }
}

// A value that is not a Unicode scalar value empties the string, logs one
// line naming the value as a signed number, and reads nothing after it.
TEST(StringConstruction, FromUtf32RejectsNonScalarValues) {
  struct Case {
    unsigned int bad;
    const char* message;
  } cases[] = {
      {0xD800, "Cannot convert UTF-32 string to UTF-16. Failed at UTF-32 character:55296"},
      {0xDFFF, "Cannot convert UTF-32 string to UTF-16. Failed at UTF-32 character:57343"},
      {0x110000, "Cannot convert UTF-32 string to UTF-16. Failed at UTF-32 character:1114112"},
      {0xFFFFFFFF, "Cannot convert UTF-32 string to UTF-16. Failed at UTF-32 character:-1"},
      {0x80000000,
       "Cannot convert UTF-32 string to UTF-16. Failed at UTF-32 character:-2147483648"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // The bad value is last within the length: nothing beyond it is read.
    const unsigned int values[] = {0x41, 0x10000, c.bad};
    EXPECT_TRUE(vString(values, 3).isEmpty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].priority, 6);
    EXPECT_EQ(log.lines()[0].tag, "common/String (80) ");
    EXPECT_EQ(log.lines()[0].message, c.message);
  }
}

TEST(StringValue, CopyAndAssignmentAreDeep) {
  vString original = Utf8("abc");
  vString copy(original);
  vString assigned;
  assigned = original;
  original.append(Utf8("d"));
  EXPECT_EQ(copy, Utf8("abc"));
  EXPECT_EQ(assigned, Utf8("abc"));
  EXPECT_NE(copy.data(), original.data());

  vString& self = assigned;
  assigned = self;
  EXPECT_EQ(assigned, Utf8("abc"));
}

TEST(StringValue, ReadingUnits) {
  const vString value = Units({0x61, 0xD800, 0});
  EXPECT_EQ(value[0], 0x61);
  EXPECT_EQ(value[1], 0xD800);
  EXPECT_EQ(value[2], 0);
  EXPECT_FALSE(value.isEmpty());
  EXPECT_TRUE(vString().isEmpty());
  EXPECT_FALSE(Units({0}).isEmpty());
}

TEST(StringValue, ToUtf8) {
  EXPECT_EQ(Utf8("h\xC3\xA9llo \xE4\xB8\xAD \xF0\x9F\x98\x80").toUTF8(),
            "h\xC3\xA9llo \xE4\xB8\xAD \xF0\x9F\x98\x80");
  // An unpaired surrogate becomes U+FFFD; its neighbours survive.
  EXPECT_EQ(Units({'a', 0xD800, 'b', 0xDC00}).toUTF8(),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(Units({0xDC00, 0xD800}).toUTF8(), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Units({'a', 0, 'b'}).toUTF8(), std::string("a\0b", 3));
  EXPECT_EQ(vString().toUTF8(), "");
}

TEST(StringEquality, WithStringsAndArrays) {
  const vString abc = Utf8("abc");
  EXPECT_TRUE(abc == Utf8("abc"));
  EXPECT_FALSE(abc == Utf8("abd"));
  EXPECT_FALSE(abc == Utf8("ab"));
  EXPECT_TRUE(abc != Utf8("ab"));
  EXPECT_TRUE(vString() == vString());

  EXPECT_TRUE(abc == Array({'a', 'b', 'c'}).data());
  EXPECT_FALSE(abc == Array({'a', 'b'}).data());
  EXPECT_TRUE(abc != Array({'a', 'b'}).data());
  // A value holding a zero unit never equals an array.
  EXPECT_FALSE(Units({'a', 0}) == Array({'a'}).data());
  EXPECT_TRUE(vString() == Array({}).data());
}

TEST(StringEquality, WithCodePoints) {
  struct Case {
    vString value;
    uint32_t codePoint;
    bool equal;
  } cases[] = {
      {Utf8("A"), 0x41, true},
      {Utf8("AB"), 0x41, false},
      {vString(), 0, false},
      {Units({0}), 0, true},
      {Units({0xD800, 0xDC00}), 0x10000, true},
      {Units({0xD800}), 0x10000, false},
      {Units({0xD800}), 0xD800, true},
      {Units({0xDBFF, 0xDFFF}), 0x10FFFF, true},
      {Units({0xD800, 0xDC00}), 0xD800, false},
      // The pair formulas would give DC00 DC00 and D800 DC00 for these.
      {Units({0xDC00, 0xDC00}), 0x110000, false},
      {Units({0xD800, 0xDC00}), 0x4010000, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value == c.codePoint, c.equal) << std::hex << c.codePoint;
    EXPECT_EQ(c.value != c.codePoint, !c.equal) << std::hex << c.codePoint;
  }
}

TEST(StringConcatenation, AppendAndPlus) {
  vString value = Utf8("ab");
  value.append(value);
  EXPECT_EQ(value, Utf8("abab"));
  value += Array({'c', 0xD800}).data();
  EXPECT_EQ(UnitsOf(value), (U{'a', 'b', 'a', 'b', 'c', 0xD800}));
  value += Units({0, 'z'});  // a vString's zero units are appended too
  EXPECT_EQ(value.length(), 8u);

  const vString left = Utf8("x");
  const vString right = Utf8("y");
  EXPECT_EQ(left + right, Utf8("xy"));
  EXPECT_EQ(left + Array({'1', '2'}).data(), Utf8("x12"));
  EXPECT_EQ(left, Utf8("x"));
  EXPECT_EQ(right, Utf8("y"));
}

TEST(StringEditing, Remove) {
  struct Case {
    uint32_t start;
    uint32_t count;
    const char* result;
  } cases[] =
      {
          {2, 2, "abef"},       {2, npos, "ab"},  {2, 100, "ab"},      {6, 1, "abcdef"},
          {7, 1, "abcdef"},     {0, 0, "abcdef"}, {npos, 1, "abcdef"}, {0, npos, ""},
          {1, 0xFFFFFFFE, "a"},  // start + count overflows 32 bits
      };
  for (const Case& c : cases) {
    vString value = Utf8("abcdef");
    value.remove(c.start, c.count);
    EXPECT_EQ(value, Utf8(c.result)) << c.start << "," << c.count;
  }
}

TEST(StringEditing, SubstringLeftRight) {
  const vString text = Utf8("abcdef");
  struct Case {
    vString actual;
    const char* expected;
  } cases[] = {
      {text.substring(2, 3), "cde"},
      {text.substring(2, npos), "cdef"},
      {text.substring(4, 100), "ef"},
      {text.substring(6, 5), ""},
      {text.substring(0, 0), ""},
      {text.left(0), ""},
      {text.left(100), "abcdef"},
      {text.left(npos), "abcdef"},
      {text.right(2), "ef"},
      {text.right(6), "abcdef"},
      {text.right(0), ""},
      // Beyond the caller's limits: safe answers instead of a failure.
      {text.substring(7, 1), ""},
      {text.substring(npos, npos), ""},
      {text.right(7), "abcdef"},
      {text.right(npos), "abcdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, Utf8(c.expected));
  EXPECT_EQ(text, Utf8("abcdef"));
}

}  // namespace
}  // namespace velto

// What standard C++ code expects of a value type: length, data, moves,
// ordering, hashing, printing and the standard UTF-16 types.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/String.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Units;
using testing::Utf8;

// A std::vector that grows moves its elements only when their move constructor cannot throw;
// otherwise it copies any copyable type. Without this guarantee, the address check in
// VectorGrowthMovesValues would fail.
static_assert(std::is_nothrow_move_constructible_v<vString>);
static_assert(std::is_nothrow_move_assignable_v<vString>);
static_assert(std::is_nothrow_default_constructible_v<vString>);
static_assert(sizeof(vString) == sizeof(string16));

// Empty, short (fits a small-string buffer) and long (heap) values.
std::vector<vString> Samples() {
  return {vString(), Utf8("ab\xF0\x9F\x98\x80"), vString(std::u16string(1000, u'x'))};
}

TEST(StringStdlib, LengthDataAndViews) {
  for (const vString& value : Samples()) {
    const std::u16string copy = value.toU16String();
    // This check must stop the test, because the loop below indexes the copy up to the value's
    // length and would read past a shorter copy.
    ASSERT_EQ(copy.size(), value.length());
    EXPECT_EQ(value.view(), std::u16string_view(copy));
    for (uint32_t i = 0; i < value.length(); ++i) {
      EXPECT_EQ(value.data()[i], value[i]);
      EXPECT_EQ(static_cast<unsigned short>(copy[i]), value[i]);
    }
    EXPECT_EQ(vString(copy), value);
    EXPECT_EQ(vString(value.view()), value);
  }
  // Length counts UTF-16 units: six bytes hold three code points, and the pair makes 1 + 1 + 2 = 4
  // units.
  EXPECT_EQ(Utf8("ab\xF0\x9F\x98\x80").length(), 4u);
  // The count of 3 carries the zero unit into the u16string; built from the pointer alone, it
  // would end after the first letter.
  EXPECT_EQ(vString(std::u16string(u"a\0b", 3)).length(), 3u);
}

TEST(StringStdlib, MovedFromValueIsEmptyAndReusable) {
  for (const vString& sample : Samples()) {
    vString source = sample;
    vString moved(std::move(source));
    EXPECT_EQ(moved, sample);
    // The standard library leaves a moved-from string valid but unspecified; vString is held to
    // more, and must be empty.
    EXPECT_TRUE(source.isEmpty());  // NOLINT(bugprone-use-after-move)
    source.append(Utf8("again"));
    EXPECT_EQ(source, Utf8("again"));

    vString target = Utf8("old");
    target = std::move(moved);
    EXPECT_EQ(target, sample);
    EXPECT_TRUE(moved.isEmpty());  // NOLINT(bugprone-use-after-move)

    vString& alias = target;
    target = std::move(alias);  // self-move keeps the value
    EXPECT_EQ(target, sample);
  }
}

TEST(StringStdlib, VectorGrowthMovesValues) {
  std::vector<vString> values;
  const vString longText(std::u16string(500, u'y'));
  values.push_back(longText);
  // At 500 units the text lies on the heap. A short text could sit inside the object itself, and
  // its address would then change whenever the vector reallocates.
  const unsigned short* firstUnits = values[0].data();
  for (int i = 0; i < 100; ++i) values.push_back(Utf8("z"));
  // A heap buffer that moves keeps its address.
  EXPECT_EQ(values[0].data(), firstUnits);
  EXPECT_EQ(values[0], longText);
}

TEST(StringStdlib, OrderingByCodeUnits) {
  EXPECT_TRUE(Utf8("a") < Utf8("b"));
  EXPECT_TRUE(Utf8("a") < Utf8("ab"));
  EXPECT_FALSE(Utf8("ab") < Utf8("a"));
  EXPECT_FALSE(Utf8("a") < Utf8("a"));
  // A zero unit counts as content, so the empty value is a proper prefix and sorts first.
  EXPECT_TRUE(vString() < Units({0}));
  // Units compare as unsigned 16-bit values: U+FFFF sorts after a pair.
  EXPECT_TRUE(Units({0xD83D, 0xDE00}) < Units({0xFFFF}));
  EXPECT_TRUE(Utf8("Z") < Utf8("a"));
}

TEST(StringStdlib, KeysOrderedAndUnorderedContainers) {
  std::map<vString, int> ordered;
  std::unordered_map<vString, int> unordered;
  const char* keys[] = {"", "a", "b", "ab", "\xF0\x9F\x98\x80", "\xC3\xA9"};
  int n = 0;
  for (const char* key : keys) {
    ordered[Utf8(key)] = n;
    unordered[Utf8(key)] = n;
    ++n;
  }
  // The second pass repeats the key order, so each key must still hold its own index; two keys
  // taken as equal would have overwritten one.
  n = 0;
  for (const char* key : keys) {
    EXPECT_EQ(ordered.at(Utf8(key)), n);
    EXPECT_EQ(unordered.at(Utf8(key)), n);
    ++n;
  }
  EXPECT_EQ(unordered.count(Utf8("c")), 0u);
  EXPECT_EQ(ordered.begin()->first, vString());

  // Equality must count the trailing zero unit, or the two values could collapse into one element.
  std::unordered_set<vString> set{Units({'a', 0}), Units({'a'})};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(std::hash<vString>()(Utf8("key")), std::hash<vString>()(Utf8("key")));
}

TEST(StringStdlib, PrintsUtf8) {
  std::ostringstream out;
  // The unpaired surrogate has no UTF-8 form and prints as U+FFFD, the bytes EF BF BD.
  out << Utf8("h\xC3\xA9") << '|' << Units({0xD800});
  EXPECT_EQ(out.str(), "h\xC3\xA9|\xEF\xBF\xBD");
  // GoogleTest's printed form has quotes around the text, which the stream operator above does not
  // write.
  EXPECT_EQ(::testing::PrintToString(Utf8("x y")), "\"x y\"");
}

}  // namespace
}  // namespace velto

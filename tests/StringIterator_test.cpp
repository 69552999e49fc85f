// Walking a string by code units and code points, and the log lines of
// units that cannot be decoded.
#include "common/StringIterator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/String.h"
#include "tests/LogCapture.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::LogCapture;
using testing::Units;

constexpr uint32_t npos = vString::npos;
constexpr int kError = 6;
// Tags are compared whole, number included. Forward and backward decoding log under different
// ones, so a tag also proves which direction failed.
constexpr char kForwardTag[] = "common/StringIterator (56) ";
constexpr char kBackwardTag[] = "common/StringIterator (85) ";
// What the UTF-8 form of a text makes of an unpaired surrogate.
#define REPLACEMENT "\xEF\xBF\xBD"

// The iterator's position, read through a copy stepped back to the start.
uint32_t PositionOf(vStringIterator probe) {
  // The probe is a copy, so the caller's iterator stays where it is. previous() steps over one
  // unit at a time, which makes the result a count of units: 3 after 'a' and a surrogate pair.
  uint32_t position = 0;
  while (probe.hasPrevious()) {
    probe.previous();
    ++position;
  }
  return position;
}

// What one step returned, and the iterator's index() and position after it. The index names where
// the code point read begins, the position is the gap where the iterator stands: after U+10000 at
// units 1 and 2, the index is 1 both ways, but the position is 3 forwards and 1 backwards.
struct Step {
  uint32_t value;
  uint32_t index;
  uint32_t position;
};

// An expected log line. The priority is left out because every line is checked against kError.
struct Line {
  const char* tag;
  const char* message;
};

struct WalkCase {
  const char* name;
  // Does not own its units. They live as long as the cases array that is initialised in place, so
  // a case must not be copied to outlive it.
  std::initializer_list<unsigned short> text;
  // Counted in units; the backward cases start at the length of the text.
  uint32_t start;
  bool forward;  // nextChar32 while hasNext, else previousChar32 while hasPrevious
  std::vector<Step> steps;
  std::vector<Line> log;
};

// Each row gives the text, the start, the direction, the expected steps and the expected log. A
// failed decoding returns 0, just as a NUL unit does, and only the log tells them apart. In "two
// lone lows" the first low is skipped, the second is logged as Index:1, and the step ends at
// position 2 with index 0.
TEST(StringIteratorWalk, StepsByCodePointsAndLogsUndecodableUnits) {
  // clang-format off
  const WalkCase cases[] = {
      {"pair forwards", {'a', 0xD800, 0xDC00, 'b'}, 0, true,
       {{'a', 0, 1}, {0x10000, 1, 3}, {'b', 3, 4}}, {}},
      {"pair backwards", {'a', 0xD800, 0xDC00, 'b'}, 4, false,
       {{'b', 3, 3}, {0x10000, 1, 1}, {'a', 0, 0}}, {}},
      {"from inside a pair", {'a', 0xD800, 0xDC00, 'b'}, 2, true, {{'b', 3, 4}}, {}},
      {"back from inside a pair", {'a', 0xD800, 0xDC00, 'b'}, 2, false,
       {{0x10000, 1, 1}, {'a', 0, 0}}, {}},
      {"lone high in the middle", {'a', 0xD800, 'b'}, 0, true,
       {{'a', 0, 1}, {0, 1, 2}, {'b', 2, 3}},
       {{kForwardTag, "This should never happen. Index:1 \tString:a" REPLACEMENT "b"}}},
      {"lone high in the middle, backwards", {'a', 0xD800, 'b'}, 3, false,
       {{'b', 2, 2}, {0, 1, 1}, {'a', 0, 0}},
       {{kBackwardTag, "This should never happen. Index:1 \tString:a" REPLACEMENT "b"}}},
      {"lone high at the start", {0xD800, 'a'}, 0, true, {{0, 0, 1}, {'a', 1, 2}},
       {{kForwardTag, "This should never happen. Index:0 \tString:" REPLACEMENT "a"}}},
      {"lone high at the end", {'a', 0xD800}, 0, true, {{'a', 0, 1}, {0, 1, 2}},
       {{kForwardTag, "This should never happen. Index:1 \tString:a" REPLACEMENT}}},
      {"lone high at the end, backwards", {'a', 0xD800}, 2, false, {{0, 1, 1}, {'a', 0, 0}},
       {{kBackwardTag, "This should never happen. Index:1 \tString:a" REPLACEMENT}}},
      {"high before high", {0xD800, 0xD800, 0xDC00}, 0, true, {{0, 0, 1}, {0x10000, 1, 3}},
       {{kForwardTag,
         "This should never happen. Index:0 \tString:" REPLACEMENT "\xF0\x90\x80\x80"}}},
      // A lone low surrogate is passed over silently in both directions...
      {"lone low in the middle", {'a', 0xDC00, 'b'}, 0, true, {{'a', 0, 1}, {'b', 2, 3}}, {}},
      {"lone low in the middle, backwards", {'a', 0xDC00, 'b'}, 3, false,
       {{'b', 2, 2}, {'a', 0, 0}}, {}},
      {"lone low at the start", {0xDC00, 'a'}, 0, true, {{'a', 1, 2}}, {}},
      {"lone low at the end, backwards", {'a', 0xDC00}, 2, false, {{'a', 0, 0}}, {}},
      // ...unless a unit it cannot pass over follows: another low one, or
      // backwards, the start of the text.
      {"two lone lows", {0xDC00, 0xDC00, 'a'}, 0, true, {{0, 0, 2}, {'a', 2, 3}},
       {{kForwardTag, "This should never happen. Index:1 \tString:" REPLACEMENT REPLACEMENT "a"}}},
      {"lone low at the start, backwards", {0xDC00, 'a'}, 2, false, {{'a', 1, 1}, {0, npos, 0}},
       {{kBackwardTag, "This should never happen. Index:0 \tString:" REPLACEMENT "a"}}},
      {"NUL units are code points", {0, 'a', 0}, 0, true, {{0, 0, 1}, {'a', 1, 2}, {0, 2, 3}}, {}},
      {"empty", {}, 0, true, {}, {}},
  };
  // clang-format on
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case keeps lines of earlier cases out of the count. PositionOf runs
    // inside it too, so its unit steps must not log anything.
    LogCapture log;
    vStringIterator it(Units(c.text), c.start);
    std::vector<Step> steps;
    while (c.forward ? it.hasNext() : it.hasPrevious()) {
      const uint32_t value = c.forward ? it.nextChar32() : it.previousChar32();
      steps.push_back({value, it.index(), PositionOf(it)});
      // Stops a walk that makes no progress. No text here has more than four units, so eight steps
      // are ample.
      ASSERT_LE(steps.size(), 8u) << "the walk does not end";
    }
    // Has to be fatal, because the loop below indexes both vectors by the same i.
    ASSERT_EQ(steps.size(), c.steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].value, c.steps[i].value) << "step " << i;
      EXPECT_EQ(steps[i].index, c.steps[i].index) << "step " << i;
      EXPECT_EQ(steps[i].position, c.steps[i].position) << "step " << i;
    }
    ASSERT_EQ(log.lines().size(), c.log.size());
    for (std::size_t i = 0; i < c.log.size(); ++i) {
      EXPECT_EQ(log.lines()[i].priority, kError);
      EXPECT_EQ(log.lines()[i].tag, c.log[i].tag);
      EXPECT_EQ(log.lines()[i].message, c.log[i].message);
    }
  }
}

TEST(StringIterator, EmptyTextAnswersZeroAndStaysPut) {
  LogCapture log;
  // The string is a temporary that is gone after this line; the iterator lives on with its own
  // copy.
  vStringIterator it = vString().iterator();
  EXPECT_FALSE(it.hasNext());
  EXPECT_FALSE(it.hasPrevious());
  EXPECT_EQ(it.next(), 0u);
  EXPECT_EQ(it.previous(), 0u);
  EXPECT_EQ(it.nextChar32(), 0u);
  EXPECT_EQ(it.previousChar32(), 0u);
  EXPECT_EQ(it.index(), 0u);
  // The neighbours are answered even without text: 1 after index 0, and npos for nothing before
  // it.
  EXPECT_EQ(it.nextIndex(), 1u);
  EXPECT_EQ(it.previousIndex(), npos);
  EXPECT_EQ(PositionOf(it), 0u);
  EXPECT_TRUE(log.lines().empty());
}

TEST(StringIterator, NeighbourIndicesKnowPairs) {
  const vString text = Units({'a', 0xD800, 0xDC00, 'b'});
  vStringIterator it = text.iterator();
  EXPECT_EQ(it.index(), 0u);
  EXPECT_EQ(it.nextIndex(), 1u);
  EXPECT_EQ(it.previousIndex(), npos);
  // index() is 0 before the first step as well as after it, so this call reads 'a' and leaves the
  // index unchanged.
  it.nextChar32();
  it.nextChar32();  // U+10000
  EXPECT_EQ(it.index(), 1u);
  // Skips both halves of the pair, from 1 to 3.
  EXPECT_EQ(it.nextIndex(), 3u);
  EXPECT_EQ(it.previousIndex(), 0u);
  it.nextChar32();  // b
  EXPECT_EQ(it.index(), 3u);
  EXPECT_EQ(it.nextIndex(), 4u);  // the length, although nothing is there
  // Names the high half at 1, not the low half at 2 just before b.
  EXPECT_EQ(it.previousIndex(), 1u);
  EXPECT_FALSE(it.hasNext());
  EXPECT_EQ(it.nextChar32(), 0u);
  EXPECT_EQ(PositionOf(it), 4u);
}

TEST(StringIterator, UnitStepsReturnSurrogatesOneAtATime) {
  const vString text = Units({'a', 0xD800, 0xDC00, 'b'});
  vStringIterator it = text.iterator();
  EXPECT_EQ(it.next(), 'a');
  EXPECT_EQ(it.next(), 0xD800);
  // The position is now 2, between the halves, while the index names the unit just read.
  EXPECT_EQ(it.index(), 1u);
  // The low half that next() left behind is no code point of its own.
  vStringIterator split = it;
  // Starting on the low half at 2, the code point step passes over it and reads b at 3. Only the
  // copy moves, so the original still reads the low half next.
  EXPECT_EQ(split.nextChar32(), 'b');
  EXPECT_EQ(split.index(), 3u);
  EXPECT_EQ(it.next(), 0xDC00);
  EXPECT_EQ(it.index(), 1u);  // names the pair's high half
  EXPECT_EQ(it.next(), 'b');
  // At the end next() returns 0 and does not move, as the position of 4 confirms.
  EXPECT_EQ(it.next(), 0u);
  EXPECT_EQ(PositionOf(it), 4u);
  EXPECT_EQ(it.previous(), 'b');
  EXPECT_EQ(it.previous(), 0xDC00);
  // Reading the low half backwards also gives the index of the pair's start, as it did forwards.
  EXPECT_EQ(it.index(), 1u);
  EXPECT_EQ(it.previous(), 0xD800);
  EXPECT_EQ(it.previous(), 'a');
  EXPECT_EQ(it.previous(), 0u);
  EXPECT_EQ(PositionOf(it), 0u);
}

TEST(StringIterator, HalfAPairAheadIsNoCodePoint) {
  vStringIterator it = Units({0xD800, 0xDC00}).iterator();
  EXPECT_EQ(it.next(), 0xD800);
  // One unit is left, but hasNext() speaks of code points. A loop on it would therefore not see
  // this low half, which next() could still return.
  EXPECT_FALSE(it.hasNext());
  // From position 1 the step back passes only the high half, yet it returns the whole pair by
  // combining it with the low half ahead.
  EXPECT_EQ(it.previousChar32(), 0x10000u);
  EXPECT_EQ(PositionOf(it), 0u);
  EXPECT_EQ(it.index(), 0u);
}

TEST(StringIterator, SkipOfATrailingLowSurrogateReachesTheEnd) {
  LogCapture log;
  vStringIterator it = Units({'a', 0xDC00}).iterator();
  EXPECT_EQ(it.nextChar32(), 'a');
  EXPECT_FALSE(it.hasNext());
  // Nothing to decode follows the low surrogate, so the call returns 0 but still moves from
  // position 1 to 2, without a log line. The next call finds nothing left and stays.
  EXPECT_EQ(it.nextChar32(), 0u);
  EXPECT_EQ(PositionOf(it), 2u);
  EXPECT_EQ(it.nextChar32(), 0u);
  EXPECT_EQ(PositionOf(it), 2u);
  EXPECT_TRUE(log.lines().empty());
}

TEST(StringIterator, LowSurrogateAtTheStartReachedBackwardsIsLogged) {
  LogCapture log;
  vStringIterator it = Units({0xDC00, 'a'}).iterator();
  EXPECT_EQ(it.next(), 0xDC00);
  EXPECT_EQ(it.previousChar32(), 0u);
  EXPECT_EQ(PositionOf(it), 0u);
  // The message names unit 0, while the iterator itself ends with no valid index: callers must not
  // use index() to read the text after such a step.
  EXPECT_EQ(it.index(), npos);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].priority, kError);
  EXPECT_EQ(log.lines()[0].tag, kBackwardTag);
  EXPECT_EQ(log.lines()[0].message, "This should never happen. Index:0 \tString:" REPLACEMENT "a");
}

TEST(StringIterator, StartBeyondTheEndStandsAtTheEnd) {
  // A start of 10 is cut down to the length, 2, so walking backwards begins with the last unit.
  vStringIterator it(Units({'a', 'b'}), 10);
  EXPECT_FALSE(it.hasNext());
  EXPECT_EQ(PositionOf(it), 2u);
  EXPECT_EQ(it.previousChar32(), 'b');
  // npos is cut down the same way, which makes it a way to start at the end without knowing the
  // length.
  vStringIterator atNpos(Units({'a', 'b'}), npos);
  EXPECT_EQ(PositionOf(atNpos), 2u);
}

TEST(StringIterator, OwnsItsCopyOfTheText) {
  vString text = Units({'a', 'b'});
  vStringIterator it = text.iterator();
  // Replacing the string must not disturb the iterator, which goes on reading 'a' and 'b'.
  text = Units({'x'});
  EXPECT_EQ(it.nextChar32(), 'a');
  vStringIterator copy = it;
  EXPECT_EQ(copy.nextChar32(), 'b');
  EXPECT_EQ(it.index(), 0u);  // the copy moved alone
  EXPECT_EQ(it.nextChar32(), 'b');
}

TEST(StringIterator, MovedFromIteratorIsEmpty) {
  // Containers such as std::vector move their elements when they grow only if that cannot throw,
  // and otherwise copy them where they can.
  static_assert(std::is_nothrow_move_constructible<vStringIterator>::value, "");
  vStringIterator source(Units({'a', 'b', 'c'}), 3);
  vStringIterator moved = std::move(source);
  EXPECT_EQ(moved.previousChar32(), 'c');
  // Using the moved-from iterator is the point here.
  EXPECT_FALSE(source.hasPrevious());
  // Both directions must report nothing, although the source stood at position 3 before the move;
  // a position kept without its text would point past the end.
  EXPECT_FALSE(source.hasNext());
  EXPECT_EQ(source.previous(), 0u);
  EXPECT_EQ(source.previousChar32(), 0u);
  vStringIterator target = Units({'z'}).iterator();
  // The assignment drops the text "z" and takes over both text and position. moved stood at 2
  // after returning 'c', so 'b' comes next, and moved itself is left empty.
  target = std::move(moved);
  EXPECT_EQ(target.previousChar32(), 'b');
  EXPECT_EQ(moved.previous(), 0u);
}

}  // namespace
}  // namespace velto

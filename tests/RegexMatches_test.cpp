// vRegex::allMatches: every match of a subject in one walk, in each subject
// form, against ICU's own walk over UTF-16 and the byte walk that find() has
// always mapped positions with; empty matches, groups, limits mid-walk, and
// the UTF-8 subject that find() keeps between calls.
#include <gtest/gtest.h>
#include <unicode/uregex.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/RegularExpression.h"
#include "common/SharedRegex.h"
#include "common/String.h"
#include "common/UTFConversionUtil.h"
#include "common/unicode/Utf8Sequence.h"
#include "tests/LogCapture.h"
#include "tests/RegexTestUtil.h"
#include "tests/TestUtil.h"

namespace velto {
namespace {

using testing::Create;
using testing::FindIn;
using testing::Found;
using testing::Utf8;
using Status = vRegex::Status;

// One match with its first group, as the walk reports them.
struct Seen {
  int64_t start, length, groupStart, groupLength;
  bool operator==(const Seen& o) const {
    return start == o.start && length == o.length && groupStart == o.groupStart &&
           groupLength == o.groupLength;
  }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{" << s.start << "," << s.length << " g1 " << s.groupStart << "," << s.groupLength
             << "}";
}

std::vector<Seen> Collect(vRegexMatches matches) {
  std::vector<Seen> seen;
  for (const vRegexMatch& m : matches) {
    seen.push_back({m.start(), m.length(), m.groupStart(1), m.groupLength(1)});
  }
  return seen;
}

// ICU's own walk over the units, with group 1: the reference in units.
std::vector<Seen> IcuWalk(const char* pattern, const vString& text) {
  std::vector<Seen> seen;
  if (text.length() == 0) return seen;
  UErrorCode status = U_ZERO_ERROR;
  const vString p = Utf8(pattern);
  URegularExpression* regex = uregex_open(reinterpret_cast<const UChar*>(p.data()),
                                          static_cast<int32_t>(p.length()), 0, nullptr, &status);
  uregex_setText(regex, reinterpret_cast<const UChar*>(text.data()),
                 static_cast<int32_t>(text.length()), &status);
  const bool hasGroup = uregex_groupCount(regex, &status) >= 1;
  while (U_SUCCESS(status) && uregex_findNext(regex, &status)) {
    const int32_t s = uregex_start(regex, 0, &status);
    const int32_t e = uregex_end(regex, 0, &status);
    int64_t gs = -1, gl = 0;
    if (hasGroup && uregex_start(regex, 1, &status) >= 0) {
      gs = uregex_start(regex, 1, &status);
      gl = uregex_end(regex, 1, &status) - gs;
    }
    seen.push_back({s, e - s, gs, gl});
  }
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  uregex_close(regex);
  return seen;
}

// Positions in units mapped to bytes with the sequence walk, from byte 0
// every time: slow, but the rule that find() has always used.
int64_t BytesAt(const std::string& bytes, int64_t unit) {
  unicode::Utf8UnitCursor walk(bytes.data(), bytes.size());
  walk.toUnit(static_cast<std::size_t>(unit));
  return static_cast<int64_t>(walk.byte());
}

std::vector<Seen> InBytes(const std::vector<Seen>& units, const std::string& bytes) {
  std::vector<Seen> seen;
  for (const Seen& s : units) {
    const int64_t start = BytesAt(bytes, s.start);
    const int64_t gs = s.groupStart < 0 ? -1 : BytesAt(bytes, s.groupStart);
    seen.push_back({start, BytesAt(bytes, s.start + s.length) - start, gs,
                    s.groupStart < 0 ? 0 : BytesAt(bytes, s.groupStart + s.groupLength) - gs});
  }
  return seen;
}

std::vector<Seen> InCodePoints(const std::vector<Seen>& units, const vString& text) {
  const auto at = [&text](int64_t unit) {
    return static_cast<int64_t>(
        UTFConversionUtil::convertOffsetFromUTF16toUTF32(text.data(), static_cast<uint32_t>(unit)));
  };
  std::vector<Seen> seen;
  for (const Seen& s : units) {
    const int64_t gs = s.groupStart < 0 ? -1 : at(s.groupStart);
    seen.push_back({at(s.start), at(s.start + s.length) - at(s.start), gs,
                    s.groupStart < 0 ? 0 : at(s.groupStart + s.groupLength) - gs});
  }
  return seen;
}

// Text of `characters` characters drawn from 1- to 4-byte ones, digits and,
// when `illFormed`, the ill-formed sequences of every length; fixed seed.
std::string MixedUtf8(std::size_t characters, bool illFormed, uint32_t seed) {
  static const char* const kPieces[] = {
      "a",           "7", "42", " ", "\xC3\xA9", "\xD0\xB6", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
      "\xEF\xBF\xBD"};
  static const char* const kIllFormed[] = {
      "\xFF", "\x80", "\xE4\xB8", "\xF0\x9F\x98", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80"};
  std::mt19937 random(seed);
  std::string text;
  for (std::size_t i = 0; i < characters; ++i) {
    if (illFormed && random() % 9 == 0) {
      text += kIllFormed[random() % (sizeof kIllFormed / sizeof *kIllFormed)];
    } else {
      text += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    }
  }
  return text;
}

std::vector<unsigned int> CodePointsOf(const vString& text) {
  std::vector<unsigned int> codePoints;
  for (uint32_t i = 0; i < text.length(); ++i) {
    uint32_t at = i, c = 0;
    text.char32At(&at, &c);
    codePoints.push_back(c);
    i = at;
  }
  return codePoints;
}

// Patterns that match often, never, emptily, with a group that takes part
// sometimes, and with a group before the match (lookbehind).
const char* const kPatterns[] = {
    "[0-9]+", "\\p{L}+", "x*", "(\\p{Han})|\\d", "(?<=(\\x{FFFD}))\\S", ".", "\\x{1F600}", "zz"};

TEST(RegexAllMatches, EveryFormAgreesWithIcuAcrossBlockBoundaries) {
  // Lengths around the position map's blocks (256 units) and several of them.
  for (std::size_t characters : {1u, 2u, 200u, 255u, 257u, 700u, 3000u}) {
    for (bool illFormed : {false, true}) {
      const std::string bytes = MixedUtf8(characters, illFormed, static_cast<uint32_t>(characters));
      const vString text(bytes.data(), static_cast<uint32_t>(bytes.size()));
      std::vector<unsigned short> array(text.data(), text.data() + text.length());
      array.push_back(0);
      const std::vector<unsigned int> utf32 = CodePointsOf(text);
      for (const char* pattern : kPatterns) {
        SCOPED_TRACE(std::string(pattern) + " over " + std::to_string(bytes.size()) + " bytes" +
                     (illFormed ? ", ill-formed" : ""));
        std::unique_ptr<vRegex> regex = Create(pattern);
        ASSERT_NE(regex, nullptr);
        const std::vector<Seen> units = IcuWalk(pattern, text);
        EXPECT_EQ(Collect(regex->allMatches(text)), units);
        EXPECT_EQ(Collect(regex->allMatches(array.data())), units);
        const std::vector<Seen> inBytes = InBytes(units, bytes);
        EXPECT_EQ(Collect(regex->allMatches(bytes)), inBytes);
        EXPECT_EQ(Collect(regex->allMatches(bytes.c_str())), inBytes);
        // Decoded text holds U+FFFD for ill-formed input, a scalar value.
        EXPECT_EQ(Collect(regex->allMatches(utf32.data(), static_cast<uint32_t>(utf32.size()))),
                  InCodePoints(units, text));
      }
    }
  }
}

// Well-formed text without U+FFFD maps positions by the formula alone; a
// leading letter puts every pair across the map's block boundaries.
TEST(RegexAllMatches, PositionsHoldWhereABlockBoundaryCutsAPair) {
  for (const char* lead : {"", "a", "\xC3\xA9"}) {
    std::string bytes = lead;
    for (int i = 0; i < 700; ++i) bytes += i % 5 == 4 ? "x" : "\xF0\x9F\x98\x80";
    const vString text(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const std::vector<unsigned int> utf32 = CodePointsOf(text);
    for (const char* pattern : {"x", "\\x{1F600}{2}", "."}) {
      SCOPED_TRACE(std::string(pattern) + " after \"" + lead + "\"");
      std::unique_ptr<vRegex> regex = Create(pattern);
      ASSERT_NE(regex, nullptr);
      const std::vector<Seen> units = IcuWalk(pattern, text);
      EXPECT_EQ(Collect(regex->allMatches(bytes)), InBytes(units, bytes));
      EXPECT_EQ(Collect(regex->allMatches(utf32.data(), static_cast<uint32_t>(utf32.size()))),
                InCodePoints(units, text));
    }
  }
}

TEST(RegexAllMatches, NonEmptyMatchesAreThoseOfTheFindLoop) {
  const std::string bytes = MixedUtf8(2000, true, 7);
  for (const char* pattern : {"[0-9]+", "\\p{L}+", "\\x{FFFD}"}) {
    std::unique_ptr<vRegex> regex = Create(pattern);
    std::vector<Found> loop;
    for (uint32_t at = 0;;) {
      const Found f = FindIn(*regex, bytes, at);
      if (!f.found) break;
      loop.push_back(f);
      at = static_cast<uint32_t>(f.start) + f.length;
    }
    std::vector<Found> walked;
    for (const vRegexMatch& m : regex->allMatches(bytes)) {
      walked.push_back({true, m.start(), m.length()});
    }
    EXPECT_EQ(walked, loop) << pattern;
    EXPECT_GT(loop.size(), 10u) << pattern;
  }
}

TEST(RegexAllMatches, EmptyMatchesStepWholeCharacters) {
  std::unique_ptr<vRegex> none = Create("x*");
  // é (2 bytes, 1 unit), 😀 (4 bytes, a pair), 中 (3 bytes): an empty match
  // at each boundary and at the end, never inside a pair or a sequence.
  const std::string bytes = "\xC3\xA9\xF0\x9F\x98\x80\xE4\xB8\xAD";
  const std::vector<Seen> inBytes = {{0, 0, -1, 0}, {2, 0, -1, 0}, {6, 0, -1, 0}, {9, 0, -1, 0}};
  EXPECT_EQ(Collect(none->allMatches(bytes)), inBytes);
  const vString text = Utf8(bytes.c_str());
  const std::vector<Seen> inUnits = {{0, 0, -1, 0}, {1, 0, -1, 0}, {3, 0, -1, 0}, {4, 0, -1, 0}};
  EXPECT_EQ(Collect(none->allMatches(text)), inUnits);
  const std::vector<unsigned int> utf32 = {0xE9, 0x1F600, 0x4E2D};
  const std::vector<Seen> inCodePoints = {
      {0, 0, -1, 0}, {1, 0, -1, 0}, {2, 0, -1, 0}, {3, 0, -1, 0}};
  EXPECT_EQ(Collect(none->allMatches(utf32.data(), 3)), inCodePoints);
  // Lone surrogates are characters of their own.
  const vString lone = testing::Units({0xDC00, 'a', 0xD800});
  const std::vector<Seen> inLone = {{0, 0, -1, 0}, {1, 0, -1, 0}, {2, 0, -1, 0}, {3, 0, -1, 0}};
  EXPECT_EQ(Collect(none->allMatches(lone)), inLone);
  // Empty and non-empty matches in turn, as ICU walks them.
  std::unique_ptr<vRegex> as = Create("a*");
  EXPECT_EQ(Collect(as->allMatches(std::string("baa"))),
            (std::vector<Seen>{{0, 0, -1, 0}, {1, 2, -1, 0}, {3, 0, -1, 0}}));
}

TEST(RegexAllMatches, GroupsCountTheSubjectsUnits) {
  std::unique_ptr<vRegex> either = Create("(\\x{E9})|(b)");
  // "éb" in bytes: é is 0..2, b at 2.
  std::vector<std::vector<int64_t>> seen;
  for (const vRegexMatch& m : either->allMatches(std::string("\xC3\xA9"
                                                             "b"))) {
    EXPECT_EQ(m.groupCount(), 2u);
    seen.push_back({m.groupStart(0), m.groupLength(0), m.groupStart(1), m.groupLength(1),
                    m.groupStart(2), m.groupLength(2), m.groupStart(3), m.groupLength(3)});
  }
  const std::vector<std::vector<int64_t>> expected = {{0, 2, 0, 2, -1, 0, -1, 0},
                                                      {2, 1, -1, 0, 2, 1, -1, 0}};
  EXPECT_EQ(seen, expected);

  // A group before the match (lookbehind) and one after it (lookahead).
  std::unique_ptr<vRegex> around = Create("(?<=(\\x{1F600}))x(?=(\\x{4E2D}))");
  const std::string bytes = "\xF0\x9F\x98\x80x\xE4\xB8\xAD";
  int count = 0;
  for (const vRegexMatch& m : around->allMatches(bytes)) {
    ++count;
    EXPECT_EQ(m.start(), 4);
    EXPECT_EQ(m.groupStart(1), 0);
    EXPECT_EQ(m.groupLength(1), 4u);
    EXPECT_EQ(m.groupStart(2), 5);
    EXPECT_EQ(m.groupLength(2), 3u);
  }
  EXPECT_EQ(count, 1);
  const std::vector<unsigned int> utf32 = {0x1F600, 'x', 0x4E2D};
  for (const vRegexMatch& m : around->allMatches(utf32.data(), 3)) {
    EXPECT_EQ(m.groupStart(1), 0);
    EXPECT_EQ(m.groupLength(1), 1u);
    EXPECT_EQ(m.groupStart(2), 2);
  }
}

TEST(RegexAllMatches, NothingToWalk) {
  std::unique_ptr<vRegex> star = Create("a*");
  const vString empty;
  EXPECT_TRUE(Collect(star->allMatches(empty)).empty());  // an empty subject never matches
  EXPECT_TRUE(Collect(star->allMatches(std::string())).empty());
  EXPECT_TRUE(Collect(star->allMatches(static_cast<const char*>(nullptr))).empty());
  EXPECT_TRUE(Collect(star->allMatches(static_cast<const unsigned short*>(nullptr))).empty());
  EXPECT_TRUE(Collect(star->allMatches(static_cast<const unsigned int*>(nullptr), 9)).empty());
  // A start at or past the end, and past a zero byte or value.
  EXPECT_TRUE(Collect(star->allMatches(std::string("aa"), 2)).empty());
  EXPECT_TRUE(Collect(star->allMatches(std::string("a\0a", 3), 2)).empty());
  const std::vector<unsigned int> zero = {'a', 0, 'a'};
  EXPECT_TRUE(Collect(star->allMatches(zero.data(), 3, 2)).empty());
  vRegex nothing(nullptr);
  const vString abc = Utf8("abc");
  vRegexMatches walk = nothing.allMatches(abc);
  EXPECT_TRUE(Collect(std::move(walk)).empty());

  // A UTF-32 value that is not a scalar value empties the subject (logged).
  testing::LogCapture log;
  const std::vector<unsigned int> invalid = {'a', 0x110000};
  vRegexMatches bad = star->allMatches(invalid.data(), 2);
  EXPECT_EQ(bad.begin(), bad.end());
  EXPECT_EQ(bad.status(), Status::kNoMatch);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(RegexAllMatches, StartInsideACharacterMovesForward) {
  std::unique_ptr<vRegex> any = Create(".");
  const std::string bytes =
      "a\xF0\x9F\x98\x80"
      "b";
  for (uint32_t inside : {2u, 3u, 4u}) {
    EXPECT_EQ(Collect(any->allMatches(bytes, inside)), (std::vector<Seen>{{5, 1, -1, 0}}));
  }
  const vString pair(u"a\U0001F600b");
  EXPECT_EQ(Collect(any->allMatches(pair, 2)), (std::vector<Seen>{{3, 1, -1, 0}}));
  EXPECT_EQ(Collect(any->allMatches(pair, 1)), (std::vector<Seen>{{1, 2, -1, 0}, {3, 1, -1, 0}}));
}

TEST(RegexAllMatches, LimitReachedMidWalkEndsItAndSaysWhy) {
  testing::LogCapture log;
  std::unique_ptr<vRegex> regex = Create("b|(a+)+$");
  regex->setLimits({100, 0});
  const std::string subject = "b b " + std::string(40, 'a') + "c";
  vRegexMatches walk = regex->allMatches(subject);
  std::vector<Seen> seen;
  for (const vRegexMatch& m : walk) seen.push_back({m.start(), m.length(), -1, 0});
  EXPECT_EQ(seen, (std::vector<Seen>{{0, 1, -1, 0}, {2, 1, -1, 0}}));
  EXPECT_EQ(walk.status(), Status::kLimitReached);
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kLimitReached);
  EXPECT_TRUE(log.checks().empty());  // the caller's own limit

  // Without a limit the walk reports its normal end.
  std::unique_ptr<vRegex> b = Create("b");
  vRegexMatches plain = b->allMatches(subject);
  EXPECT_EQ(Collect(std::move(plain)).size(), 2u);
}

// ICU's findNext never clears its step count, so a walk that handed it the
// whole budget once ran out after a few cheap searches. Segments of 'a'
// (each one search of many steps) ended by '!', under the smallest budget:
// every form walks as ICU does without limits, \G, empty matches,
// lookbehind and anchors included, and as a find() loop where no \G and
// no empty match make the two differ.
TEST(RegexAllMatches, EachSearchOfTheWalkHasTheWholeBudget) {
  struct Case {
    const char* pattern;
    bool likeFindLoop;
  };
  const Case kCases[] = {
      {"(?:a|b)+!", true},     {"(?<=!)(?:a|b)+!", true}, {"\\b(?:a|b)+!", true},
      {"\\G(?:a|b)+!", false}, {"(?:a|b)*", false},       {"(?:a|b)+(?=!)|!", true},
      {"^(?:a|b)+!", true},    {"!$|(?:a|b)+!", true},    {"\\G(?:a|b)*!?", false},
  };
  for (const std::size_t segment : {std::size_t{1000}, std::size_t{2000}}) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes += std::string(segment, 'a') + "!";
    const vString text = Utf8(bytes.c_str());
    const std::u16string units(reinterpret_cast<const char16_t*>(text.data()), text.length());
    const std::vector<unsigned int> utf32 = CodePointsOf(text);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.pattern) + " over segments of " + std::to_string(segment));
      const std::vector<Seen> reference = IcuWalk(c.pattern, text);
      ASSERT_FALSE(reference.empty());
      std::unique_ptr<vRegex> regex = Create(c.pattern);
      regex->setLimits({1, 0});
      std::unique_ptr<vSharedRegex> shared(vSharedRegex::create(c.pattern, true));
      shared->setLimits({1, 0});
      // Every subject here is ASCII: positions agree in every form's units.
      const auto expectWalk = [&reference](vRegexMatches walk, const char* form) {
        std::vector<Seen> seen;
        for (const vRegexMatch& m : walk) seen.push_back({m.start(), m.length(), -1, 0});
        std::vector<Seen> expected;
        for (const Seen& s : reference) expected.push_back({s.start, s.length, -1, 0});
        EXPECT_EQ(seen, expected) << form;
        EXPECT_EQ(walk.status(), Status::kNoMatch) << form;
      };
      expectWalk(regex->allMatches(text), "vString");
      expectWalk(regex->allMatches(reinterpret_cast<const unsigned short*>(units.c_str())),
                 "UTF-16");
      expectWalk(regex->allMatches(bytes), "UTF-8");
      expectWalk(regex->allMatches(bytes.c_str()), "char array");
      expectWalk(regex->allMatches(utf32.data(), static_cast<uint32_t>(utf32.size())), "UTF-32");
      expectWalk(shared->allMatches(text), "shared vString");
      expectWalk(shared->allMatches(bytes), "shared UTF-8");
      if (!c.likeFindLoop) continue;
      std::unique_ptr<vRegex> unlimited = Create(c.pattern);
      std::vector<Seen> loop;
      for (uint32_t at = 0;;) {
        const Found f = FindIn(*unlimited, text, at);
        if (!f.found) break;
        loop.push_back({f.start, f.length, -1, 0});
        at = static_cast<uint32_t>(f.start) + f.length;
      }
      std::vector<Seen> walked;
      for (const vRegexMatch& m : regex->allMatches(text)) {
        walked.push_back({m.start(), m.length(), -1, 0});
      }
      EXPECT_EQ(walked, loop);
    }
  }
}

TEST(RegexAllMatches, TheObjectStaysFreeDuringItsWalk) {
  std::unique_ptr<vRegex> digits = Create("[0-9]+");
  const std::string subject = "1 22 333";
  std::vector<Seen> seen;
  vRegexMatches walk = digits->allMatches(subject);
  for (auto it = walk.begin(); it != walk.end(); ++it) {
    EXPECT_EQ(FindIn(*digits, std::string("xx9"), 0), (Found{true, 2, 1}));
    seen.push_back({it->start(), it->length(), -1, 0});
  }
  EXPECT_EQ(seen, (std::vector<Seen>{{0, 1, -1, 0}, {2, 2, -1, 0}, {5, 3, -1, 0}}));
  EXPECT_EQ(walk.status(), Status::kNoMatch);
  // begin() again resumes the walk, which is over.
  EXPECT_EQ(walk.begin(), walk.end());
  // A moved walk carries on where it was.
  vRegexMatches fresh = digits->allMatches(subject);
  auto first = fresh.begin();
  EXPECT_EQ(first->start(), 0);
  vRegexMatches moved = std::move(fresh);
  EXPECT_EQ(moved.begin()->start(), 0);
  auto second = moved.begin();
  ++second;
  EXPECT_EQ(second->start(), 2);
}

// ---- find() on a UTF-8 subject it keeps -------------------------------------------

// find() as it answered before subjects were kept: decode, walk to the
// start, search the units, walk to the match.
Found ReferenceFind(const char* pattern, const std::string& bytes, uint32_t from) {
  if (from >= bytes.size()) return testing::kNoMatch;
  unicode::Utf8UnitCursor walk(bytes.data(), bytes.size());
  walk.toByte(from);
  const vString text(bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::unique_ptr<vRegex> regex = Create(pattern);
  const Found units = FindIn(*regex, text, static_cast<uint32_t>(walk.unit()));
  if (!units.found) return units;
  const int64_t start = BytesAt(bytes, units.start);
  return {true, static_cast<int32_t>(start),
          static_cast<uint32_t>(BytesAt(bytes, static_cast<int64_t>(units.start) + units.length) -
                                start)};
}

TEST(RegexKeptSubject, EveryStartAroundBlockBoundariesAnswersAsBefore) {
  for (bool illFormed : {false, true}) {
    const std::string bytes = MixedUtf8(3000, illFormed, 11);  // well over 4 KiB
    ASSERT_GT(bytes.size(), 4096u);
    for (const char* pattern : {"[0-9]+", "\\p{L}", "x*"}) {
      std::unique_ptr<vRegex> regex = Create(pattern);
      for (uint32_t from = 0; from < bytes.size(); from += (from % 512 < 24 ? 1 : 97)) {
        ASSERT_EQ(FindIn(*regex, bytes, from), ReferenceFind(pattern, bytes, from))
            << pattern << " from " << from << (illFormed ? " ill-formed" : "");
      }
    }
  }
}

TEST(RegexKeptSubject, NewBytesAtTheSameAddressAreSearchedAnew) {
  std::unique_ptr<vRegex> any = Create("\\x{FFFD}x");
  // The same size and the same decoded units, but other byte positions:
  // FF E4 B8 gives two U+FFFD of 1 and 2 bytes, E4 B8 FF of 2 and 1.
  std::string bytes(5000, 'a');
  bytes.replace(4000, 4, "\xFF\xE4\xB8x");
  EXPECT_EQ(FindIn(*any, bytes, 0), (Found{true, 4001, 3}));
  bytes.replace(4000, 4, "\xE4\xB8\xFFx");
  EXPECT_EQ(FindIn(*any, bytes, 0), (Found{true, 4002, 2}));
  bytes[4003] = 'y';
  EXPECT_EQ(FindIn(*any, bytes, 0), testing::kNoMatch);
  char* raw = &bytes[0];
  raw[4003] = 'x';
  EXPECT_EQ(FindIn(*any, static_cast<const char*>(raw), 4002), (Found{true, 4002, 2}));
  EXPECT_TRUE(any->matches(std::string(bytes, 4002, 2), 0));
}

}  // namespace
}  // namespace velto

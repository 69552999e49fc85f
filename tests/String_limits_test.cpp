// The value at its limits: the size rule (with the limit lowered by the
// test hook, and on 64-bit machines a view past 2^32 units that costs no
// memory), null text and output pointers, and the bounded quotation of texts
// in log lines.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/String.h"
#include "common/internal/strings/LogQuote.h"
#include "tests/LogCapture.h"
#include "tests/TestUtil.h"
#if VELTO_COMMON_HAS_REGEX
#include "common/RegularExpression.h"
#endif
#include "common/StringIterator.h"
#include "common/UTFConversionUtil.h"
#include "common/internal/strings/ValueLimit.h"
#include "platform/AndroidLog.h"

namespace velto {
namespace {

using testing::Array;
using testing::LogCapture;
using testing::Units;
using testing::UnitsOf;
using testing::Utf8;

// Used in two ways below: passed as a length it makes a constructor read up to the terminating
// zero, and as a position it is what char32At leaves behind when it can't decode.
constexpr uint32_t npos = vString::npos;
constexpr int kError = 6;
// Compared whole with the captured tag, so the number in parentheses and the trailing space are
// part of what the test expects.
constexpr char kStringTag[] = "common/String (41) ";

// Lowers the size limit for the life of the object.
class ScopedLimit {
 public:
  // The limit is set through a free function and outlives this object unless the destructor resets
  // it. The destructor passes 0 instead of the earlier value, so scopes must not be nested: the
  // end of an inner one would also end the outer one's limit.
  explicit ScopedLimit(uint64_t units) { internal::strings::testing::SetMaxValueUnits(units); }
  ~ScopedLimit() { internal::strings::testing::SetMaxValueUnits(0); }
  // A copy's destructor would reset the limit while the first object is still in scope.
  ScopedLimit(const ScopedLimit&) = delete;
  ScopedLimit& operator=(const ScopedLimit&) = delete;
};

// The cases are built around this number: a receiver of four units plus five makes 9 and fails,
// plus four makes 8 and fits. The expected message further down spells out "at most 8", so the two
// must change together.
constexpr uint64_t kLimit = 8;

// ---- The size rule ----------------------------------------------------------

// One growth path at the lowered limit: `grow` makes or changes a value from
// `receiver` and answers it. `units` is the length the result would have.
struct GrowthCase {
  const char* name;
  // Takes a pointer so that append and += can change the caller's value in place, where the test
  // can look at it afterwards. The construction cases ignore it.
  std::function<vString(vString*)> grow;
  // Written by hand, not computed. It decides which outcome the test expects and is the number
  // that the log line must report.
  uint64_t units;
  bool construction;  // too long: empty, else the receiver unchanged
};

std::vector<GrowthCase> GrowthCases() {
  // Static, so that the lambdas can name these arrays without capturing them, and so that the data
  // is still there when the lambdas run after this function has returned.
  static const std::vector<unsigned short> nine = Array({1, 2, 3, 4, 5, 6, 7, 8, 9});
  static const std::vector<unsigned short> eight = Array({1, 2, 3, 4, 5, 6, 7, 8});
  static const std::vector<unsigned short> five = Array({1, 2, 3, 4, 5});
  static const std::vector<unsigned short> four = Array({1, 2, 3, 4});
  // Four pairs and one unit, and four pairs.
  static const unsigned int pairsAndOne[] = {0x1F600, 0x1F601, 0x1F602, 0x1F603, 0x41, 0};
  // Values above 0xFFFF take two UTF-16 units, so these four make 8 and fit, while the five values
  // above make 4 * 2 + 1 = 9 and don't. A limit that counted code points would let both through.
  static const unsigned int pairs[] = {0x1F600, 0x1F601, 0x1F602, 0x1F603, 0};
  // The CJK rows separate units from bytes in the same way: eight ideographs are 24 bytes of UTF-8
  // yet must fit, since they become 8 units.
  return {
      {"utf8 length 9", [](vString*) { return vString("abcdefghi", 9); }, 9, true},
      {"utf8 length 8", [](vString*) { return vString("abcdefghi", 8); }, 8, true},
      {"utf8 to its zero, 9", [](vString*) { return vString("abcdefghi", npos); }, 9, true},
      {"utf8 CJK, 9 units of 27 bytes", [](vString*) { return Utf8("中文中文中文中文中"); }, 9,
       true},
      {"utf8 CJK, 8 units", [](vString*) { return Utf8("中文中文中文中文"); }, 8, true},
      {"utf16 length 9", [](vString*) { return vString(nine.data(), 9); }, 9, true},
      {"utf16 to its zero, 9", [](vString*) { return vString(nine.data(), npos); }, 9, true},
      {"utf16 to its zero, 8", [](vString*) { return vString(eight.data(), npos); }, 8, true},
      {"utf32 pairs, 9 units", [](vString*) { return vString(pairsAndOne, npos); }, 9, true},
      {"utf32 pairs, explicit length", [](vString*) { return vString(pairsAndOne, 5); }, 9, true},
      {"utf32 pairs, 8 units", [](vString*) { return vString(pairs, npos); }, 8, true},
      {"u16string_view 9", [](vString*) { return vString(std::u16string_view(u"abcdefghi")); }, 9,
       true},
      {"u16string_view 8", [](vString*) { return vString(std::u16string_view(u"abcdefgh")); }, 8,
       true},
      {"append value",
       [](vString* r) {
         return r->append(Units({1, 2, 3, 4, 5}));
       },
       9, false},
      {"append value to the limit",
       [](vString* r) {
         return r->append(Units({1, 2, 3, 4}));
       },
       8, false},
      {"append array", [](vString* r) { return r->append(five.data()); }, 9, false},
      {"append array to the limit", [](vString* r) { return r->append(four.data()); }, 8, false},
      {"+= value",
       [](vString* r) {
         return *r += Units({1, 2, 3, 4, 5});
       },
       9, false},
      {"+= array", [](vString* r) { return *r += five.data(); }, 9, false},
      {"append itself to the limit", [](vString* r) { return r->append(*r); }, 8, false},
      {"operator+ value",
       [](vString* r) {
         return *r + Units({1, 2, 3, 4, 5});
       },
       9, false},
      {"operator+ value to the limit",
       [](vString* r) {
         return *r + Units({1, 2, 3, 4});
       },
       8, false},
      {"operator+ array", [](vString* r) { return *r + five.data(); }, 9, false},
      {"operator+ array to the limit", [](vString* r) { return *r + four.data(); }, 8, false},
  };
}

TEST(SizeRule, EveryGrowthPathStopsAtTheLimitWithOneLine) {
  const ScopedLimit limit(kLimit);
  for (const GrowthCase& c : GrowthCases()) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because append and += may change it. Its four units are the base
    // that the append and operator+ lengths are reckoned from.
    vString receiver = Units({0x61, 0x62, 0x63, 0x64});
    const vString before = receiver;
    // Opened after the receiver is ready, so that what it holds comes from the growth call.
    LogCapture log;
    const vString result = c.grow(&receiver);
    if (c.units <= kLimit) {
      EXPECT_EQ(result.length(), c.units);
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    if (c.construction) {
      EXPECT_TRUE(result.isEmpty());
    } else {
      EXPECT_EQ(result, before);    // operator+ answers its left operand
      EXPECT_EQ(receiver, before);  // and append leaves the value as it was
    }
    // An ASSERT, because lines()[0] below must not be read from an empty list. When it fails it
    // leaves the whole test, so later cases don't run.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].priority, kError);
    EXPECT_EQ(log.lines()[0].tag, kStringTag);
    // The count is the length the result would have had, not the point where the work stopped. For
    // "append value" the line reads "Text too long for a string: 9 code units, at most 8; the
    // string is left unchanged".
    const std::string expected = "Text too long for a string: " + std::to_string(c.units) +
                                 " code units, at most 8; the string is left " +
                                 (c.construction ? "empty" : "unchanged");
    EXPECT_EQ(log.lines()[0].message, expected);
  }
}

TEST(SizeRule, AValueAtTheLimitAnswersExactly) {
  const ScopedLimit limit(kLimit);
  LogCapture log;
  const vString full = Utf8("abcdefgZ");
  EXPECT_EQ(full.length(), 8u);
  EXPECT_EQ(full.indexOf(uint32_t{'Z'}), 7u);
  EXPECT_EQ(full.right(1), Utf8("Z"));
  EXPECT_EQ(full.hashCode(), Utf8("abcdefgZ").hashCode());
  // Shrinking and copying are not growth.
  vString trimmed = full;
  trimmed.remove(0, 1);
  EXPECT_EQ(trimmed.length(), 7u);
  // Removing one unit makes room for one again: 7 + 1 = 8 fits, since the rule looks at the length
  // of the result.
  EXPECT_EQ((trimmed + Utf8("!")).length(), 8u);
  EXPECT_EQ(full.substring(2).length(), 6u);
  EXPECT_TRUE(log.lines().empty());
}

// An anonymous mapping reads as zeros without taking memory for its pages
// until they are written, so a view past 2^32 units costs address space only.
class ZeroPages {
 public:
  // The pages are mapped read-only, so nothing can write to them and make them cost memory, and
  // MAP_NORESERVE asks for no swap to be set aside for a mapping of over 8 GiB. A failure gives
  // MAP_FAILED, not null, which is why ok() compares with that.
  explicit ZeroPages(std::size_t bytes)
      : bytes_(bytes),
        address_(
            mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
  ~ZeroPages() {
    if (address_ != MAP_FAILED) munmap(address_, bytes_);
  }
  // Two objects with one address would unmap it twice.
  ZeroPages(const ZeroPages&) = delete;
  ZeroPages& operator=(const ZeroPages&) = delete;
  bool ok() const { return address_ != MAP_FAILED; }
  // Usable only while this object lives, and only after ok() has answered true.
  const char16_t* units() const { return static_cast<const char16_t*>(address_); }

 private:
  std::size_t bytes_;
  void* address_;
};

TEST(SizeRule, AViewPast32BitsGivesAnEmptyValueWithoutCopying) {
  if (sizeof(std::size_t) < 8) {
    GTEST_SKIP() << "a 32-bit size_t holds no view past 2^32 units";
  } else {
    // Lengths that go wrong if cut to 32 bits: 2^32 would become 0 and 2^32 + 2 would become 2.
    // The last, 4294967295, fits in 32 bits but is one more than the largest length allowed.
    const uint64_t kUnits[] = {uint64_t{1} << 32, (uint64_t{1} << 32) + 2, uint64_t{vString::npos}};
    // Sized in bytes for the longest of the three views, at two bytes a unit.
    const ZeroPages pages(static_cast<std::size_t>(((uint64_t{1} << 32) + 2) * 2));
    ASSERT_TRUE(pages.ok());
    for (const uint64_t units : kUnits) {
      SCOPED_TRACE(units);
      LogCapture log;
      const vString value(std::u16string_view(pages.units(), static_cast<std::size_t>(units)));
      EXPECT_TRUE(value.isEmpty());
      // The log line is what tells a refused view from a truncated one: 2^32 units cut to 0 would
      // also give an empty value, but without a message.
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].message, "Text too long for a string: " + std::to_string(units) +
                                            " code units, at most 4294967294; the string is "
                                            "left empty");
    }
  }
}

// ---- Null texts ----------------------------------------------------------

// Every pointer form answers for null exactly what it answers for the empty
// array; the answers are printed so that one comparison covers them all.
std::string AnswersFor(const vString& text, const unsigned short* utf16) {
  std::ostringstream out;
  // The parameter's type makes a null argument choose the UTF-16 pointer overloads. Spaces keep
  // neighbouring numbers apart, so that 1 and 12 can't print like 11 and 2; the yes-or-no answers
  // are one digit each and need none.
  out << text.indexOf(utf16, 0) << ' ' << text.indexOf(utf16, 1) << ' ' << text.lastIndexOf(utf16)
      << ' ' << text.lastIndexOf(utf16, 1) << ' ' << text.count(utf16) << ' '
      << text.findFirstOf(utf16) << ' ' << text.findLastOf(utf16) << ' '
      << text.findFirstNotOf(utf16) << ' ' << text.findLastNotOf(utf16) << ' '
      << text.split(utf16, true).size() << ' ' << text.split(utf16, false).size() << ' '
      << (text == utf16) << (text != utf16) << text.equals(utf16) << text.equals(utf16, false)
      << text.startsWith(utf16) << text.startsWith(utf16, false) << text.endsWith(utf16)
      << text.endsWith(utf16, false) << text.has2CodePointUTF16Character(utf16) << ' ';
  // Copies, because append and += change their receiver and `text` has to stay as it is for the
  // calls that follow.
  vString appended = text;
  appended.append(utf16);
  vString added = text;
  added += utf16;
  out << appended.length() << ' ' << added.length() << ' ' << (text + utf16).length();
  return out.str();
}

TEST(NullTexts, EveryPointerFormReadsNullAsTheEmptyText) {
  // Array ends its units with a zero, so data() points at a real empty text and the comparison is
  // not null against null.
  const std::vector<unsigned short> empty = Array({});
  const vString texts[] = {vString(), Utf8("ab"), Utf8("a😀b")};
  for (const vString& text : texts) {
    SCOPED_TRACE(text);
    LogCapture log;
    EXPECT_EQ(AnswersFor(text, nullptr), AnswersFor(text, empty.data()));
    EXPECT_TRUE(log.lines().empty());
  }
  // The answers are not all alike, so the comparison above compares.
  EXPECT_NE(AnswersFor(vString(), empty.data()), AnswersFor(Utf8("ab"), empty.data()));
}

TEST(NullTexts, ConstructorsAndOffsetsGiveTheEmptyText) {
  LogCapture log;
  // Both ways of giving a length are tried: up to the zero, and explicit. With 5, a constructor
  // that trusted the length would read through the null pointer.
  for (const uint32_t length : {npos, 0u, 5u}) {
    SCOPED_TRACE(length);
    EXPECT_TRUE(vString(static_cast<const char*>(nullptr), length).isEmpty());
    EXPECT_TRUE(vString(static_cast<const unsigned short*>(nullptr), length).isEmpty());
    EXPECT_TRUE(vString(static_cast<const unsigned int*>(nullptr), length).isEmpty());
  }
  for (const uint32_t offset : {0u, 3u}) {
    EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF8toUTF16(nullptr, offset), 0u);
    EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF16toUTF8(nullptr, offset), 0u);
    EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF16toUTF32(nullptr, offset), 0u);
    EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF32toUTF16(nullptr, offset), 0u);
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST(NullTexts, OutputPointersMayBeNull) {
  const vString text = Utf8("a😀");
  // A value that no correct path stores here, so the check below shows that the failed call left
  // it alone.
  uint32_t codePoint = 7;
  EXPECT_FALSE(text.char32At(nullptr, &codePoint));
  EXPECT_EQ(codePoint, 7u);
  // Without somewhere to store the code point, the position still moves.
  struct Case {
    uint32_t start;
    bool decoded;
    uint32_t position;
  };
  // The text is three units: 'a' at 0 and the pair at 1 and 2. A successful call leaves the
  // position on the last unit of what it read, so 0 stays 0 and 1 becomes 2. Starting at 2, inside
  // the pair, or at 3, past the end, fails and gives npos.
  for (const Case& c :
       {Case{0, true, 0}, Case{1, true, 2}, Case{2, false, npos}, Case{3, false, npos}}) {
    uint32_t position = c.start;
    EXPECT_EQ(text.char32At(&position, nullptr), c.decoded) << c.start;
    EXPECT_EQ(position, c.position) << c.start;
  }
  PrintTo(text, nullptr);  // nothing to write to, and nothing crashes
  std::ostringstream out;
  PrintTo(text, &out);
  EXPECT_EQ(out.str(), "\"a😀\"");
}

// ---- Quoted texts in log lines ---------------------------------------------

// `units` units of 'x', with `tail` in place of the last ones.
vString TextOf(uint32_t units, const std::u16string& tail = std::u16string()) {
  // `tail` must not be longer than `units`, or the unsigned subtraction wraps round to a huge
  // length.
  std::u16string text(units - tail.size(), u'x');
  text += tail;
  return vString(std::u16string_view(text));
}

TEST(LogQuote, QuotesUpTo256UnitsAndMarksTheCut) {
  const std::string x255(255, 'x');
  struct Case {
    const char* name;
    vString text;
    std::string quoted;
  };
  // The cut falls after 256 units, or one earlier if it would split a pair. With 300 units and a
  // tail of 45, the pair sits at 255 and 256, so 255 units are quoted. A lone high surrogate at
  // 255 splits nothing, so it is kept and written as the replacement character. The number in the
  // mark is the full length, not the quoted one.
  const Case cases[] = {
      {"empty", vString(), ""},
      {"256 units, whole", TextOf(256), x255 + "x"},
      {"256 units ending in a pair's high half", TextOf(256, u"\xD83D"), x255 + "\xEF\xBF\xBD"},
      {"257 units", TextOf(257), x255 + "x... (257 units)"},
      {"a pair across the cut stays whole, after the cut",
       TextOf(300, std::u16string(u"\xD83D\xDE00") + std::u16string(43, u'y')),
       x255 + "... (300 units)"},
      {"a pair just before the cut", TextOf(257, u"\xD83D\xDE00z"),
       std::string(254, 'x') + "\xF0\x9F\x98\x80... (257 units)"},
      {"a lone high surrogate at the cut",
       TextOf(300, std::u16string(u"\xD83D") + std::u16string(44, u'y')),
       x255 + "\xEF\xBF\xBD... (300 units)"},
      {"a million units", TextOf(1000000), x255 + "x... (1000000 units)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(internal::strings::QuoteForLog(c.text), c.quoted) << c.name;
  }
}

// Counts the lines and keeps the longest, without storing a million of them.
struct LineCounter {
  std::size_t lines = 0;
  std::size_t longest = 0;
  std::string first;
  // Static, because the sink is a plain function pointer; the counter comes back through
  // `context`, so it must outlive the time the sink is installed.
  static void OnLine(int, const char*, const char* message, void* context) {
    auto* self = static_cast<LineCounter*>(context);
    const std::size_t length = std::char_traits<char>::length(message);
    // The old count is tested, so the text is copied for the first line alone.
    if (self->lines++ == 0) self->first = message;
    if (length > self->longest) self->longest = length;
  }
};

TEST(LogQuote, AMillionLoneSurrogatesWriteAMillionShortLines) {
#if defined(VELTO_ANDROID_LIBLOG)
  // liblog takes no sink, and reading back a million of its lines would cost
  // hundreds of megabytes; the lines are the same in the stand-in build.
  GTEST_SKIP() << "counted through the log sink, which only the stand-in log has";
#endif
  constexpr uint32_t kUnits = 1000000;
  const vString text(std::u16string_view(std::u16string(kUnits, u'\xD800')));
  LineCounter counter;
  // Installed after the text is built, so that the lines counted come from the iteration.
  platform::SetAndroidLogSink(&LineCounter::OnLine, &counter);
  vStringIterator it = text.iterator();
  uint32_t steps = 0;
  uint32_t nonZero = 0;
  while (it.hasNext()) {
    // A lone surrogate is answered with 0, yet the iterator must still move on by one unit, or
    // this loop would not end.
    nonZero += it.nextChar32() != 0 ? 1u : 0u;
    ++steps;
  }
  // Taken out before the checks, and before `counter` goes out of scope and leaves the sink with a
  // dangling pointer.
  platform::SetAndroidLogSink(nullptr, nullptr);
  EXPECT_EQ(steps, kUnits);
  EXPECT_EQ(nonZero, 0u);
  EXPECT_EQ(counter.lines, kUnits);
  // The fixed wording, 256 replacement characters and the mark.
  std::string replacements;
  for (int i = 0; i < 256; ++i) replacements += "\xEF\xBF\xBD";
  EXPECT_EQ(counter.first,
            "This should never happen. Index:0 \tString:" + replacements + "... (1000000 units)");
  // The lines differ in their index alone: the last one has six digits where the first has one,
  // hence 5 bytes more.
  EXPECT_EQ(counter.longest, counter.first.size() + 5);  // Index:999999
}

#if VELTO_COMMON_HAS_REGEX
TEST(LogQuote, AnInvalidPatternIsQuotedUpToTheCut) {
  LogCapture log;
  // 2001 units in all. The quotation holds the parenthesis and 255 letters, 256 units together,
  // and the mark gives 2001.
  const std::string pattern = "(" + std::string(2000, 'a');
  EXPECT_EQ(vRegex::create(pattern.c_str(), true), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].message, "Invalid pattern passed for creating regex:'(" +
                                        std::string(255, 'a') +
                                        "... (2001 units)' \tError Code:U_REGEX_MISMATCHED_PAREN");
}
#endif

}  // namespace
}  // namespace velto

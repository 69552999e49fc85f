// vSharedRegex: the answers of a vRegex, from any number of threads at once
// (run under ThreadSanitizer by scripts/test-tsan.sh), and vString's one-shot
// members, whose cache is per thread, from many threads too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/RegularExpression.h"
#include "common/SharedRegex.h"
#include "common/String.h"
#include "tests/LogCapture.h"
#include "tests/RegexTestUtil.h"

namespace velto {
namespace {

using testing::Found;
using testing::kNoMatch;
using Status = vRegex::Status;

// Both threaded tests start this many threads. SixteenThreadsSearchOnePattern also sizes its data
// by it: subjects 0 to 15 belong to one thread each, 16 to 31 are searched by all.
constexpr int kThreads = 16;

// A template, so that vRegex and vSharedRegex are asked through the same code and their answers
// can be compared directly.
template <typename Regex, typename Subject>
Found FindWith(const Regex& regex, const Subject& subject, uint32_t from) {
  // The odd start values show in the result if find leaves start or length unwritten.
  Found f{false, 77, 88};
  f.found = regex.find(subject, &f.start, &f.length, from);
  return f;
}

template <typename Regex>
std::vector<Found> Walk(const Regex& regex, const std::string& subject) {
  std::vector<Found> seen;
  for (const vRegexMatch& m : regex.allMatches(subject))
    seen.push_back({true, m.start(), m.length()});
  return seen;
}

// Subjects in every form, with what one vRegex answers for them.
struct Subjects {
  std::string bytes;
  vString text;
  // Ends in a zero unit, because find gets it as a bare pointer.
  std::vector<unsigned short> array;
  // Has no terminator; its length is passed along with it.
  std::vector<unsigned int> utf32;
};

Subjects MakeSubjects(int i) {
  Subjects s;
  s.bytes = "\xC3\xA9t\xC3\xA9 " + std::to_string(i * 37) + " \xF0\x9F\x98\x80 " +
            std::to_string(i) + (i % 3 == 0 ? "\xFF" : "") + " end";
  s.text = vString(s.bytes.c_str(), vString::npos);
  s.array.assign(s.text.data(), s.text.data() + s.text.length());
  s.array.push_back(0);
  // k continues from the index that char32At leaves in at, so utf32 gets one entry for each code
  // point read and not one for each unit.
  for (uint32_t k = 0; k < s.text.length(); ++k) {
    uint32_t at = k, c = 0;
    s.text.char32At(&at, &c);
    s.utf32.push_back(c);
    k = at;
  }
  return s;
}

struct Answers {
  Found inBytes, inUnits, inArray, inCodePoints;
  bool whole;
  std::vector<Found> walk;
  // Has to compare every field: one that is added above but not here could differ without failing
  // a test.
  bool operator==(const Answers& o) const {
    return inBytes == o.inBytes && inUnits == o.inUnits && inArray == o.inArray &&
           inCodePoints == o.inCodePoints && whole == o.whole && walk == o.walk;
  }
};

// Puts the same question to the regex in each input form, then adds a whole match and a walk over
// all matches of the bytes.
template <typename Regex>
Answers Ask(const Regex& regex, const Subjects& s) {
  return {FindWith(regex, s.bytes, 3),
          FindWith(regex, s.text, 2),
          FindWith(regex, s.array.data(), 2),
          [&] {
            // This form takes an explicit length, which FindWith has no way to pass.
            Found f{false, 77, 88};
            f.found = regex.find(s.utf32.data(), static_cast<uint32_t>(s.utf32.size()), &f.start,
                                 &f.length, 2);
            return f;
          }(),
          regex.matches(s.bytes, 0),
          Walk(regex, s.bytes)};
}

TEST(SharedRegex, AnswersAsAvRegexDoes) {
  // The subjects contain no x, so "x*" can only match emptily and tests how a walk gets past empty
  // matches.
  for (const char* pattern : {"[0-9]+", "\\p{L}+", "x*", "\\x{FFFD}|\\x{1F600}", ".+/i"}) {
    std::unique_ptr<vRegex> single = testing::Create(pattern);
    std::unique_ptr<vSharedRegex> shared(vSharedRegex::create(pattern, true));
    ASSERT_NE(shared, nullptr);
    for (int i = 0; i < 5; ++i) {
      const Subjects s = MakeSubjects(i);
      EXPECT_EQ(Ask(*shared, s), Ask(*single, s)) << pattern << " " << i;
    }
  }
  // Every pattern form, and a pattern that does not compile: null after the
  // same log line as vRegex::create.
  const std::vector<unsigned short> utf16 = {'b', 0};
  const std::vector<unsigned int> utf32 = {'b', 0};
  std::unique_ptr<vSharedRegex> forms[] = {
      std::unique_ptr<vSharedRegex>(vSharedRegex::create(vString("b"), true)),
      std::unique_ptr<vSharedRegex>(vSharedRegex::create(utf16.data(), true)),
      std::unique_ptr<vSharedRegex>(vSharedRegex::create(utf32.data(), true)),
      std::unique_ptr<vSharedRegex>(vSharedRegex::create(std::string("b"), true)),
  };
  for (const auto& regex : forms) {
    ASSERT_NE(regex, nullptr);
    EXPECT_EQ(FindWith(*regex, std::string("abc"), 0), (Found{true, 1, 1}));
  }
  // Capturing begins only now, so the single line expected below can come only from the pattern
  // "(".
  testing::LogCapture log;
  EXPECT_EQ(vSharedRegex::create("(", true), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].tag, "common/RegularExpression (57) ");
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kInvalidPattern);
}

TEST(SharedRegex, LimitsReachEverySearchThatStartsAfterwards) {
  std::unique_ptr<vSharedRegex> runaway(vSharedRegex::create("(a+)+$", true));
  // The final b keeps $ from matching after the run of a's, so the nested repeats try a huge
  // number of ways to split 40 letters and soon use up 100 steps.
  const std::string nested = std::string(40, 'a') + "b";
  runaway->setLimits({100, 0});
  EXPECT_EQ(runaway->limits().matchSteps, 100u);
  EXPECT_EQ(FindWith(*runaway, nested, 0), kNoMatch);
  // find answers false both for no match and for a search cut short; only the status tells them
  // apart.
  EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kLimitReached);
  // This thread has not used the regex before, so it must pick up limits that were set on another
  // one. The join keeps its search apart from the next setLimits.
  std::thread other([&] {
    EXPECT_FALSE(runaway->matches(nested, 0));
    EXPECT_EQ(vRegex::lastStatusOnThisThread(), Status::kLimitReached);
  });
  other.join();
  runaway->setLimits({0, 0});
  EXPECT_EQ(FindWith(*runaway, std::string("aa"), 0), (Found{true, 0, 2}));
}

TEST(SharedRegex, MoreSharedPatternsThanAThreadKeepsClonesOf) {
  std::vector<std::unique_ptr<vSharedRegex>> patterns;
  for (int i = 0; i < 40; ++i) {
    patterns.emplace_back(vSharedRegex::create(std::to_string(i) + "x", true));
  }
  // Each later round returns to a pattern after 39 others were used, so an answer must not depend
  // on the thread still having its clone.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 40; ++i) {
      const std::string subject = "y" + std::to_string(i) + "x";
      // For i = 12, "12x" is found in "y12x" at 1 with length 3, the subject's size less the y.
      EXPECT_EQ(FindWith(*patterns[static_cast<std::size_t>(i)], subject, 0),
                (Found{true, 1, static_cast<uint32_t>(subject.size() - 1)}));
    }
  }
  // One destroyed, another made: no thread takes the old clone for it.
  patterns[3].reset(vSharedRegex::create("q", true));
  // The old pattern "3x" would answer start 0, length 2 here, so a stale clone cannot pass for the
  // new one.
  EXPECT_EQ(FindWith(*patterns[3], std::string("3xq"), 0), (Found{true, 2, 1}));
}

// Many threads, one pattern: every thread must see exactly the answers of a
// single-threaded vRegex, for subjects of its own and subjects all share.
TEST(SharedRegex, SixteenThreadsSearchOnePattern) {
  const char* pattern = "(\\p{L}+) ([0-9]+)";
  std::unique_ptr<vRegex> single = testing::Create(pattern);
  std::unique_ptr<vSharedRegex> shared(vSharedRegex::create(pattern, true));
  ASSERT_NE(shared, nullptr);
  std::vector<Subjects> subjects;
  std::vector<Answers> expected;
  // All expected answers are computed before any thread starts, so the vRegex stays on one thread
  // and the vectors are only read later.
  for (int i = 0; i < 2 * kThreads; ++i) {
    subjects.push_back(MakeSubjects(i));
    expected.push_back(Ask(*single, subjects.back()));
  }
  std::atomic<int> wrong{0};
  // Holds the threads back until all exist, so that their searches really overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, since the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < 50; ++round) {
        // Its own subject, and one that every thread searches.
        for (int i : {t, kThreads + round % kThreads}) {
          // Thread 3 in round 20 asks for subjects 3 and 20, the latter from 16 + 20 % 16.
          const std::size_t k = static_cast<std::size_t>(i);
          if (!(Ask(*shared, subjects[k]) == expected[k])) ++wrong;
        }
      }
    });
  }
  go = true;
  // The threads hold references to the locals above, so all must have ended before wrong is read
  // and the test returns.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(SharedRegex, OneShotMembersFromManyThreads) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const vString text(("n" + std::to_string(t) + " \xC3\xA9").c_str(), vString::npos);
      for (int round = 0; round < 100; ++round) {
        int32_t start = -1;
        int32_t length = 0;
        // Alternating patterns make each thread's cache serve two of them in turn, besides the one
        // for the complete match.
        const std::string pattern = round % 2 == 0 ? "[0-9]+" : "\\x{E9}";
        if (!text.matches(pattern.c_str(), &start, &length, true, 0)) ++wrong;
        const int32_t expectedStart = round % 2 == 0 ? 1 : (t < 10 ? 3 : 4);
        if (start != expectedStart) ++wrong;
        if (!text.matchesCompletely("n[0-9]+ .", true)) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace velto

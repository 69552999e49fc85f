// The searches, comparisons and hash of every kernel level against the
// portable level and the standard string, with candidates and differences
// at every offset around each level's block sizes, and texts that end where
// an unreadable page begins: a level that reads one unit too far faults.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/kernels/Kernels.h"
#include "tests/GuardedPage.h"
#include "tests/KernelLevels.h"
#include "tests/StdSearch.h"

namespace velto {
namespace kernels {
namespace {

constexpr uint32_t kNotFound = 0xFFFFFFFFu;
// Past the widest block (32 positions, two AVX2 vectors of 16) and two of them.
constexpr uint32_t kLongest = 100;

class KernelSearch : public testing::KernelLevelTest {};

INSTANTIATE_TEST_SUITE_P(EveryLevel, KernelSearch, testing::KernelLevels(),
                         testing::KernelLevelName);

using testing::StdAnswer;
using testing::StdCount;

// Budgets: the default, none (the linear fallback from the first candidate
// on) and one that runs out after a few candidates.
const SearchBudget kBudgets[] = {kDefaultBudget, {0, 0}, {3, 1}};

// find and rfind from each start that `from` lists (every one when it is
// empty), and the count, for one text placed at the end of a readable page,
// against the standard string.
void ExpectSearchesLikeStd(const KernelTable& level, testing::GuardedPage* page,
                           const std::u16string& text, const std::u16string& needle,
                           std::vector<uint32_t> starts = {}) {
  const auto length = static_cast<uint32_t>(text.size());
  const auto n = static_cast<uint32_t>(needle.size());
  const auto* units = page->Place(reinterpret_cast<const Unit*>(text.data()), text.size());
  const auto* pattern = reinterpret_cast<const Unit*>(needle.data());
  if (starts.empty()) {
    for (uint32_t from = 0; from <= length + 1; ++from) starts.push_back(from);
  }
  for (const SearchBudget budget : kBudgets) {
    for (const uint32_t from : starts) {
      ASSERT_EQ(level.findUnits(units, length, pattern, n, from, budget),
                StdAnswer(text.find(needle, from)))
          << "find from " << from << " in " << length << " units, needle of " << n;
      if (length <= level.shortSearchUnits) {
        ASSERT_EQ(level.findShortUnits(units, length, pattern, n, from, budget),
                  StdAnswer(text.find(needle, from)))
            << "short find from " << from << " in " << length << " units, needle of " << n;
      }
      ASSERT_EQ(level.findLastUnits(units, length, pattern, n, from, budget),
                StdAnswer(text.rfind(needle, from)))
          << "rfind from " << from << " in " << length << " units, needle of " << n;
    }
    ASSERT_EQ(level.findLastUnits(units, length, pattern, n, kNotFound, budget),
              StdAnswer(text.rfind(needle)));
    ASSERT_EQ(level.countUnits(units, length, pattern, n, budget), StdCount(text, needle))
        << "count in " << length << " units, needle of " << n;
  }
}

// Needles of 1, 2, 3 and more units, a pair and lone halves among them.
// clang-format off
const std::u16string kNeedles[] = {u"a", u"ab", u"aab", u"abaab", u"\xD83D\xDE00", u"\xD83D",
                                   u"\xDE00", u"\xDE00" u"a", u"a\xD83D\xDE00" u"a"};
// clang-format on

// One match of each needle at every offset of a text of every length up to
// past two of the widest blocks, in a background without candidates and in
// one of near-misses.
TEST_P(KernelSearch, FindsEachNeedleAtEveryOffsetOfEveryLength) {
  testing::GuardedPage page;
  ASSERT_TRUE(page.ok());
  for (const std::u16string& needle : kNeedles) {
    for (const char16_t background : {u'z', u'a'}) {
      for (uint32_t length = 0; length <= kLongest; ++length) {
        ExpectSearchesLikeStd(Level(), &page, std::u16string(length, background), needle);
        for (uint32_t at = 0; at + needle.size() <= length; ++at) {
          std::u16string text(length, background);
          text.replace(at, needle.size(), needle);
          ExpectSearchesLikeStd(Level(), &page, text, needle,
                                {0, at == 0 ? 0 : at - 1, at, at + 1, length, length + 1});
        }
      }
    }
  }
}

// Random texts over small alphabets, where nearly every position is a
// candidate and the budgets run out at every point.
TEST_P(KernelSearch, AgreesOnRandomTextOfFewUnits) {
  testing::GuardedPage page;
  ASSERT_TRUE(page.ok());
  std::mt19937 random(24);
  const std::u16string alphabets[] = {u"ab", u"aaab", u"\xD83D\xDE00x", u"\xFFFF\x0000"};
  for (const std::u16string& alphabet : alphabets) {
    for (int round = 0; round < 200; ++round) {
      std::u16string text(random() % (kLongest + 1), u'\0');
      for (char16_t& unit : text) unit = alphabet[random() % alphabet.size()];
      std::u16string needle(1 + random() % 9, u'\0');
      if (round % 2 == 0 && needle.size() <= text.size()) {
        needle = text.substr(random() % (text.size() - needle.size() + 1), needle.size());
      } else {
        for (char16_t& unit : needle) unit = alphabet[random() % alphabet.size()];
      }
      ExpectSearchesLikeStd(Level(), &page, text, needle);
    }
  }
}

// The empty needle and starts beyond the text, the same on every level.
TEST_P(KernelSearch, EmptyNeedlesAndStartsPastTheEnd) {
  const std::u16string text = u"abcabc";
  const auto* units = reinterpret_cast<const Unit*>(text.data());
  EXPECT_EQ(Level().findUnits(units, 6, units, 0, 6, kDefaultBudget), 6u);
  EXPECT_EQ(Level().findUnits(units, 6, units, 0, 7, kDefaultBudget), kNotFound);
  EXPECT_EQ(Level().findLastUnits(units, 6, units, 0, kNotFound, kDefaultBudget), 6u);
  EXPECT_EQ(Level().countUnits(units, 6, units, 0, kDefaultBudget), 0u);
  EXPECT_EQ(Level().findUnits(units, 6, units, 3, kNotFound, kDefaultBudget), kNotFound);
  EXPECT_EQ(Level().findUnits(nullptr, 0, units, 1, 0, kDefaultBudget), kNotFound);
  EXPECT_EQ(Level().findLastUnits(units, 2, units, 3, 0, kDefaultBudget), kNotFound);
}

// Comparison and hash over units that end at an unreadable page, for every
// count around each block size, a difference at every offset.
TEST_P(KernelSearch, ComparisonsAndHashReadNothingPastTheirUnits) {
  testing::GuardedPage pageA;
  testing::GuardedPage pageB;
  ASSERT_TRUE(pageA.ok() && pageB.ok());
  for (uint32_t count = 0; count <= kLongest; ++count) {
    std::u16string a(count, u'\0');
    for (uint32_t k = 0; k < count; ++k) a[k] = static_cast<char16_t>("kErNeL"[k % 6]);
    std::u16string b = a;
    for (char16_t& unit : b) unit = static_cast<char16_t>(unit ^ 0x20);  // other case
    const auto* x = pageA.Place(reinterpret_cast<const Unit*>(a.data()), count);
    ASSERT_EQ(Level().firstDifference(x, x, count), count);
    ASSERT_EQ(Level().hashCodePoints(x, count), Portable().hashCodePoints(x, count));
    for (uint32_t at = 0; at <= count; ++at) {
      std::u16string c = b;
      if (at < count) c[at] = u'#';
      const auto* y = pageB.Place(reinterpret_cast<const Unit*>(c.data()), count);
      ASSERT_EQ(Level().asciiFoldEqual(x, y, count), at == count) << count << " " << at;
      ASSERT_EQ(Level().firstDifference(x, y, count), 0u) << count;  // case differs
      std::u16string d = a;
      if (at < count) d[at] = u'#';
      const auto* z = pageB.Place(reinterpret_cast<const Unit*>(d.data()), count);
      ASSERT_EQ(Level().firstDifference(x, z, count), at) << count;
      ASSERT_EQ(Level().hashCodePoints(z, count), Portable().hashCodePoints(z, count));
    }
  }
}

// Pairs across every group and block boundary of the hash, with a lone half
// or a swapped pair at every offset, ending at an unreadable page.
TEST_P(KernelSearch, HashAgreesWithPairsAcrossEveryBoundary) {
  testing::GuardedPage page;
  ASSERT_TRUE(page.ok());
  for (const std::u16string& odd : {std::u16string(), std::u16string(u"\xD800"),
                                    std::u16string(u"\xDC00"), std::u16string(u"\xDC00\xD800")}) {
    for (const uint32_t every : {1u, 2u, 7u}) {
      std::u16string pairs;
      for (uint32_t k = 0; pairs.size() < 200; ++k)
        pairs += k % every == 0 ? u"\xD83D\xDE00" : u"y";
      for (std::size_t at = 0; at <= pairs.size();
           at += odd.empty() ? std::size_t{200} : std::size_t{1}) {
        std::u16string text = pairs;
        text.insert(at, odd);
        for (const std::size_t cut :
             {text.size(), text.size() - 1, std::size_t{65}, std::size_t{9}}) {
          const auto* units = page.Place(reinterpret_cast<const Unit*>(text.data()), cut);
          const auto length = static_cast<uint32_t>(cut);
          ASSERT_EQ(Level().hashCodePoints(units, length), Portable().hashCodePoints(units, length))
              << "odd unit at " << at << ", " << cut << " units";
        }
      }
    }
  }
}

}  // namespace
}  // namespace kernels
}  // namespace velto

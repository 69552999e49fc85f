// The substring searches behind indexOf, lastIndexOf and count against the
// standard string's find and rfind: both scans (vector and plain), and
// budgets small enough that the switch to the linear fallback happens at
// every point of a search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/internal/strings/UnitSearch.h"
#include "tests/StdSearch.h"

namespace velto {
namespace internal {
namespace strings {
namespace {

using Units = std::vector<unsigned short>;
constexpr uint32_t kNotFound = 0xFFFFFFFFu;

std::u16string AsStd(const Units& units) { return std::u16string(units.begin(), units.end()); }

using testing::StdAnswer;
using testing::StdCount;

struct Setting {
  bool portable;  // the portable level, or the machine's own
  SearchBudget budget;
};

// Default budget, none at all (the fallback from the first candidate), and
// budgets that run out after a few candidates.
const Setting kSettings[] = {
    {false, kDefaultBudget}, {true, kDefaultBudget}, {false, {0, 0}},
    {true, {0, 0}},          {false, {5, 1}},        {true, {3, 0}},
};

// Compares every start position, and one past the end, for one text and
// needle. The text sits in a buffer of exactly its length, so that a read
// past its end is an AddressSanitizer report.
void ExpectLikeStd(const Units& text, const Units& needle) {
  const std::u16string stdText = AsStd(text);
  const std::u16string stdNeedle = AsStd(needle);
  const auto length = static_cast<uint32_t>(text.size());
  const auto needleLength = static_cast<uint32_t>(needle.size());
  const Units exactText(text);
  const Units exactNeedle(needle);
  for (const Setting& setting : kSettings) {
    kernels::ScopedActiveForTesting level(setting.portable ? kernels::Portable()
                                                           : kernels::Active());
    for (uint32_t from = 0; from <= length + 1; ++from) {
      ASSERT_EQ(FindUnits(exactText.data(), length, exactNeedle.data(), needleLength, from,
                          setting.budget),
                StdAnswer(stdText.find(stdNeedle, from)))
          << "find from " << from << ", text " << length << ", needle " << needleLength;
      ASSERT_EQ(FindLastUnits(exactText.data(), length, exactNeedle.data(), needleLength, from,
                              setting.budget),
                StdAnswer(stdText.rfind(stdNeedle, from)))
          << "rfind from " << from << ", text " << length << ", needle " << needleLength;
    }
    ASSERT_EQ(FindLastUnits(exactText.data(), length, exactNeedle.data(), needleLength, kNotFound,
                            setting.budget),
              StdAnswer(stdText.rfind(stdNeedle)));
    ASSERT_EQ(
        CountUnits(exactText.data(), length, exactNeedle.data(), needleLength, setting.budget),
        StdCount(stdText, stdNeedle))
        << "count, text " << length << ", needle " << needleLength;
  }
}

// Texts over an alphabet of two or three units nearly match everywhere;
// needles are cut from the text or drawn from the same alphabet.
TEST(UnitSearch, AgreesWithTheStandardStringOnRandomText) {
  std::mt19937 random(7);
  const Units alphabets[] = {{'a', 'b'}, {'a', 'a', 'a', 'b'}, {0xD83D, 0xDE00, 'x'}, {0xFFFF, 0}};
  for (const Units& alphabet : alphabets) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 300; ++round) {
      Units text(std::uniform_int_distribution<std::size_t>(0, 90)(random));
      for (unsigned short& unit : text) unit = alphabet[pick(random)];
      Units needle(std::uniform_int_distribution<std::size_t>(0, 12)(random));
      if (round % 2 == 0 && needle.size() <= text.size()) {
        const std::size_t at =
            std::uniform_int_distribution<std::size_t>(0, text.size() - needle.size())(random);
        needle.assign(text.begin() + static_cast<std::ptrdiff_t>(at),
                      text.begin() + static_cast<std::ptrdiff_t>(at + needle.size()));
      } else {
        for (unsigned short& unit : needle) unit = alphabet[pick(random)];
      }
      ExpectLikeStd(text, needle);
    }
  }
}

// The filter's second unit is the needle's last one that differs from its
// first: needles of one repeated unit, a lone different unit at each place,
// and the adversarial "a...ab" shapes, in texts long enough for vector blocks.
TEST(UnitSearch, AgreesOnNeedlesOfRepeatedUnits) {
  for (const uint32_t needleLength : {1u, 2u, 3u, 8u, 17u, 64u}) {
    for (uint32_t odd = 0; odd <= needleLength; ++odd) {
      Units needle(needleLength, 'a');
      if (odd < needleLength) needle[odd] = 'b';
      for (const uint32_t textLength : {needleLength, 40u, 130u}) {
        Units text(textLength, 'a');
        ExpectLikeStd(text, needle);
        if (textLength > 0) text[textLength - 1] = 'b';
        ExpectLikeStd(text, needle);
        text[textLength / 2] = 'b';
        ExpectLikeStd(text, needle);
      }
    }
  }
}

// A match at every offset of a 16-unit block, the first and the last
// positions included, in a text with no other candidates.
TEST(UnitSearch, FindsAMatchAtEveryOffset) {
  const Units needle = {'n', 'e', 'e', 'd', 'l', 'e'};
  for (std::size_t length = needle.size(); length < 70; ++length) {
    for (std::size_t at = 0; at + needle.size() <= length; ++at) {
      Units text(length, 'z');
      std::copy(needle.begin(), needle.end(), text.begin() + static_cast<std::ptrdiff_t>(at));
      ExpectLikeStd(text, needle);
    }
  }
}

}  // namespace
}  // namespace strings
}  // namespace internal
}  // namespace velto

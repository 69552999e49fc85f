// Every kernel level this machine runs against the portable one, on the same
// inputs: random text, every block boundary, and ill-formed or special units
// at every offset. The kernels' own answers are compared first, then the
// conversions, searches and hash built on them with that level made active.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/internal/strings/CodePointHash.h"
#include "common/internal/strings/Transcode.h"
#include "common/internal/strings/UnitSearch.h"
#include "common/kernels/Kernels.h"
#include "tests/GuardedPage.h"
#include "tests/IcuReference.h"
#include "tests/KernelLevels.h"

namespace velto {
namespace kernels {
namespace {

std::vector<const KernelTable*> Levels() { return testing::AvailableLevels(); }

class KernelLevel : public testing::KernelLevelTest {};

INSTANTIATE_TEST_SUITE_P(EveryLevel, KernelLevel, testing::KernelLevels(),
                         testing::KernelLevelName);

TEST(KernelDispatch, PortableComesFirstAndTheActiveLevelIsAvailable) {
  const std::vector<const KernelTable*> levels = Levels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), &Portable());
  bool found = false;
  for (const KernelTable* level : levels) found = found || level == &Active();
  EXPECT_TRUE(found) << Active().name;
#if defined(VELTO_PORTABLE_ONLY)
  EXPECT_EQ(&Active(), &Portable());
#elif defined(__x86_64__) || defined(__i386__) || defined(__ARM_NEON)
  // Each has a vector level in every build that allows one; 32-bit x86
  // whenever the CPU has SSE2, whatever the build's flags promise. Chosen
  // unless VELTO_KERNELS names another level, as it may for a whole run of
  // the suite.
  const char* named = std::getenv("VELTO_KERNELS");
  if (named != nullptr && *named != '\0') {
    EXPECT_STREQ(Active().name, named);
  } else {
#if defined(__i386__)
    if (!__builtin_cpu_supports("sse2")) GTEST_SKIP() << "this CPU has no SSE2: no vector level";
#endif
    EXPECT_NE(&Active(), &Portable());
  }
#endif
}

// Units of every encoded length, surrogates of both kinds included.
constexpr Unit kUnitAlphabet[] = {'a',    'Z',    0x7F,   0x80,   0xE9,   0x7FF,  0x800,
                                  0x439,  0x4E2D, 0xFFFD, 0xFFFF, 0xD800, 0xDBFF, 0xDC00,
                                  0xDFFF, 0xD83D, 0xDE00, 0xE000, 0x0};

string16 RandomUnits(std::mt19937* random, std::size_t length) {
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kUnitAlphabet) - 1);
  string16 units(length, 0);
  for (auto& unit : units) unit = kUnitAlphabet[pick(*random)];
  return units;
}

// ---- The kernels' own answers ----

// The level's decoder on `bytes`, with the bytes ending at an unreadable page
// and the output's room (one unit per byte) ending at another, so that a
// read or a write one element too far faults at once.
struct Decoded {
  string16 units;
  bool wellFormed = true;
};

Decoded DecodeGuarded(const KernelTable& level, const std::string& bytes) {
  testing::GuardedPage input;
  testing::GuardedPage output;
  Decoded decoded;
  if (!input.ok() || !output.ok() || bytes.size() * sizeof(Unit) > output.capacity()) {
    ADD_FAILURE() << "no guarded pages for " << bytes.size() << " bytes";
    return decoded;
  }
  const auto* src = input.Place(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const std::vector<Unit> fill(bytes.size(), 0xAAAA);
  auto* dst = const_cast<Unit*>(output.Place(fill.data(), fill.size()));
  const std::size_t units = level.utf8ToUtf16(src, bytes.size(), dst, &decoded.wellFormed);
  EXPECT_LE(units, bytes.size());
  decoded.units.assign(dst, std::min(units, bytes.size()));
  return decoded;
}

// The same for the encoder: room for 3 bytes per unit, ending at the page.
std::string EncodeGuarded(const KernelTable& level, const string16& units) {
  testing::GuardedPage input;
  testing::GuardedPage output;
  if (!input.ok() || !output.ok() || 3 * units.size() > output.capacity()) {
    ADD_FAILURE() << "no guarded pages for " << units.size() << " units";
    return {};
  }
  const Unit* src = input.Place(units.data(), units.size());
  const std::string fill(3 * units.size(), '#');
  char* dst = const_cast<char*>(output.Place(fill.data(), fill.size()));
  const std::size_t bytes = level.utf16ToUtf8(src, units.size(), dst);
  EXPECT_LE(bytes, 3 * units.size());
  return std::string(dst, std::min(bytes, 3 * units.size()));
}

// Pieces of every encoded length and the ill-formed kinds, for random text.
// clang-format off
const char* const kPieces[] = {"a", " ", "\xC3\xA9", "\xD0\xB6", "\xE4\xB8\xAD", "\xE0\xA4\xB9",
                               "\xEF\xBF\xBF", "\xF0\x9F\x98\x80", "\x80", "\xC1\xBF",
                               "\xE0\x9F\xBF", "\xED\xA0\x80", "\xE2\x82", "\xFF", "\xF4\x90\x80",
                               "\xF0\x9F\x98"};
// clang-format on

TEST_P(KernelLevel, DecoderAgreesOnRandomTextOfEveryLengthEndingAtAPage) {
  std::mt19937 random(12);
  for (std::size_t count = 0; count <= 600; ++count) {
    std::string bytes;
    // Runs of one width as well as mixes, mostly well-formed: every block
    // step and every way out of it.
    const std::size_t kind = random() % 4;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t pick = random() % 64;
      if (kind == 0 || pick >= 60) {
        bytes += kPieces[pick % std::size(kPieces)];
      } else {
        bytes += kPieces[kind == 1 ? pick % 6 : (kind == 2 ? 4 : 3)];
      }
      if (bytes.size() >= 1800) break;
    }
    const Decoded want = DecodeGuarded(Portable(), bytes);
    const Decoded got = DecodeGuarded(Level(), bytes);
    ASSERT_EQ(got.units, want.units) << "count " << count;
    ASSERT_EQ(got.wellFormed, want.wellFormed) << "count " << count;
    // The portable level against ICU's substituting decoder.
    bool icuWellFormed = true;
    const std::u16string icu = testing::IcuFromUtf8(bytes, &icuWellFormed);
    ASSERT_EQ(want.units, string16(icu.begin(), icu.end())) << "count " << count;
    ASSERT_EQ(want.wellFormed, icuWellFormed);
  }
}

TEST_P(KernelLevel, DecoderStopsAtEveryAsciiRunEnd) {
  // A non-ASCII character after every ASCII run length, across the widest
  // ASCII step and the block steps.
  for (const char* other : {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\x80"}) {
    for (std::size_t run = 0; run <= 70; ++run) {
      for (std::size_t after = 0; after <= 40; after += 13) {
        std::string bytes(run, 'q');
        bytes += other;
        bytes += std::string(after, 'r');
        const Decoded want = DecodeGuarded(Portable(), bytes);
        const Decoded got = DecodeGuarded(Level(), bytes);
        ASSERT_EQ(got.units, want.units) << "run " << run << " after " << after;
        ASSERT_EQ(got.wellFormed, want.wellFormed);
      }
    }
  }
}

TEST_P(KernelLevel, EncoderAgreesOnRandomUnitsOfEveryLengthEndingAtAPage) {
  std::mt19937 random(13);
  const Unit widths[] = {0x41, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF};
  for (std::size_t length = 0; length <= 600; ++length) {
    string16 units;
    if (random() % 2 == 0) {
      units = RandomUnits(&random, length);
    } else {
      // Mostly units of one width, with rarer other ones and surrogates.
      const Unit top = widths[random() % 8];
      units.assign(length, 0);
      for (auto& unit : units) {
        unit = static_cast<Unit>(random() % (top + 1u));
        if (unit >= 0xD800 && unit < 0xE000 && random() % 4 != 0) unit = 0x430;
        if (random() % 50 == 0) unit = kUnitAlphabet[random() % std::size(kUnitAlphabet)];
      }
    }
    const std::string want = EncodeGuarded(Portable(), units);
    ASSERT_EQ(EncodeGuarded(Level(), units), want) << "length " << length;
    ASSERT_EQ(want, testing::OnPortable([&] { return internal::strings::Utf16ToUtf8(units); }));
    ASSERT_EQ(Level().utf8SizeOfUtf16(units.data(), units.size()), want.size());
  }
}

// Emoji between words: surrogate pairs among ASCII and letters, a pair and
// a lone half at every offset of the blocks (a pair across a block's end
// above all), and random mixes with rare lone halves.
TEST_P(KernelLevel, EncoderAgreesOnPairsAtEveryOffset) {
  const string16 odd[] = {{0xD83D, 0xDE00}, {0xDBFF, 0xDFFF}, {0xD83D},
                          {0xDE00},         {0xDE00, 0xD83D}, {0xD83D, 0xD83D, 0xDE00}};
  for (const string16& inner : odd) {
    for (std::size_t offset = 0; offset < 70; ++offset) {
      for (const Unit filler : {Unit{'a'}, Unit{0xE9}, Unit{0x4E2D}}) {
        const string16 units = string16(offset, filler) + inner + string16(40, 'b') + inner;
        ASSERT_EQ(EncodeGuarded(Level(), units), EncodeGuarded(Portable(), units))
            << "offset " << offset;
      }
    }
  }
  std::mt19937 random(21);
  const string16 pieces[] = {
      {'a'},    {' '},   {0xE9}, {0x4E2D}, {0xD83D, 0xDE00}, {0xD83E, 0xDD23}, {0xD800, 0xDC00},
      {0xD83D}, {0xDE00}};
  for (std::size_t count = 0; count <= 300; ++count) {
    string16 units;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t pick = random() % 40;
      units += pieces[pick < 20   ? 0
                      : pick < 26 ? 1
                      : pick < 28 ? 2
                      : pick < 30 ? 3
                      : pick < 38 ? 4 + pick % 3
                                  : 7 + pick % 2];
    }
    ASSERT_EQ(EncodeGuarded(Level(), units), EncodeGuarded(Portable(), units)) << count;
  }
}

// Latin text: lone two-byte letters with ASCII between them at spacings
// around the block and ASCII step widths, from every offset, so that the
// loop leaves its blocks for the ASCII step at every position it can; and a
// word of another script or an emoji right after such a letter.
TEST_P(KernelLevel, EncoderAgreesOnLoneLettersAtEveryOffset) {
  const string16 after[] = {{}, {0x4E2D, 0x4E2D}, {0xD83D, 0xDE00}, {0xD83D}};
  for (const std::size_t spacing : {1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u}) {
    for (const string16& tail : after) {
      for (std::size_t offset = 0; offset < 70; ++offset) {
        string16 units(offset, 'a');
        while (units.size() < offset + 120) {
          units += Unit{0xE9};
          units += string16(spacing, 'n');
        }
        units += Unit{0x7FF};
        units += tail;
        units += string16(spacing, 'z');
        ASSERT_EQ(EncodeGuarded(Level(), units), EncodeGuarded(Portable(), units))
            << "spacing " << spacing << ", offset " << offset;
      }
    }
  }
}

TEST_P(KernelLevel, Utf8SizeAgreesOnRandomUnitsAndPairsAcrossEveryBoundary) {
  std::mt19937 random(16);
  for (std::size_t length = 0; length <= 200; ++length) {
    for (int round = 0; round < 8; ++round) {
      const string16 units = RandomUnits(&random, length);
      ASSERT_EQ(Level().utf8SizeOfUtf16(units.data(), length),
                Portable().utf8SizeOfUtf16(units.data(), length))
          << "length " << length;
    }
  }
  // A pair split by every block boundary.
  for (std::size_t at = 0; at + 1 < 70; ++at) {
    string16 units(70, 0x4E2D);
    units[at] = 0xD83D;
    units[at + 1] = 0xDE00;
    ASSERT_EQ(Level().utf8SizeOfUtf16(units.data(), units.size()), 3 * 68 + 4u) << at;
  }
  // Long enough for the vector lanes' partial counts to be summed more than
  // once, all of them at the largest count per step.
  const string16 pairs = [] {
    string16 text;
    for (int k = 0; k < 140000; ++k) text += {0xD83D, 0xDE00};
    return text;
  }();
  EXPECT_EQ(Level().utf8SizeOfUtf16(pairs.data(), pairs.size()), 4u * 140000);
  const string16 ascii(300001, 'a');
  EXPECT_EQ(Level().utf8SizeOfUtf16(ascii.data(), ascii.size()), ascii.size());
}

// Code points as the plain definition counts them: each adjacent pair once.
std::size_t CodePointsOf(const string16& units) {
  std::size_t count = units.size();
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i] >= 0xD800 && units[i] < 0xDC00 && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      --count;
    }
  }
  return count;
}

TEST_P(KernelLevel, Utf32SizeCountsEachPairOnceAcrossEveryBoundary) {
  std::mt19937 random(17);
  testing::GuardedPage page;
  ASSERT_TRUE(page.ok());
  // Each text ends where an unreadable page begins.
  for (std::size_t length = 0; length <= 200; ++length) {
    for (int round = 0; round < 8; ++round) {
      const string16 units = RandomUnits(&random, length);
      const Unit* placed = page.Place(units.data(), length);
      ASSERT_EQ(Level().utf32SizeOfUtf16(placed, length), CodePointsOf(units))
          << "length " << length;
    }
  }
  // A pair at every offset, and the same halves in the wrong order (two
  // unpaired halves), across every block boundary.
  for (std::size_t at = 0; at + 1 < 70; ++at) {
    string16 units(70, 0x4E2D);
    units[at] = 0xD83D;
    units[at + 1] = 0xDE00;
    ASSERT_EQ(Level().utf32SizeOfUtf16(units.data(), units.size()), 69u) << at;
    std::swap(units[at], units[at + 1]);
    ASSERT_EQ(Level().utf32SizeOfUtf16(units.data(), units.size()), 70u) << at;
  }
  // Long enough for the lanes' partial counts to be summed more than once.
  string16 pairs;
  for (int k = 0; k < 140000; ++k) pairs += {0xD83D, 0xDE00};
  EXPECT_EQ(Level().utf32SizeOfUtf16(pairs.data(), pairs.size()), 140000u);
  // The last pair broken into a high half and a letter, and a high half at
  // the very end: three code points where one was.
  pairs.back() = 'a';
  pairs += 0xD83D;
  EXPECT_EQ(Level().utf32SizeOfUtf16(pairs.data(), pairs.size()), 140002u);
}

TEST_P(KernelLevel, Utf16SizeOfUtf8AgreesOnRandomBytesAndLongRuns) {
  std::mt19937 random(15);
  for (std::size_t length = 0; length <= 300; ++length) {
    for (int round = 0; round < 8; ++round) {
      std::vector<uint8_t> bytes(length);
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      ASSERT_EQ(Level().utf16SizeOfUtf8(bytes.data(), length),
                Portable().utf16SizeOfUtf8(bytes.data(), length))
          << "length " << length;
    }
  }
  // Well-formed text: exactly the decoded length, also for runs long enough
  // that a lane's partial count would pass 8 bits if it were summed late.
  const std::string emoji = [] {
    std::string text;
    for (int k = 0; k < 5000; ++k) text += "\xF0\x9F\x98\x80";
    return text +
           "\xE4\xB8\xAD\xC3\xA9"
           "a";
  }();
  const auto* data = reinterpret_cast<const uint8_t*>(emoji.data());
  EXPECT_EQ(Level().utf16SizeOfUtf8(data, emoji.size()), 2u * 5000 + 3);
  const std::string ascii(300001, 'a');
  EXPECT_EQ(Level().utf16SizeOfUtf8(reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size()),
            ascii.size());
}

TEST_P(KernelLevel, FirstDifferenceFindsADifferenceAtEveryOffset) {
  for (std::size_t length = 0; length <= 80; ++length) {
    std::vector<Unit> a(length);
    for (std::size_t k = 0; k < length; ++k) a[k] = static_cast<Unit>(0xD800 + k * 977);
    ASSERT_EQ(Level().firstDifference(a.data(), a.data(), length), length);
    for (std::size_t at = 0; at < length; ++at) {
      // A difference in the low byte, the high byte or both, and a second
      // one further on that must not be reported first.
      for (const Unit flip : {Unit{0x0001}, Unit{0x0100}, Unit{0x8080}}) {
        std::vector<Unit> b(a);
        b[at] = static_cast<Unit>(b[at] ^ flip);
        if (at + 3 < length) b[at + 3] = static_cast<Unit>(b[at + 3] ^ 0x10);
        ASSERT_EQ(Level().firstDifference(a.data(), b.data(), length), at) << "length " << length;
        ASSERT_EQ(Portable().firstDifference(a.data(), b.data(), length), at);
      }
    }
  }
}

TEST_P(KernelLevel, AsciiFoldEqualFoldsLettersOnlyForEveryPairAtEveryOffset) {
  // Every pair of units up to U+017F (Latin-1 and beyond, the neighbours of
  // the letters and 0x80 + a letter included), and units whose low byte is a
  // letter's, at each position of texts across the block widths.
  std::vector<Unit> probes;
  for (Unit unit = 0; unit < 0x180; ++unit) probes.push_back(unit);
  for (const Unit unit : {Unit{0x141}, Unit{0x161}, Unit{0x8041}, Unit{0xFF41}, Unit{0xFF5A},
                          Unit{0xFFFF}, Unit{0xD841}}) {
    probes.push_back(unit);
  }
  const auto fold = [](Unit unit) { return unit >= 'A' && unit <= 'Z' ? unit + 0x20 : unit; };
  for (const std::size_t length : {1u, 7u, 8u, 9u, 16u, 17u, 33u}) {
    const std::size_t at = length / 2;
    for (const Unit x : probes) {
      for (const Unit y : probes) {
        std::vector<Unit> a(length, 'q');
        std::vector<Unit> b(length, 'Q');
        a[at] = x;
        b[at] = y;
        ASSERT_EQ(Level().asciiFoldEqual(a.data(), b.data(), length), fold(x) == fold(y))
            << std::hex << x << " " << y << " length " << std::dec << length;
      }
    }
  }
  // One difference at every offset of long mixed-case texts.
  std::mt19937 random(26);
  for (std::size_t length = 0; length <= 70; ++length) {
    std::vector<Unit> a(length);
    for (auto& unit : a) unit = static_cast<Unit>("aZ09@[`{ \xe9"[random() % 10] & 0xFF);
    std::vector<Unit> b(a);  // a with its lower-case letters in upper case
    for (auto& unit : b) {
      if (unit >= 'a' && unit <= 'z') unit = static_cast<Unit>(unit - 0x20);
    }
    ASSERT_TRUE(Level().asciiFoldEqual(a.data(), b.data(), length));
    for (std::size_t k = 0; k < length; ++k) {
      std::vector<Unit> c(b);
      c[k] = static_cast<Unit>(c[k] ^ 0x1);
      ASSERT_EQ(Level().asciiFoldEqual(a.data(), c.data(), length),
                Portable().asciiFoldEqual(a.data(), c.data(), length));
      ASSERT_FALSE(Level().asciiFoldEqual(a.data(), c.data(), length)) << k;
    }
  }
}

TEST_P(KernelLevel, HashAgreesOnPairsAndLoneSurrogatesAtEveryOffset) {
  std::mt19937 random(131);
  for (uint32_t length = 0; length <= 300; ++length) {
    const string16 units = RandomUnits(&random, length);
    ASSERT_EQ(Level().hashCodePoints(units.data(), length),
              Portable().hashCodePoints(units.data(), length))
        << "length " << length;
  }
  // Text of pairs, with one lone half or a swapped pair at every offset.
  for (const auto& odd : {string16{0xD800}, string16{0xDC00}, string16{0xDC00, 0xD800}}) {
    string16 pairs;
    for (int k = 0; k < 80; ++k) pairs += (k % 3 == 0) ? string16{0xD83D, 0xDE00} : string16{'x'};
    for (std::size_t at = 0; at <= pairs.size(); ++at) {
      string16 units = pairs;
      units.insert(at, odd);
      const auto length = static_cast<uint32_t>(units.size());
      ASSERT_EQ(Level().hashCodePoints(units.data(), length),
                Portable().hashCodePoints(units.data(), length))
          << "at " << at;
    }
  }
}

// ---- What is built on them, with the level active ----

// Ill-formed and edge sequences, each put at every offset of texts of every
// script's width.
// clang-format off
const char* const kOddSequences[] = {
    "\x80",         "\xBF",         "\xC0\xAF",     "\xC1\xBF",     "\xC2",
    "\xDF",         "\xE0\x80\x80", "\xE0\x9F\xBF", "\xE2\x82",     "\xED\xA0\x80",
    "\xED\xBF\xBF", "\xEF\xBF",     "\xF0\x8F\xBF", "\xF0\x9F\x98", "\xF4\x90\x80\x80",
    "\xF5\x80",     "\xF8\x88\x80", "\xFE",         "\xFF",         "\xF0\x9F\x98\x80",
    "\xEF\xBF\xBF", "\xC2\x80",     "\xE0\xA0\x80", "\xF4\x8F\xBF\xBF"};
// clang-format on
const char* const kBackgrounds[] = {
    "plain ASCII words of a sentence that runs on for a while, a b c",
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 "
    "\xD0\xBA\xD0\xB0\xD0\xBA \xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB0",
    "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95\xE6\x96\x87\xE6\x9C\xAC\xE4\xB8\xAD"
    "\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95\xE6\x96\x87\xE6\x9C\xAC\xE4\xB8\xAD\xE6\x96\x87",
    "mix \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 "
    "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\x82 end",
};

TEST_P(KernelLevel, Utf8DecodingAgreesWithOddSequencesAtEveryOffset) {
  for (const char* background : kBackgrounds) {
    // Three copies: long enough for the block steps, which leave short texts
    // to the byte loops.
    const std::string text = std::string(background) + background + background;
    for (const char* odd : kOddSequences) {
      for (std::size_t at = 0; at <= text.size(); ++at) {
        for (const std::size_t cut : {text.size(), text.size() / 2, std::size_t{17}}) {
          std::string bytes = text;
          bytes.insert(at, odd);
          bytes.resize(std::min(bytes.size(), cut + 4));
          string16 want;
          string16 got;
          const bool wantWellFormed = testing::OnPortable(
              [&] { return internal::strings::Utf8ToUtf16(bytes.data(), bytes.size(), &want); });
          ASSERT_EQ(internal::strings::Utf8ToUtf16(bytes.data(), bytes.size(), &got),
                    wantWellFormed);
          ASSERT_EQ(got, want) << "odd sequence at " << at;
          ASSERT_EQ(internal::strings::Utf16ToUtf8(got),
                    testing::OnPortable([&] { return internal::strings::Utf16ToUtf8(got); }));
        }
      }
    }
  }
}

TEST_P(KernelLevel, ConversionsAgreeOnRandomTextOfEveryLength) {
  std::mt19937 random(8);
  // clang-format off
  const char* const pieces[] = {"a", " ", "\xC3\xA9", "\xD0\xB6", "\xE4\xB8\xAD", "\xE0\xA4\xB9",
                                "\xF0\x9F\x98\x80", "\x80", "\xED\xA0\x80", "\xE2\x82"};
  // clang-format on
  for (std::size_t count = 0; count <= 400; ++count) {
    std::string bytes;
    // Long runs of one width as well as mixes, so that every block step runs.
    const std::size_t width = random() % 3;
    for (std::size_t k = 0; k < count; ++k) {
      bytes += pieces[width == 0 ? random() % std::size(pieces) : (width == 1 ? 4 : 3)];
    }
    string16 want;
    string16 got;
    ASSERT_EQ(internal::strings::Utf8ToUtf16(bytes.data(), bytes.size(), &got),
              testing::OnPortable([&] {
                return internal::strings::Utf8ToUtf16(bytes.data(), bytes.size(), &want);
              }));
    ASSERT_EQ(got, want);
    const string16 units = RandomUnits(&random, count);
    ASSERT_EQ(internal::strings::Utf16ToUtf8(units),
              testing::OnPortable([&] { return internal::strings::Utf16ToUtf8(units); }))
        << count;
  }
  // Long texts, past the decoder's stack pieces.
  const std::string cyrillic = [] {
    std::string text;
    for (int k = 0; k < 9000; ++k) text += "\xD0\xB6\xD0\xB8 ";
    return text;
  }();
  string16 want;
  string16 got;
  internal::strings::Utf8ToUtf16(cyrillic.data(), cyrillic.size(), &got);
  testing::OnPortable(
      [&] { return internal::strings::Utf8ToUtf16(cyrillic.data(), cyrillic.size(), &want); });
  EXPECT_EQ(got, want);
  EXPECT_EQ(internal::strings::Utf16ToUtf8(got), cyrillic);
}

TEST_P(KernelLevel, SearchesAndHashAgreeThroughTheValueCode) {
  std::mt19937 random(9);
  for (uint32_t length = 0; length <= 120; ++length) {
    string16 text(length, 0);
    for (auto& unit : text) unit = static_cast<Unit>('a' + random() % 2);
    for (const string16& needle : {string16{'a'}, string16{'a', 'b'}, string16{'a', 'a', 'b'},
                                   string16{'b', 'a', 'b', 'a'}}) {
      const auto n = static_cast<uint32_t>(needle.size());
      using internal::strings::CountUnits;
      using internal::strings::FindLastUnits;
      using internal::strings::FindUnits;
      for (uint32_t from = 0; from <= length; from += 7) {
        ASSERT_EQ(FindUnits(text.data(), length, needle.data(), n, from), testing::OnPortable([&] {
                    return FindUnits(text.data(), length, needle.data(), n, from);
                  }));
        ASSERT_EQ(FindLastUnits(text.data(), length, needle.data(), n, from),
                  testing::OnPortable(
                      [&] { return FindLastUnits(text.data(), length, needle.data(), n, from); }));
      }
      ASSERT_EQ(CountUnits(text.data(), length, needle.data(), n), testing::OnPortable([&] {
                  return CountUnits(text.data(), length, needle.data(), n);
                }));
    }
    ASSERT_EQ(internal::strings::HashCodePoints(text.data(), length), testing::OnPortable([&] {
                return internal::strings::HashCodePoints(text.data(), length);
              }));
  }
}

}  // namespace
}  // namespace kernels
}  // namespace velto

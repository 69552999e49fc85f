// UTF-8 <-> UTF-16 conversion held to ICU on the fastest and the plain C++
// paths, affix tests and the unit-array helpers.
#include <gtest/gtest.h>
#include <algorithm>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <unicode/ustring.h>

#include "common/String16.h"
#include "common/internal/strings/String16Util.h"
#include "common/internal/strings/StringUtil.h"
#include "common/internal/strings/Transcode.h"
#include "tests/KernelLevels.h"

namespace velto {
namespace internal {
namespace strings {
namespace {

string16 S(std::initializer_list<char16> units) { return string16(units); }

// The decoder and encoder at every kernel level this machine runs: each must
// give ICU's answer.
class PlatformUtfConverters : public velto::testing::KernelLevelTest {};

INSTANTIATE_TEST_SUITE_P(EveryLevel, PlatformUtfConverters, velto::testing::KernelLevels(),
                         velto::testing::KernelLevelName);

// Reference: ICU's own conversion with U+FFFD substitution, preflighted,
// and the number of substitutions it made.
std::u16string IcuFromUtf8Counting(const std::string& bytes, int32_t* substitutions) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8WithSub(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()),
                       0xFFFD, nullptr, &status);
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, &length, bytes.data(),
                       static_cast<int32_t>(bytes.size()), 0xFFFD, substitutions, &status);
  EXPECT_TRUE(U_SUCCESS(status));
  return out;
}

std::string IcuToUtf8(const string16& units) {
  std::u16string copy(units.begin(), units.end());
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strToUTF8WithSub(nullptr, 0, &length, copy.data(), static_cast<int32_t>(copy.size()), 0xFFFD,
                     nullptr, &status);
  std::string out(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), length, &length, copy.data(), static_cast<int32_t>(copy.size()),
                     0xFFFD, nullptr, &status);
  return out;
}

// Decodes `bytes` and checks units and the well-formed answer against ICU.
void ExpectDecodesLikeIcu(const std::string& bytes) {
  int32_t substitutions = 0;
  const std::u16string expected = IcuFromUtf8Counting(bytes, &substitutions);
  string16 ours = S({'o', 'l', 'd'});
  const bool wellFormed = Utf8ToUtf16(bytes.data(), bytes.size(), &ours);
  ASSERT_EQ(std::u16string(ours.begin(), ours.end()), expected)
      << bytes.size() << " bytes: " << ::testing::PrintToString(bytes.substr(0, 64));
  ASSERT_EQ(wellFormed, substitutions == 0) << ::testing::PrintToString(bytes.substr(0, 64));
  // Whatever the input, the result keeps only a few spare units: 16, or a
  // sixteenth of its length.
  ASSERT_LE(ours.capacity() - ours.size(), std::max<std::size_t>(16, ours.size() / 16))
      << ::testing::PrintToString(bytes.substr(0, 64));
  if (wellFormed) {
    ASSERT_EQ(Utf16SizeOfUtf8(bytes.data(), bytes.size()), ours.size());
  }
}

TEST_P(PlatformUtfConverters, DecodeAgreesWithIcuOnAllShortSequences) {
  // Every sequence of three bytes from a set that covers every byte class,
  // alone and behind ASCII that puts it at the end of a block, in the
  // middle of one and after a whole one, with ASCII behind it.
  const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                       0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED,
                                       0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFE, 0xFF};
  for (const std::size_t before : {0u, 5u, 13u, 16u}) {
    for (const std::size_t after : {0u, 17u}) {
      for (unsigned char a : interesting) {
        for (unsigned char b : interesting) {
          for (unsigned char c : interesting) {
            const std::string bytes =
                std::string(before, 'p') +
                std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)} +
                std::string(after, 's');
            ExpectDecodesLikeIcu(bytes);
          }
        }
      }
    }
  }
}

// Random texts built from ASCII runs (long enough for the block paths),
// well-formed characters of every length and stray bytes, against ICU.
TEST_P(PlatformUtfConverters, DecodeAgreesWithIcuOnRandomMixedText) {
  std::mt19937 random(12345);
  // clang-format off
  const std::string pieces[] = {"abcdefghijklmnopq", "x", "\xC3\xA9", "\xE4\xB8\xAD",
                                "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", "\xF0\x9F\x98\x80",
                                "\xF4\x8F\xBF\xBF", "\x80", "\xC3", "\xE4\xB8", "\xF0\x9F\x98",
                                "\xED\xA0\x80", "\xEF\xBF\xBF", "\xE0\xA0\x80", "\xFF",
                                "\xC0\x80", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
                                std::string(1, '\0'), "0123456789"};
  // clang-format on
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int count = static_cast<int>(random() % 16);
    for (int i = 0; i < count; ++i) bytes += pieces[random() % std::size(pieces)];
    ExpectDecodesLikeIcu(bytes);
  }
}

// Long texts are decoded in pieces: a character of every length, or a cut
// or ill-formed one, lying across a piece boundary at every offset, and
// runs of each length (the loops that take two characters per step).
TEST_P(PlatformUtfConverters, DecodeAgreesWithIcuAcrossPieces) {
  const std::string characters[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
                                    "\xE4\xB8", "\xF0\x9F\x98", "\xED\xA0\x80",
                                    "\xFF"};
  for (std::size_t offset = 4080; offset < 4100; ++offset) {
    for (const std::string& character : characters) {
      std::string run;
      while (run.size() < 40) run += character;
      ExpectDecodesLikeIcu(std::string(offset, 'a') + character + "bcdefghijklmnopqr");
      ExpectDecodesLikeIcu(std::string(offset, 'a') + run + std::string(offset, 'z'));
    }
  }
}

// Long text whose first bytes are not Latin-like is measured and decoded in
// stack pieces; Latin-like text straight into storage of the bound, a piece
// at a time, trimmed when it turns dense later. Characters of every length,
// cut and ill-formed ones at every offset near the end, ill-formed bytes that
// give more units than the measure counts, and text that turns dense.
TEST_P(PlatformUtfConverters, DecodeAgreesWithIcuWhenMeasuredOrBounded) {
  const std::string characters[] = {"a",        "\xD0\x96",     "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
                                    "\xE4\xB8", "\xF0\x9F\x98", "\xFF",         "\x80"};
  std::string dense;
  while (dense.size() < 5000) dense += "\xE4\xB8\xAD\xD0\x96";
  for (const std::string& character : characters) {
    std::string run;
    while (run.size() < 300) run += character;
    for (std::size_t tail = 0; tail < 40; ++tail) {
      ExpectDecodesLikeIcu(dense + run + std::string(tail, 'z'));
      ExpectDecodesLikeIcu(dense + std::string(tail, 'z') + character);
    }
    std::string more;
    while (more.size() < 20000) more += character;
    ExpectDecodesLikeIcu(dense + more);
    ExpectDecodesLikeIcu(std::string(300, 'a') + more);
    ExpectDecodesLikeIcu(std::string(300, 'a') + dense + more);
  }
}

// The measure counts 8 bits per byte lane a block at a time: long runs of
// one length, four-byte characters above all (two units each), and every
// tail length after them.
TEST_P(PlatformUtfConverters, MeasureCountsLongRunsOfEachLength) {
  const std::string characters[] = {"a", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
  for (const std::string& character : characters) {
    std::string run;
    while (run.size() < 20000) run += character;
    for (std::size_t tail = 0; tail < 70; ++tail) {
      ExpectDecodesLikeIcu(run + std::string(tail, 'z'));
    }
  }
}

TEST_P(PlatformUtfConverters, EncodeAgreesWithIcuOnRandomUnits) {
  std::mt19937 random(54321);
  const char16 samples[] = {'a',    'Z',    0x7F,   0x80,   0x7FF,  0x800, 0xFFFF,
                            0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0,     0x4E2D};
  for (int round = 0; round < 20000; ++round) {
    string16 units;
    const int count = static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) {
      // Runs exercise the ASCII blocks and the loops for two and three bytes.
      switch (random() % 6) {
        case 0: units.append(random() % 20, 'q'); break;
        case 1: units.append(random() % 9, 0x4E2D); break;
        case 2: units.append(random() % 9, 0xE9); break;
        default: units.push_back(samples[random() % std::size(samples)]); break;
      }
    }
    ASSERT_EQ(Utf16ToUtf8(units), IcuToUtf8(units))
        << ::testing::PrintToString(std::u16string(units.begin(), units.end()));
  }
}

// Every unit value, in a run long enough for the blocks and the wide stores,
// and as the last unit (no room past it), and each pair of two kinds.
TEST_P(PlatformUtfConverters, EncodeAgreesWithIcuForEveryUnit) {
  string16 every;
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) every.push_back(static_cast<char16>(unit));
  ASSERT_EQ(Utf16ToUtf8(every), IcuToUtf8(every));
  const char16 kinds[] = {'a', 0xE9, 0x4E2D, 0xD83D, 0xDE00, 0xFFFF};
  for (const char16 first : kinds) {
    for (const char16 second : kinds) {
      for (std::size_t run = 0; run < 20; ++run) {
        string16 units(run, first);
        units.push_back(second);
        ASSERT_EQ(Utf16ToUtf8(units), IcuToUtf8(units)) << run << " of " << first;
      }
    }
  }
}

// Long texts are encoded in pieces, the storage guessed from the first one:
// a pair, an unpaired surrogate or a three-byte unit at every offset around
// a piece boundary, and texts whose mix changes after the first piece (the
// guess too short, too long) keep ICU's bytes and a capacity near the size.
TEST_P(PlatformUtfConverters, EncodeAgreesWithIcuAcrossPiecesAndGuesses) {
  const string16 characters[] = {S({0xD83D, 0xDE00}), S({0xD83D}), S({0xDE00}), S({0x4E2D}),
                                 S({0xE9})};
  for (std::size_t offset = 4088; offset < 4100; ++offset) {
    for (const string16& character : characters) {
      string16 units(offset, 'a');
      units += character;
      units.append(100, 'b');
      ASSERT_EQ(Utf16ToUtf8(units), IcuToUtf8(units)) << offset;
    }
  }
  const auto run = [](std::size_t count, char16 unit) { return string16(count, unit); };
  const string16 texts[] = {
      run(5000, 'a') + run(20000, 0x4E2D),                    // ASCII first, then dense
      run(5000, 0x4E2D) + run(60000, 'a'),                    // dense first, then ASCII
      run(4096, 0xE9) + run(4096, 'a') + run(30000, 0xD83D),  // unpaired at the end
      run(70000, 'q'),
  };
  for (const string16& units : texts) {
    const std::string ours = Utf16ToUtf8(units);
    ASSERT_EQ(ours, IcuToUtf8(units)) << units.size();
    EXPECT_LE(ours.capacity() - ours.size(), ours.size() / 8 + 64) << units.size();
  }
}

TEST_P(PlatformUtfConverters, DecodeReportsWellFormednessAndReplacesOutput) {
  string16 out = S({'o', 'l', 'd'});
  EXPECT_TRUE(Utf8ToUtf16("ab", 2, &out));
  EXPECT_EQ(out, S({'a', 'b'}));
  EXPECT_FALSE(Utf8ToUtf16("a\xFF", 2, &out));
  EXPECT_EQ(out, S({'a', 0xFFFD}));
  EXPECT_TRUE(Utf8ToUtf16("", 0, &out));
  EXPECT_TRUE(out.empty());
}

TEST_P(PlatformUtfConverters, EncodeSubstitutesUnpairedSurrogates) {
  const auto encode = &Utf16ToUtf8;
  EXPECT_EQ(encode(S({0x41, 0xE9, 0x4E2D, 0xD800, 0xDC00})),
            "A\xC3\xA9\xE4\xB8\xAD\xF0\x90\x80\x80");
  EXPECT_EQ(encode(S({0xD800, 0x41})),
            "\xEF\xBF\xBD"
            "A");
  EXPECT_EQ(encode(S({0x41, 0xDC00})), "A\xEF\xBF\xBD");
  EXPECT_EQ(encode(S({0xDC00, 0xD800})), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(encode(S({})), "");
}

TEST(Affixes, FoldAsciiLettersOnly) {
  const string16 text = S({'H', 'e', 'l', 'l', 'o', 0xC9});
  EXPECT_TRUE(StartsWith(text, S({'h', 'E'}), false));
  EXPECT_FALSE(StartsWith(text, S({'h', 'E'}), true));
  EXPECT_TRUE(StartsWith(text, S({}), true));
  EXPECT_FALSE(StartsWith(S({'a'}), S({'a', 'b'}), false));
  EXPECT_TRUE(EndsWith(text, S({'O', 0xC9}), false));
  EXPECT_FALSE(EndsWith(text, S({'o', 0xE9}), false));  // é is no ASCII letter
  EXPECT_FALSE(StartsWith(S({'['}), S({'{'}), false));
  EXPECT_FALSE(EndsWith(S({'x'}), S({'a', 'x'}), false));
}

TEST(String16Util, Helpers) {
  const char16 text[] = {'a', 'b', 0, 'c'};
  EXPECT_EQ(c16len(text), 2u);
  const char16 other[] = {'a', 'c'};
  EXPECT_EQ(c16memcmp(text, other, 1), 0);
  EXPECT_LT(c16memcmp(text, other, 2), 0);
  EXPECT_GT(c16memcmp(other, text, 2), 0);
  EXPECT_TRUE(EmptyString16().empty());
  EXPECT_EQ(&EmptyString16(), &EmptyString16());
  // Units above 0x7FFF compare as unsigned.
  const char16 high[] = {0xFFFF};
  const char16 low[] = {0x0001};
  EXPECT_GT(c16memcmp(high, low, 1), 0);
}

}  // namespace
}  // namespace strings
}  // namespace internal
}  // namespace velto

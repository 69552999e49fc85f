// Where the conversions change shape: the encoder's stack pieces and the
// block steps of every kernel level, and texts whose memory ends exactly
// where the caller says the text ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/String.h"
#include "common/kernels/Kernels.h"
#include "tests/GuardedPage.h"
#include "tests/IcuReference.h"
#include "tests/KernelLevels.h"

namespace velto {
namespace {

using Units = std::vector<unsigned short>;

class EveryLevel : public testing::KernelLevelTest {};

INSTANTIATE_TEST_SUITE_P(Kernels, EveryLevel, testing::KernelLevels(), testing::KernelLevelName);

std::string IcuToUtf8(const Units& units) { return testing::IcuToUtf8(units.data(), units.size()); }

std::string Hex(const std::string& bytes, std::size_t from) {
  std::ostringstream out;
  for (std::size_t i = from; i < bytes.size() && i < from + 24; ++i) {
    out << std::hex << (static_cast<unsigned>(bytes[i]) & 0xFFu) << ' ';
  }
  return out.str();
}

TEST_P(EveryLevel, ToUtf8KeepsAPairAfterAnUnpairedHighHalfAtAPieceBoundary) {
  Units units(4095, 'a');
  units.insert(units.end(), {0xD800, 0xD83D, 0xDE00});
  const std::string bytes = vString(units.data(), static_cast<uint32_t>(units.size())).toUTF8();
  EXPECT_EQ(bytes, std::string(4095, 'a') + "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

// Two characters from every class (unpaired halves, a pair, one to three
// bytes) side by side at every offset around the first three piece
// boundaries, behind ASCII and behind dense text, against ICU.
TEST_P(EveryLevel, ToUtf8AgreesWithIcuAroundEveryPieceBoundary) {
  const Units characters[] = {{0xD800}, {0xDBFF}, {0xDC00}, {0xD83D, 0xDE00},
                              {'a'},    {0xE9},   {0x4E2D}};
  constexpr std::size_t kPiece = 4096;
  for (const unsigned short filler :
       {static_cast<unsigned short>('a'), static_cast<unsigned short>(0x4E2D)}) {
    for (std::size_t boundary = kPiece; boundary <= 3 * kPiece; boundary += kPiece) {
      for (std::size_t at = boundary - 3; at <= boundary + 2; ++at) {
        for (const Units& first : characters) {
          for (const Units& second : characters) {
            Units units(at, filler);
            units.insert(units.end(), first.begin(), first.end());
            units.insert(units.end(), second.begin(), second.end());
            units.insert(units.end(), 40, 'z');
            const vString value(units.data(), static_cast<uint32_t>(units.size()));
            const std::string ours = value.toUTF8();
            const std::string want = IcuToUtf8(units);
            ASSERT_EQ(ours, want) << "filler " << filler << ", at " << at << ": "
                                  << Hex(ours, 3 * at > 12 ? 3 * at - 12 : 0);
          }
        }
      }
    }
  }
}

// Texts long enough to be decoded in pieces, with an ill-formed or edge
// sequence at every offset around each piece boundary (each boundary
// another sequence), behind ASCII and behind dense text, against ICU.
TEST_P(EveryLevel, FromUtf8AgreesWithIcuAroundEveryPieceBoundary) {
  const char* const odd[] = {
      "\x80", "\xC2",     "\xE2\x82",     "\xF0\x9F\x98",     "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xFF", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xE0\x9F\xBF", "\xC1\xBF"};
  constexpr std::size_t kPiece = 4096;
  constexpr std::size_t kBytes = 300 * 1024;  // past the size decoded in one call
  for (const std::string& filler :
       {std::string("a"), std::string("\xD0\xB6"), std::string("\xE4\xB8\xAD")}) {
    for (int shift = -5; shift <= 4; ++shift) {
      std::string text;
      text.reserve(kBytes + 64);
      while (text.size() < kBytes) text += filler;
      std::size_t k = 0;
      for (std::size_t boundary = kPiece; boundary + 16 < kBytes; boundary += kPiece, ++k) {
        const std::string sequence =
            odd[(k + static_cast<std::size_t>(shift + 5)) % std::size(odd)];
        text.replace(static_cast<std::size_t>(static_cast<long>(boundary) + shift), sequence.size(),
                     sequence);
      }
      const std::u16string want = testing::IcuFromUtf8(text);
      const vString value(text.data(), static_cast<uint32_t>(text.size()));
      ASSERT_EQ(value.length(), want.size()) << "shift " << shift;
      ASSERT_TRUE(std::equal(want.begin(), want.end(), value.data())) << "shift " << shift;
    }
  }
}

TEST_P(EveryLevel, PrintingUsesTheSameBytes) {
  Units units(8191, 'q');
  units.insert(units.end(), {0xDBFF, 0xD83D, 0xDE00, 'x'});
  const vString value(units.data(), static_cast<uint32_t>(units.size()));
  std::ostringstream printed;
  printed << value;
  EXPECT_EQ(printed.str(), IcuToUtf8(units));
}

// ---- Texts that end at an unreadable page ----

// A zero value or an invalid one ends a UTF-32 text, whatever the length
// says; the elements after it may be unreadable. Every position of the end
// around the block sizes of the loops.
TEST_P(EveryLevel, Utf32ReadsNothingAfterItsZeroOrInvalidValue) {
  testing::GuardedPage page;
  ASSERT_TRUE(page.ok());
  {
    const unsigned int text[] = {'a', 'b', 'c', 0};
    const unsigned int* at = page.Place(text, 4);
    EXPECT_EQ(vString(at, 64), vString("abc", vString::npos));
    EXPECT_EQ(vString(at, vString::npos), vString("abc", vString::npos));
  }
  {
    const unsigned int text[] = {'a', 0x110000};
    EXPECT_TRUE(vString(page.Place(text, 2), 64).isEmpty());
  }
  for (const unsigned int end : {0u, 0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
    for (std::size_t before = 0; before <= 40; ++before) {
      std::vector<unsigned int> text(before, 0x1F600);
      for (std::size_t i = 0; i < before; i += 3) text[i] = 'a' + static_cast<unsigned>(i % 26);
      text.push_back(end);
      const unsigned int* at = page.Place(text.data(), text.size());
      const vString value(at, static_cast<uint32_t>(before + 100));
      if (end == 0) {
        ASSERT_EQ(value, vString(at, static_cast<uint32_t>(before))) << before;
      } else {
        ASSERT_TRUE(value.isEmpty()) << before;
      }
    }
  }
}

// Explicit lengths that end at the page: the block steps of every level must
// stop at the caller's last element, for each length around the blocks.
TEST_P(EveryLevel, ExplicitLengthsReadNoFurtherThanTheirEnd) {
  testing::GuardedPage page;
  ASSERT_TRUE(page.ok());
  const std::string pieces[] = {"a", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\x80"};
  for (std::size_t length = 0; length <= 300; ++length) {
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < length; ++i) bytes += pieces[(i * 7 + length) % 5];
    bytes.resize(length);  // may cut the last character: it must become U+FFFD
    const char* at = page.Place(bytes.data(), bytes.size());
    const vString value(at, static_cast<uint32_t>(length));
    ASSERT_EQ(value, vString(bytes.c_str(), static_cast<uint32_t>(length))) << length;

    Units units(length);
    for (std::size_t i = 0; i < length; ++i) {
      units[i] = static_cast<unsigned short>(i % 5 == 4 ? 0xD83D : 'a' + i % 26);
    }
    const unsigned short* unitsAt = page.Place(units.data(), units.size());
    const vString copied(unitsAt, static_cast<uint32_t>(length));
    ASSERT_EQ(copied.length(), length);
    ASSERT_TRUE(std::equal(units.begin(), units.end(), copied.data()));
    const vString viewed(std::u16string_view(reinterpret_cast<const char16_t*>(unitsAt), length));
    ASSERT_EQ(viewed, copied);

    std::vector<unsigned int> values(length);
    for (std::size_t i = 0; i < length; ++i)
      values[i] = i % 4 == 3 ? 0x1F600u : static_cast<unsigned>('A' + i % 26);
    const vString fromValues(page.Place(values.data(), values.size()),
                             static_cast<uint32_t>(length));
    ASSERT_EQ(fromValues.length(), length + length / 4) << length;
  }
}

}  // namespace
}  // namespace velto

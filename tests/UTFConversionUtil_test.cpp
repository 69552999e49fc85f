// Offset conversion between the UTF-8, UTF-16 and UTF-32 forms of one text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/String.h"
#include "common/UTFConversionUtil.h"

namespace velto {
namespace {

using Util = UTFConversionUtil;

// A, é (U+00E9), 中 (U+4E2D) and U+10000 in each form. The containers are
// exactly as long as the text, so a read past the last unit shows under the
// sanitizers.
const std::vector<unsigned int> kSampleUtf32 = {0x41, 0xE9, 0x4E2D, 0x10000};
const std::vector<unsigned short> kSampleUtf16 = {0x41, 0xE9, 0x4E2D, 0xD800, 0xDC00};
const std::string kSampleUtf8 = "\x41\xC3\xA9\xE4\xB8\xAD\xF0\x90\x80\x80";

// Every offset from 0 to the text's length, converted.
template <typename Unit, typename Converter>
std::vector<uint32_t> AtEveryOffset(const std::vector<Unit>& text, Converter convert) {
  std::vector<uint32_t> results;
  for (uint32_t offset = 0; offset <= text.size(); ++offset) {
    results.push_back(convert(text.data(), offset));
  }
  return results;
}

std::vector<uint32_t> Utf8AtEveryOffset(const std::string& bytes) {
  return AtEveryOffset(std::vector<char>(bytes.begin(), bytes.end()),
                       &Util::convertOffsetFromUTF8toUTF16);
}

TEST(UTFConversionUtil, ConvertsEveryOffsetOfTheSampleText) {
  EXPECT_EQ(AtEveryOffset(kSampleUtf32, &Util::convertOffsetFromUTF32toUTF16),
            (std::vector<uint32_t>{0, 1, 2, 3, 5}));
  // Offset 4 lies between the halves of the pair and counts like offset 5.
  EXPECT_EQ(AtEveryOffset(kSampleUtf16, &Util::convertOffsetFromUTF16toUTF32),
            (std::vector<uint32_t>{0, 1, 2, 3, 4, 4}));
  EXPECT_EQ(AtEveryOffset(kSampleUtf16, &Util::convertOffsetFromUTF16toUTF8),
            (std::vector<uint32_t>{0, 1, 3, 6, 8, 10}));
  EXPECT_EQ(Utf8AtEveryOffset(kSampleUtf8),
            (std::vector<uint32_t>{0, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5}));
}

TEST(UTFConversionUtil, OffsetZeroReadsNothing) {
  EXPECT_EQ(Util::convertOffsetFromUTF32toUTF16(nullptr, 0), 0u);
  EXPECT_EQ(Util::convertOffsetFromUTF16toUTF32(nullptr, 0), 0u);
  EXPECT_EQ(Util::convertOffsetFromUTF16toUTF8(nullptr, 0), 0u);
  EXPECT_EQ(Util::convertOffsetFromUTF8toUTF16(nullptr, 0), 0u);
}

TEST(UTFConversionUtil, LengthsOfAStretchInsideTheText) {
  // The pair alone, and é plus 中, measured from their own first unit.
  EXPECT_EQ(Util::convertOffsetFromUTF16toUTF8(kSampleUtf16.data() + 3, 2), 4u);
  EXPECT_EQ(Util::convertOffsetFromUTF16toUTF32(kSampleUtf16.data() + 3, 2), 1u);
  EXPECT_EQ(Util::convertOffsetFromUTF16toUTF8(kSampleUtf16.data() + 1, 2), 5u);
  EXPECT_EQ(Util::convertOffsetFromUTF8toUTF16(kSampleUtf8.data() + 6, 4), 2u);
  EXPECT_EQ(Util::convertOffsetFromUTF32toUTF16(kSampleUtf32.data() + 2, 2), 3u);
}

struct Utf32Case {
  std::vector<unsigned int> values;
  std::vector<uint32_t> units;  // at offsets 0 to size
};

TEST(UTFConversionUtil, Utf32CountsTwoAboveTheBmpEvenBeyondTheLastCodePoint) {
  const Utf32Case cases[] = {
      {{0xFFFF, 0x10000, 0x10FFFF}, {0, 1, 3, 5}},
      {{0x110000, 0xFFFFFFFF}, {0, 2, 4}},  // not code points, still counted as pairs
      {{0xD800, 0xDC00}, {0, 1, 2}},        // surrogate values count one each
      {{0, 0x41}, {0, 1, 2}},               // a zero value is no terminator
  };
  for (const Utf32Case& c : cases) {
    EXPECT_EQ(AtEveryOffset(c.values, &Util::convertOffsetFromUTF32toUTF16), c.units);
  }
}

struct Utf16Case {
  const char* name;
  std::vector<unsigned short> units;
  std::vector<uint32_t> codePoints;  // at offsets 0 to size
  std::vector<uint32_t> bytes;       // at offsets 0 to size
};

TEST(UTFConversionUtil, Utf16CountsLoneAndPairedSurrogates) {
  const Utf16Case cases[] = {
      {"lone high at the start", {0xD800, 0x41}, {0, 1, 2}, {0, 2, 3}},
      {"lone low at the start", {0xDC00, 0x41}, {0, 0, 1}, {0, 2, 3}},
      {"lone high at the end", {0x41, 0xDBFF}, {0, 1, 2}, {0, 1, 3}},
      {"lone low in the middle", {0x41, 0xDFFF, 0x42}, {0, 1, 1, 2}, {0, 1, 3, 4}},
      {"reversed pair", {0xDC00, 0xD800}, {0, 0, 1}, {0, 2, 4}},
      {"two pairs", {0xD83D, 0xDE00, 0xDBFF, 0xDFFF}, {0, 1, 1, 2, 2}, {0, 2, 4, 6, 8}},
      {"width boundaries",
       {0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF},
       {0, 1, 2, 3, 4, 5, 6, 7},
       {0, 1, 3, 5, 8, 11, 14, 17}},
      {"zero unit is no terminator", {0, 0x41}, {0, 1, 2}, {0, 1, 2}},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AtEveryOffset(c.units, &Util::convertOffsetFromUTF16toUTF32), c.codePoints);
    EXPECT_EQ(AtEveryOffset(c.units, &Util::convertOffsetFromUTF16toUTF8), c.bytes);
  }
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<uint32_t> units;  // at offsets 0 to size
};

TEST(UTFConversionUtil, Utf8CountsMalformedBytesByTheirClass) {
  const Utf8Case cases[] = {
      {"stray continuation bytes after ASCII", "\x41\x80\x80\x80\x42", {0, 1, 1, 1, 2, 3}},
      {"FE and FF count nothing", "\xFE\x41", {0, 0, 1}},
      {"FF between characters", "\x41\xFF\x42", {0, 1, 1, 2}},
      {"continuation bytes at the start", "\x80\x80\x80", {0, 0, 0, 1}},
      {"two continuation bytes at the start", "\x80\x80\x41", {0, 0, 0, 1}},
      {"truncated four-byte character", "\xF0\x90\x80\x41", {0, 1, 1, 1, 2}},
      {"four-byte character then ASCII", "\xF0\x90\x80\x80\x41", {0, 1, 1, 1, 2, 3}},
      {"five-byte lead is a start byte", "\xF8\x88\x80\x80\x80", {0, 1, 1, 1, 2, 2}},
      {"FD is a start byte", "\xFD\x41", {0, 1, 2}},
      {"lead bytes without continuations", "\xC3\xE4\xF0", {0, 1, 2, 3}},
      {"FE does not end a run of continuations", "\xF0\x90\xFE\x80\x80", {0, 1, 1, 1, 1, 2}},
      {"zero byte is no terminator", std::string("\0\x41", 2), {0, 1, 2}},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8AtEveryOffset(c.bytes), c.units);
  }
}

// Well-formed text from every plane, with its boundaries in each form
// counted here independently of the converters.
struct Boundaries {
  std::vector<unsigned int> utf32;
  std::vector<unsigned short> utf16;
  std::string utf8;
  std::vector<uint32_t> unitAt, byteAt;  // per code point boundary
};

Boundaries SampleAcrossThePlanes() {
  Boundaries b;
  for (uint32_t c = 1; c <= 0x10FFFF; c += (c < 0x800 ? 37 : 997)) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    b.utf32.push_back(c);
  }
  b.unitAt.push_back(0);
  b.byteAt.push_back(0);
  for (unsigned int c : b.utf32) {
    const vString one(&c, 1);
    b.utf16.insert(b.utf16.end(), one.data(), one.data() + one.length());
    b.utf8 += one.toUTF8();
    b.unitAt.push_back(static_cast<uint32_t>(b.utf16.size()));
    b.byteAt.push_back(static_cast<uint32_t>(b.utf8.size()));
  }
  return b;
}

TEST(UTFConversionUtil, AgreesWithTheEncodingsAtEveryCodePointBoundary) {
  const Boundaries b = SampleAcrossThePlanes();
  ASSERT_GT(b.utf32.size(), 1000u);
  for (uint32_t i = 0; i < b.unitAt.size(); ++i) {
    SCOPED_TRACE(i);
    const uint32_t units = b.unitAt[i];
    const uint32_t bytes = b.byteAt[i];
    ASSERT_EQ(Util::convertOffsetFromUTF32toUTF16(b.utf32.data(), i), units);
    ASSERT_EQ(Util::convertOffsetFromUTF16toUTF32(b.utf16.data(), units), i);
    ASSERT_EQ(Util::convertOffsetFromUTF16toUTF8(b.utf16.data(), units), bytes);
    ASSERT_EQ(Util::convertOffsetFromUTF8toUTF16(b.utf8.data(), bytes), units);
  }
}

}  // namespace
}  // namespace velto

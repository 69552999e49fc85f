// The size rule with real texts past 2^32 units, on 64-bit machines, and
// texts past 2^31 bytes, which a 32-bit process holds too (scripts/test-i386.sh
// runs these). They need up to about 9 GiB each and are run only on request:
//   ctest --test-dir build/default -C Large -L LARGE --output-on-failure
// (tests/String_limits_test.cpp checks the same rule at a lowered limit).
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/String.h"
#include "common/UTFConversionUtil.h"
#include "tests/LogCapture.h"

namespace velto {
namespace {

using testing::LogCapture;

constexpr uint32_t npos = vString::npos;
constexpr uint64_t k2To32 = uint64_t{1} << 32;

#define SKIP_ON_32_BITS()                                               \
  if (sizeof(std::size_t) < 8) {                                        \
    GTEST_SKIP() << "a 32-bit size_t holds no text past 2^32 elements"; \
  }

// The one log line of a result of `units` units.
std::string TooLong(uint64_t units, const char* outcome) {
  return "Text too long for a string: " + std::to_string(units) +
         " code units, at most 4294967294; the string is left " + outcome;
}

// `units` zero units but the last, 'Z': pages that are never written cost no
// memory, so only the value made from them does.
class ZeroUnitsThenZ {
 public:
  explicit ZeroUnitsThenZ(std::size_t units)
      : bytes_(units * 2),
        address_(mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)),
        units_(units) {
    if (address_ != MAP_FAILED) static_cast<char16_t*>(address_)[units - 1] = u'Z';
  }
  ~ZeroUnitsThenZ() {
    if (address_ != MAP_FAILED) munmap(address_, bytes_);
  }
  ZeroUnitsThenZ(const ZeroUnitsThenZ&) = delete;
  ZeroUnitsThenZ& operator=(const ZeroUnitsThenZ&) = delete;
  bool ok() const { return address_ != MAP_FAILED; }
  std::u16string_view view() const {
    return std::u16string_view(static_cast<const char16_t*>(address_), units_);
  }

 private:
  std::size_t bytes_;
  void* address_;
  std::size_t units_;
};

TEST(Large, AValueOfNposMinusOneUnitsAnswersExactly) {
  SKIP_ON_32_BITS();
  const std::size_t units = npos - 1u;
  vString value;
  {
    const ZeroUnitsThenZ text(units);
    ASSERT_TRUE(text.ok());
    value = vString(text.view());
  }
  EXPECT_EQ(value.length(), npos - 1u);
  EXPECT_EQ(value.view().size(), units);
  EXPECT_EQ(value.indexOf(uint32_t{'Z'}), npos - 2u);
  EXPECT_EQ(value.lastIndexOf(uint32_t{0}), npos - 3u);
  EXPECT_EQ(value.hashCode(), uint32_t{'Z'});  // zeros add nothing before it
  EXPECT_EQ(value.right(1), vString("Z", 1));
  LogCapture log;
  const unsigned short one[] = {'!', 0};
  value.append(vString("!", 1));
  value += one;
  EXPECT_EQ(value.length(), npos - 1u);
  EXPECT_EQ(value.right(1), vString("Z", 1));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].message, TooLong(npos, "unchanged"));
  EXPECT_EQ(log.lines()[1].message, TooLong(npos, "unchanged"));
}

TEST(Large, ASumPast32BitsIsItsLeftOperand) {
  SKIP_ON_32_BITS();
  const std::size_t half = (std::size_t{1} << 31) + 1;
  vString a;
  {
    const ZeroUnitsThenZ text(half);
    ASSERT_TRUE(text.ok());
    a = vString(text.view());
  }
  ASSERT_EQ(a.length(), half);
  LogCapture log;
  {
    const vString sum = a + a;
    EXPECT_EQ(sum.length(), half);
    EXPECT_EQ(sum.right(1), vString("Z", 1));
  }
  a.append(a);
  EXPECT_EQ(a.length(), half);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].message, TooLong(2 * uint64_t{half}, "unchanged"));
  EXPECT_EQ(log.lines()[1].message, TooLong(2 * uint64_t{half}, "unchanged"));
}

TEST(Large, TextMeasuredPast32BitsIsTooLong) {
  SKIP_ON_32_BITS();
  {
    // 4,500,000,000 bytes of UTF-8 by their zero: not 68,344,235 units.
    std::string utf8(static_cast<std::size_t>(4500000000u), 'a');
    LogCapture log;
    EXPECT_TRUE(vString(utf8.c_str(), npos).isEmpty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, TooLong(4500000000u, "empty"));
  }
  {
    std::vector<unsigned short> utf16(static_cast<std::size_t>(k2To32 + 2), 'a');
    utf16.back() = 0;
    LogCapture log;
    EXPECT_TRUE(vString(utf16.data(), npos).isEmpty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, TooLong(k2To32 + 1, "empty"));
  }
}

TEST(Large, Utf32ThatEncodesPast32BitsIsTooLong) {
  SKIP_ON_32_BITS();
  // 2^31 code points above U+FFFF take 2^32 units, from a 32-bit length.
  const std::vector<unsigned int> utf32(std::size_t{1} << 31, 0x1F600);
  LogCapture log;
  EXPECT_TRUE(vString(utf32.data(), static_cast<uint32_t>(utf32.size())).isEmpty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].message, TooLong(k2To32, "empty"));
  // The offset of the same text's end in UTF-16 units does not fit either.
  const uint32_t values = static_cast<uint32_t>(utf32.size());
  EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF32toUTF16(utf32.data(), values), npos);
  EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF32toUTF16(utf32.data(), values - 1), npos - 1u);
}

TEST(Large, Utf8OffsetsPast32BitsAreNotWrapped) {
  SKIP_ON_32_BITS();
  // 2^31 CJK units take three bytes each: 6 GiB of UTF-8.
  const std::vector<unsigned short> utf16(std::size_t{1} << 31, 0x4E2D);
  const uint32_t units = static_cast<uint32_t>(utf16.size());
  EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF16toUTF8(utf16.data(), units), npos);
  EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF16toUTF8(utf16.data(), 1431655765u),
            4294967295u);  // the last count that fits
  EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF16toUTF8(utf16.data(), 1431655764u),
            4294967292u);
}

// ---- Past 2^31 bytes: what a 32-bit process holds ----------------------
// On 32-bit machines a distance of more than 2^31 bytes overflows a signed
// pointer difference, and twice a count of more than 2^31 units wraps a
// size: these texts reach both, and fit below 4 GiB of address space.

constexpr std::size_t k2To31 = std::size_t{1} << 31;

// `bytes` zero bytes (pages never written cost no memory) ending in `tail`.
class ZerosThen {
 public:
  ZerosThen(std::size_t bytes, const void* tail, std::size_t tailBytes)
      : bytes_(bytes),
        address_(mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {
    if (address_ != MAP_FAILED) {
      // Read through huge zero pages where the system has them: a few
      // thousand faults for the whole text instead of half a million.
      madvise(address_, bytes, MADV_HUGEPAGE);
      std::memcpy(static_cast<char*>(address_) + bytes - tailBytes, tail, tailBytes);
    }
  }
  ~ZerosThen() {
    if (address_ != MAP_FAILED) munmap(address_, bytes_);
  }
  ZerosThen(const ZerosThen&) = delete;
  ZerosThen& operator=(const ZerosThen&) = delete;
  bool ok() const { return address_ != MAP_FAILED; }
  template <class T>
  const T* as() const {
    return static_cast<const T*>(address_);
  }

 private:
  std::size_t bytes_;
  void* address_;
};

// Each offset conversion reads a text of more than 2^31 bytes to its end:
// zeros, then 4 KiB of characters of other lengths, whose units count past
// 2^31 bytes without wrapping or coming back negative.
TEST(Past2To31Bytes, OffsetConversionsReadTheWholeText) {
  {
    // 1365 three-byte characters and an ASCII one: 1366 units.
    std::string tail;
    for (int i = 0; i < 1365; ++i) tail += "\xE4\xB8\xAD";
    tail += 'x';
    const std::size_t bytes = k2To31 + tail.size();
    const ZerosThen text(bytes, tail.data(), tail.size());
    ASSERT_TRUE(text.ok());
    const uint32_t all = static_cast<uint32_t>(bytes);
    EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF8toUTF16(text.as<char>(), all),
              uint64_t{k2To31} + 1366);
  }
  {
    // 1024 pairs for U+1F600 after 2^30 zero units: 2 GiB + 4 KiB.
    std::vector<unsigned short> tail;
    for (int i = 0; i < 1024; ++i) tail.insert(tail.end(), {0xD83D, 0xDE00});
    const std::size_t units = k2To31 / 2 + tail.size();
    const ZerosThen text(units * 2, tail.data(), tail.size() * 2);
    ASSERT_TRUE(text.ok());
    const uint32_t all = static_cast<uint32_t>(units);
    EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF16toUTF32(text.as<unsigned short>(), all),
              k2To31 / 2 + 1024);
    EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF16toUTF8(text.as<unsigned short>(), all),
              k2To31 / 2 + 4096);
  }
  {
    // 1024 values above U+FFFF after 2^29 zero values: 2 GiB + 4 KiB.
    const std::vector<unsigned int> tail(1024, 0x1F600);
    const std::size_t values = k2To31 / 4 + tail.size();
    const ZerosThen text(values * 4, tail.data(), tail.size() * 4);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(UTFConversionUtil::convertOffsetFromUTF32toUTF16(text.as<unsigned int>(),
                                                               static_cast<uint32_t>(values)),
              k2To31 / 4 + 2048);
  }
}

// A value from 2^31 + 16 bytes of UTF-8 needs 2^31 + 16 units, whose byte
// size wraps a 32-bit size to 32: a 64-bit machine holds the whole text, a
// 32-bit one refuses it whole through its container's limit (the one
// failure a value may throw, std::length_error), and nothing is written past
// a short block.
TEST(Past2To31Bytes, AValueOfMoreUnitsThanA32BitSizeDoublesIsWholeOrRefused) {
  const char tail[] = "\xC3\xA9Z";  // U+00E9, Z
  const std::size_t bytes = k2To31 + 16;
  const ZerosThen text(bytes, tail, 3);
  ASSERT_TRUE(text.ok());
  const uint32_t length = static_cast<uint32_t>(bytes);
  if (sizeof(std::size_t) < 8) {
    EXPECT_THROW(vString(text.as<char>(), length), std::length_error);
  } else {
    const vString value(text.as<char>(), length);
    ASSERT_EQ(value.length(), bytes - 1);  // é is two bytes, one unit
    EXPECT_EQ(value.right(2), vString("\xC3\xA9Z", 3));
    EXPECT_EQ(value.indexOf(uint32_t{'Z'}), bytes - 2);
  }
}

}  // namespace
}  // namespace velto

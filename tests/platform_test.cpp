// The stand-in platform layer: UTF conversions, affix tests, logging.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <unicode/ustring.h>

#include "LogCapture.h"
#include "platform/android_log.h"
#include "platform/check_log.h"
#include "platform/string16.h"
#include "platform/string_util.h"
#include "platform/utf_convert.h"

namespace velto {
namespace platform {
namespace {

// Checks the platform layer's string conversions, prefix and suffix tests, log output and small
// string helpers. Both conversion directions are compared with ICU on generated input, and literal
// cases then pin particular results. The logging tests create a LogCapture before they log and
// read the recorded entries back from it. The minimum log level is shared state, so the test that
// changes it also puts it back to 0.
string16 S(std::initializer_list<char16> units) { return string16(units); }

// Reference: ICU's own conversion with U+FFFD substitution, preflighted.
std::u16string IcuFromUtf8(const std::string& bytes) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8WithSub(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()),
                       0xFFFD, nullptr, &status);
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  // The sizing call has no room to write, so it leaves a buffer overflow error in status for any
  // non-empty result. ICU functions return at once when handed a failed status, so without this
  // reset the second call would convert nothing.
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, &length, bytes.data(),
                       static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
  return out;
}

TEST(PlatformUtf8ToUtf16, AgreesWithIcuOnAllShortSequences) {
  // Every sequence of up to two bytes from a set that covers every byte class,
  // followed by a third byte, against ICU's substitution.
  const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                       0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0,
                                       0xF1, 0xF4, 0xF5, 0xFE, 0xFF};
  // 23 values in three positions give 12167 inputs. Each is exactly three bytes long, so a
  // four-byte character is never complete here; the random test below covers those.
  for (unsigned char a : interesting) {
    for (unsigned char b : interesting) {
      for (unsigned char c : interesting) {
        const std::string bytes{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
        string16 ours;
        UTF8ToUTF16(bytes.data(), bytes.size(), &ours);
        const std::u16string expected = IcuFromUtf8(bytes);
        // The sizes must match before the loop indexes expected by positions of ours.
        ASSERT_EQ(ours.size(), expected.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
          ASSERT_EQ(ours[i], static_cast<char16>(expected[i]));
        }
      }
    }
  }
}

// The reverse reference, sized and then filled in the same two calls. An unpaired surrogate comes
// out as U+FFFD, the bytes EF BF BD.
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

// Random texts built from ASCII runs (long enough for the block paths),
// well-formed characters of every length and stray bytes, against ICU.
TEST(PlatformUtf8ToUtf16, AgreesWithIcuOnRandomMixedText) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing round
  // recurs on every run.
  std::mt19937 random(12345);
  // Neighbouring fragments can join into a valid character: E4 B8 followed by 80 is U+4E00. The
  // zero byte needs the count constructor, since a plain literal would end at it and add nothing.
  const std::string pieces[] = {"abcdefghijklmnopq", "x", "\xC3\xA9", "\xE4\xB8\xAD",
                                "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\x80", "\xC3",
                                "\xE4\xB8", "\xF0\x9F\x98", "\xED\xA0\x80", "\xFF",
                                "\xC0\x80", std::string(1, '\0'), "0123456789"};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) bytes += pieces[random() % std::size(pieces)];
    string16 ours;
    UTF8ToUTF16(bytes.data(), bytes.size(), &ours);
    const std::u16string expected = IcuFromUtf8(bytes);
    ASSERT_EQ(std::u16string(ours.begin(), ours.end()), expected)
        << ::testing::PrintToString(bytes);
  }
}

TEST(PlatformUtf16ToUtf8, AgreesWithIcuOnRandomUnits) {
  std::mt19937 random(54321);
  // The values sit on both sides of each change in encoded length, such as 0x7FF (two bytes) and
  // 0x800 (three), and at both ends of the surrogate ranges. D800 drawn just before DC00 forms a
  // real pair.
  const char16 samples[] = {'a', 'Z', 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0xD800,
                            0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0,    0x4E2D};
  for (int round = 0; round < 20000; ++round) {
    string16 units;
    const int count = static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) {
      // Runs of ASCII exercise the block copy.
      if (random() % 3 == 0) {
        units.append(random() % 9, 'q');
      } else {
        units.push_back(samples[random() % std::size(samples)]);
      }
    }
    ASSERT_EQ(UTF16ToUTF8(units), IcuToUtf8(units));
  }
}

TEST(PlatformUtf8ToUtf16, ReportsWellFormednessAndReplacesOutput) {
  // Old content in the output shows that a conversion replaces it rather than appending.
  string16 out = S({'o', 'l', 'd'});
  EXPECT_TRUE(UTF8ToUTF16("ab", 2, &out));
  EXPECT_EQ(out, S({'a', 'b'}));
  // False reports malformed input, yet the output is still filled, with U+FFFD for the bad byte.
  EXPECT_FALSE(UTF8ToUTF16("a\xFF", 2, &out));
  EXPECT_EQ(out, S({'a', 0xFFFD}));
  EXPECT_TRUE(UTF8ToUTF16("", 0, &out));
  EXPECT_TRUE(out.empty());
}

TEST(PlatformUtf16ToUtf8, SubstitutesUnpairedSurrogates) {
  EXPECT_EQ(UTF16ToUTF8(S({0x41, 0xE9, 0x4E2D, 0xD800, 0xDC00})),
            "A\xC3\xA9\xE4\xB8\xAD\xF0\x90\x80\x80");
  // The literal is split because a hex escape takes every hex digit that follows, and A is one.
  EXPECT_EQ(UTF16ToUTF8(S({0xD800, 0x41})), "\xEF\xBF\xBD" "A");
  EXPECT_EQ(UTF16ToUTF8(S({0x41, 0xDC00})), "A\xEF\xBF\xBD");
  // A low surrogate before a high one is no pair, so each is replaced separately.
  EXPECT_EQ(UTF16ToUTF8(S({0xDC00, 0xD800})), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(UTF16ToUTF8(S({})), "");
}

TEST(PlatformAffixes, FoldAsciiLettersOnly) {
  const string16 text = S({'H', 'e', 'l', 'l', 'o', 0xC9});
  // The last argument asks for a case-sensitive comparison.
  EXPECT_TRUE(StartsWith(text, S({'h', 'E'}), false));
  EXPECT_FALSE(StartsWith(text, S({'h', 'E'}), true));
  EXPECT_TRUE(StartsWith(text, S({}), true));
  EXPECT_FALSE(StartsWith(S({'a'}), S({'a', 'b'}), false));
  EXPECT_TRUE(EndsWith(text, S({'O', 0xC9}), false));
  EXPECT_FALSE(EndsWith(text, S({'o', 0xE9}), false));  // é is no ASCII letter
  // These two differ by 0x20, just as upper and lower case letters do, so folding by that bit
  // without a letter check would match them.
  EXPECT_FALSE(StartsWith(S({'['}), S({'{'}), false));
  EXPECT_FALSE(EndsWith(S({'x'}), S({'a', 'x'}), false));
}

TEST(PlatformAndroidLog, FormatsOneLinePerCall) {
  velto::testing::LogCapture log;
  AndroidLogPrint(ANDROID_LOG_ERROR, "tag (1) ", "n:%d s:%s", -5, "x");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].priority, 6);
  EXPECT_EQ(log.lines()[0].tag, "tag (1) ");
  EXPECT_EQ(log.lines()[0].message, "n:-5 s:x");
  // Long messages are not cut short.
  const std::string longText(5000, 'q');
  AndroidLogPrint(ANDROID_LOG_ERROR, "t", "%s", longText.c_str());
  EXPECT_EQ(log.lines().back().message, longText);
}

TEST(PlatformCheckLog, EmitsOnDestruction) {
  velto::testing::LogCapture log;
  {
    // The inner scope sets when the message is destroyed: nothing is captured while it lives, and
    // one entry is there after the brace.
    LogMessage message("file", 42, LOG_DCHECK);
    message.stream() << "Check failed: x. ";
    EXPECT_TRUE(log.checks().empty());
  }
  ASSERT_EQ(log.checks().size(), 1u);
  EXPECT_EQ(log.checks()[0].file, "file");
  EXPECT_EQ(log.checks()[0].line, 42);
  EXPECT_EQ(log.checks()[0].severity, LOG_DCHECK);
  EXPECT_EQ(log.checks()[0].message, "Check failed: x. ");
}

TEST(PlatformCheckLog, SettingsHaveDefaultsAndCanChange) {
  EXPECT_EQ(g_dcheck_state, 1);
  EXPECT_EQ(GetMinLogLevel(), 0);
  // The baseline is read after the default check above, so the one query counted below is the
  // GetMinLogLevel call after the change; setting the level adds none.
  const int before = platform::testing::MinLogLevelQueries();
  SetMinLogLevel(4);
  EXPECT_EQ(GetMinLogLevel(), 4);
  SetMinLogLevel(0);
  EXPECT_EQ(platform::testing::MinLogLevelQueries(), before + 1);
}

TEST(PlatformString16, Helpers) {
  const char16 text[] = {'a', 'b', 0, 'c'};
  // The length stops at the first zero unit, so the 'c' behind it is not counted.
  EXPECT_EQ(c16len(text), 2u);
  const char16 other[] = {'a', 'c'};
  EXPECT_EQ(c16memcmp(text, other, 1), 0);
  EXPECT_LT(c16memcmp(text, other, 2), 0);
  EXPECT_GT(c16memcmp(other, text, 2), 0);
  EXPECT_TRUE(EmptyString16().empty());
  // Both calls must return a reference to the same object.
  EXPECT_EQ(&EmptyString16(), &EmptyString16());
  // Units above 0x7FFF compare as unsigned.
  const char16 high[] = {0xFFFF};
  const char16 low[] = {0x0001};
  // Read as signed 16-bit values, 0xFFFF would be -1 and sort below 1.
  EXPECT_GT(c16memcmp(high, low, 1), 0);
}

}  // namespace
}  // namespace platform
}  // namespace velto

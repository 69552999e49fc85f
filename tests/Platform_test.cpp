// The stand-ins for the host: the Android log and check logging.
#include <gtest/gtest.h>

#include <string>

#include "platform/AndroidLog.h"
#include "platform/CheckLog.h"
#include "tests/LogCapture.h"

namespace velto {
namespace platform {
namespace {

TEST(PlatformAndroidLog, FormatsOneLinePerCall) {
  velto::testing::LogCapture log;
  AndroidLogPrint(ANDROID_LOG_ERROR, "tag (1) ", "n:%d s:%s", -5, "x");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].priority, 6);
  EXPECT_EQ(log.lines()[0].tag, "tag (1) ");
  EXPECT_EQ(log.lines()[0].message, "n:-5 s:x");
  const std::string longText(5000, 'q');
  AndroidLogPrint(ANDROID_LOG_ERROR, "t", "%s", longText.c_str());
#if defined(VELTO_ANDROID_LIBLOG)
  // The real log formats into a buffer of 1024 bytes, as on a device.
  EXPECT_EQ(log.lines().back().message, longText.substr(0, 1023));
#else
  // The stand-in cuts no message short.
  EXPECT_EQ(log.lines().back().message, longText);
#endif
}

// Each priority arrives as itself (the real log shows it as a letter), and a
// message keeps its tab and line break.
TEST(PlatformAndroidLog, KeepsPriorityTagAndMessage) {
  struct Case {
    int priority;
    const char* tag;
    const char* message;
  };
  const Case cases[] = {
      {ANDROID_LOG_ERROR, "common/StringIterator (56) ", "Index:%d \tString:a\xED\xA0\x80"},
      {ANDROID_LOG_INFO, "common/String (80) ", "info"},
      {ANDROID_LOG_WARN, "x", "two\nlines"},
      {ANDROID_LOG_FATAL, "y", "fatal, and processing goes on"},
      {ANDROID_LOG_ERROR, "t", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    velto::testing::LogCapture log;
    AndroidLogPrint(c.priority, c.tag, c.message, -7);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].priority, c.priority);
    EXPECT_EQ(log.lines()[0].tag, c.tag);
    std::string expected = c.message;
    const std::size_t number = expected.find("%d");
    if (number != std::string::npos) expected.replace(number, 2, "-7");
    EXPECT_EQ(log.lines()[0].message, expected);
  }
}

TEST(PlatformCheckLog, EmitsOnDestruction) {
  velto::testing::LogCapture log;
  {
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
  const int before = platform::testing::MinLogLevelQueries();
  SetMinLogLevel(4);
  EXPECT_EQ(GetMinLogLevel(), 4);
  SetMinLogLevel(0);
  EXPECT_EQ(platform::testing::MinLogLevelQueries(), before + 1);
}

}  // namespace
}  // namespace platform
}  // namespace velto

// The Android log, or a stand-in for it on other systems.
//
//   AndroidLogPrint(ANDROID_LOG_ERROR, "common/String (80) ", "value:%d", v);
//
// On Android this is the system's __android_log_print. Elsewhere each call
// writes one line "<priority letter>/<tag>: <message>" to standard error, or
// hands it to the sink a test installed.
#ifndef VELTO_PLATFORM_ANDROID_LOG_H_
#define VELTO_PLATFORM_ANDROID_LOG_H_

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace velto {
namespace platform {

#if defined(__ANDROID__)
// The system's priorities, reachable under the same names as elsewhere.
using ::ANDROID_LOG_DEBUG;
using ::ANDROID_LOG_ERROR;
using ::ANDROID_LOG_FATAL;
using ::ANDROID_LOG_INFO;
using ::ANDROID_LOG_VERBOSE;
using ::ANDROID_LOG_WARN;
#else
// Log priorities, with the values of the Android log.
enum AndroidLogPriority {
  ANDROID_LOG_VERBOSE = 2,
  ANDROID_LOG_DEBUG = 3,
  ANDROID_LOG_INFO = 4,
  ANDROID_LOG_WARN = 5,
  ANDROID_LOG_ERROR = 6,
  ANDROID_LOG_FATAL = 7,
};
#endif

// Writes one printf-formatted line with `priority` and `tag`.
int AndroidLogPrint(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Receives every line instead of standard error; null restores the default.
// Not used on Android, where lines always go to the system log.
using AndroidLogSink = void (*)(int priority, const char* tag, const char* message,
                                void* context);
void SetAndroidLogSink(AndroidLogSink sink, void* context);

}  // namespace platform
}  // namespace velto

#endif  // VELTO_PLATFORM_ANDROID_LOG_H_

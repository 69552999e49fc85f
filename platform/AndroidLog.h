// The Android log, or a stand-in for it on other systems.
//
//   AndroidLogPrint(ANDROID_LOG_ERROR, "common/String (80) ", "value:%d", v);
//
// On Android this is the system's __android_log_print. Elsewhere each call
// writes one line "<priority letter>/<tag>: <message>" to standard error, or
// hands it to the sink a test installed; a build with VELTO_ANDROID_LIBLOG
// takes the Android path on Linux too, through Debian's liblog.
#ifndef VELTO_PLATFORM_ANDROID_LOG_H_
#define VELTO_PLATFORM_ANDROID_LOG_H_

#if defined(__ANDROID__) || defined(VELTO_ANDROID_LIBLOG)
#define VELTO_SYSTEM_ANDROID_LOG 1
#include <android/log.h>
#endif

namespace velto {
namespace platform {

#if defined(VELTO_SYSTEM_ANDROID_LOG)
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
// Not used with the system log, where lines always go to that log.
using AndroidLogSink = void (*)(int priority, const char* tag, const char* message, void* context);
void SetAndroidLogSink(AndroidLogSink sink, void* context);

}  // namespace platform
}  // namespace velto

#endif  // VELTO_PLATFORM_ANDROID_LOG_H_

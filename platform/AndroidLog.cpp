/*
 * Turns a printf-style call into one log line. With the system log the arguments go straight
 * through; otherwise the message is formatted in full first, then passed to the sink held in two
 * process-wide atomics, or to stderr when none is set.
 */
#include "platform/AndroidLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace velto {
namespace platform {

#if !defined(VELTO_SYSTEM_ANDROID_LOG)
namespace {

std::atomic<AndroidLogSink> g_log_sink{nullptr};
std::atomic<void*> g_log_sink_context{nullptr};

char PriorityLetter(int priority) {
  // Indexed by priority: 4 gives 'I', while 0, 1 and anything outside 0..7 give '?'.
  static const char kLetters[] = "??VDIWEF";
  return (priority >= 0 && priority < 8) ? kLetters[priority] : '?';
}

// vsnprintf into a string of the exact size, so no message is cut short.
// Most lines fit on the stack and are formatted once.
std::string FormatMessage(const char* format, va_list args) {
  char line[1024];
  va_list measure;
  // The first vsnprintf uses up the list it is given, so it gets a copy and `args` stays fresh for
  // the second pass.
  va_copy(measure, args);
  const int needed = std::vsnprintf(line, sizeof(line), format, measure);
  va_end(measure);
  if (needed <= 0) return std::string();
  // `needed` excludes the terminator: 1023 characters still fit, 1024 take the second pass.
  if (static_cast<std::size_t>(needed) < sizeof(line)) {
    return std::string(line, static_cast<std::size_t>(needed));
  }
  std::string message(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(&message[0], message.size(), format, args);
  message.resize(static_cast<std::size_t>(needed));
  return message;
}

}  // namespace
#endif

void SetAndroidLogSink(AndroidLogSink sink, void* context) {
#if defined(VELTO_SYSTEM_ANDROID_LOG)
  (void)sink;
  (void)context;
#else
  // Context before sink, so a print that loads the new sink does not pair it with the earlier
  // context.
  g_log_sink_context.store(context);
  g_log_sink.store(sink);
#endif
}

int AndroidLogPrint(int priority, const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
#if defined(VELTO_SYSTEM_ANDROID_LOG)
  const int result = __android_log_vprint(priority, tag, format, args);
  va_end(args);
  return result;
#else
  const std::string message = FormatMessage(format, args);
  va_end(args);
  if (AndroidLogSink sink = g_log_sink.load()) {
    sink(priority, tag, message.c_str(), g_log_sink_context.load());
  } else {
    std::fprintf(stderr, "%c/%s: %s\n", PriorityLetter(priority), tag, message.c_str());
  }
  return static_cast<int>(message.size());
#endif
}

}  // namespace platform
}  // namespace velto

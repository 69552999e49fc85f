#include "platform/CheckLog.h"

#include <atomic>
#include <cstdio>

namespace velto {
namespace platform {

int g_dcheck_state = 1;

namespace {

std::atomic<int> g_min_log_level{0};
// Per thread: searches on many threads ask the gate at once, and one shared
// counter would make them all write the same cache line.
thread_local int t_min_log_level_queries = 0;
std::atomic<CheckSink> g_check_sink{nullptr};
std::atomic<void*> g_check_sink_context{nullptr};

const char* SeverityName(LogSeverity severity) {
  switch (severity) {
    case LOG_INFO: return "INFO";
    case LOG_WARNING: return "WARNING";
    case LOG_ERROR: return "ERROR";
    case LOG_DCHECK: return "DCHECK";
    default: return "UNKNOWN";
  }
}

}  // namespace

int GetMinLogLevel() {
  ++t_min_log_level_queries;
  return g_min_log_level.load(std::memory_order_relaxed);
}

void SetMinLogLevel(int level) { g_min_log_level.store(level, std::memory_order_relaxed); }

void SetCheckSink(CheckSink sink, void* context) {
  g_check_sink_context.store(context);
  g_check_sink.store(sink);
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : file_(file), line_(line), severity_(severity) {}

LogMessage::~LogMessage() {
  const std::string message = stream_.str();
  if (CheckSink sink = g_check_sink.load()) {
    sink(file_, line_, severity_, message, g_check_sink_context.load());
    return;
  }
  std::fprintf(stderr, "[%s:%s(%d)] %s\n", SeverityName(severity_), file_, line_, message.c_str());
}

namespace testing {
int MinLogLevelQueries() { return t_min_log_level_queries; }
}  // namespace testing

}  // namespace platform
}  // namespace velto

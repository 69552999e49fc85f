// Consistency-check logging: a LogMessage collects one report in its stream
// and emits it as one line when it is destroyed.
//
//   if (g_dcheck_state == 1 && GetMinLogLevel() <= LOG_DCHECK) {
//     LogMessage(__FILE__, __LINE__, LOG_DCHECK).stream() << "Check failed: x. ";
//   }
//
// Reports go to standard error unless a sink is installed (tests capture
// them that way). Nothing here aborts: processing continues after a report.
#ifndef VELTO_PLATFORM_CHECK_LOG_H_
#define VELTO_PLATFORM_CHECK_LOG_H_

#include <sstream>
#include <string>

namespace velto {
namespace platform {

using LogSeverity = int;
constexpr LogSeverity LOG_INFO = 0;
constexpr LogSeverity LOG_WARNING = 1;
constexpr LogSeverity LOG_ERROR = 2;
constexpr LogSeverity LOG_DCHECK = 3;

// 1 when consistency checks report; any other value silences them.
// Plain setting, 1 by default.
extern int g_dcheck_state;

// The least severity that is reported. Plain setting, 0 by default.
int GetMinLogLevel();
void SetMinLogLevel(int level);

// Where emitted reports go; null restores standard error.
using CheckSink = void (*)(const char* file, int line, LogSeverity severity,
                           const std::string& message, void* context);
void SetCheckSink(CheckSink sink, void* context);

class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;

  std::ostream& stream() { return stream_; }

 private:
  const char* file_;
  int line_;
  LogSeverity severity_;
  std::ostringstream stream_;
};

namespace testing {
// Counts this thread's calls of GetMinLogLevel, so tests can see whether the
// gate asked.
int MinLogLevelQueries();
}  // namespace testing

}  // namespace platform
}  // namespace velto

#endif  // VELTO_PLATFORM_CHECK_LOG_H_

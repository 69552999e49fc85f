// Captures the lines the library writes to the Android log and the check
// reports it emits, for the lifetime of the object.
#ifndef VELTO_TESTS_LOG_CAPTURE_H_
#define VELTO_TESTS_LOG_CAPTURE_H_

#include <string>
#include <vector>

#include "platform/android_log.h"
#include "platform/check_log.h"

namespace velto {
namespace testing {

struct LogLine {
  int priority;
  std::string tag;
  std::string message;
};

struct CheckReport {
  std::string file;
  int line;
  int severity;
  std::string message;
};

class LogCapture {
 public:
  LogCapture() {
    platform::SetAndroidLogSink(&LogCapture::OnLine, this);
    platform::SetCheckSink(&LogCapture::OnCheck, this);
  }
  ~LogCapture() {
    platform::SetAndroidLogSink(nullptr, nullptr);
    platform::SetCheckSink(nullptr, nullptr);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  const std::vector<CheckReport>& checks() const { return checks_; }
  void clear() {
    lines_.clear();
    checks_.clear();
  }

 private:
  static void OnLine(int priority, const char* tag, const char* message, void* context) {
    static_cast<LogCapture*>(context)->lines_.push_back({priority, tag, message});
  }
  static void OnCheck(const char* file, int line, int severity, const std::string& message,
                      void* context) {
    static_cast<LogCapture*>(context)->checks_.push_back({file, line, severity, message});
  }

  std::vector<LogLine> lines_;
  std::vector<CheckReport> checks_;
};

}  // namespace testing
}  // namespace velto

#endif  // VELTO_TESTS_LOG_CAPTURE_H_

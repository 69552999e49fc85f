// Captures the lines the library writes to the Android log and the check
// reports it emits, for the lifetime of the object.
//
// The stand-in log hands its lines to a sink. The real log library
// (VELTO_ANDROID_LIBLOG) takes no sink: it writes to standard error, which
// the capture then points at a file of its own and parses back.
#ifndef VELTO_TESTS_LOG_CAPTURE_H_
#define VELTO_TESTS_LOG_CAPTURE_H_

#include <string>
#include <vector>

#include "platform/AndroidLog.h"
#include "platform/CheckLog.h"

#if defined(VELTO_ANDROID_LIBLOG)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#endif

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

#if defined(VELTO_ANDROID_LIBLOG)
// liblog writes each line to standard error as
//   "<tag> <priority letter> MM-DD hh:mm:ss <pid> <tid> <message>\n"
// with pid and tid right-aligned in five columns. Tags hold blanks
// ("common/String (80) "), so the header is found after the tag rather than
// split on blanks; the pid must be this process's. A message with a line
// break goes out as it is, so a line without a header continues the one
// above it.
class StderrLogReader {
 public:
  StderrLogReader() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    if (file_ == nullptr || saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) {
      ADD_FAILURE() << "cannot point standard error at a capture file";
    }
  }
  ~StderrLogReader() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
    if (file_ != nullptr) std::fclose(file_);
  }
  StderrLogReader(const StderrLogReader&) = delete;
  StderrLogReader& operator=(const StderrLogReader&) = delete;

  // Appends the lines written since the last call to `lines`.
  void ReadInto(std::vector<LogLine>* lines) {
    if (file_ == nullptr) return;
    std::fflush(stderr);
    char buffer[4096];
    ssize_t got;
    while ((got = pread(fileno(file_), buffer, sizeof buffer, offset_)) > 0) {
      offset_ += got;
      pending_.append(buffer, static_cast<std::size_t>(got));
    }
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos;
         start = end + 1) {
      AddLine(pending_.substr(start, end - start), lines);
    }
    pending_.erase(0, start);
  }

 private:
  static void AddLine(const std::string& text, std::vector<LogLine>* lines) {
    LogLine line;
    if (Parse(text, &line)) {
      lines->push_back(line);
    } else if (!lines->empty()) {
      lines->back().message += '\n' + text;
    } else {
      ADD_FAILURE() << "not a liblog line: " << text;
    }
  }

  // True when `at` starts with `shape`, in which '9' stands for any digit.
  static bool HasShape(const char* at, const char* shape) {
    for (; *shape != '\0'; ++at, ++shape) {
      if (*shape == '9' ? (*at < '0' || *at > '9') : *at != *shape) return false;
    }
    return true;
  }

  // Reads blanks then digits; null unless at least one digit follows.
  static const char* Number(const char* at, long* value) {
    while (*at == ' ') ++at;
    char* end = nullptr;
    if (*at < '0' || *at > '9') return nullptr;
    *value = std::strtol(at, &end, 10);
    return end;
  }

  static bool Parse(const std::string& text, LogLine* line) {
    static const char kLetters[] = "??VDIWEF";  // indexed by priority
    for (std::size_t blank = text.find(' '); blank != std::string::npos;
         blank = text.find(' ', blank + 1)) {
      const char* at = text.c_str() + blank;
      const char* letter = at[1] == '\0' ? nullptr : std::strchr(kLetters + 2, at[1]);
      if (letter == nullptr || !HasShape(at + 2, " 99-99 99:99:99")) continue;
      long pid = 0;
      long tid = 0;
      const char* end = Number(at + 17, &pid);
      if (end == nullptr || pid != static_cast<long>(getpid())) continue;
      end = Number(end, &tid);
      if (end == nullptr || *end != ' ') continue;
      *line = {static_cast<int>(letter - kLetters), text.substr(0, blank), std::string(end + 1)};
      return true;
    }
    return false;
  }

  std::FILE* file_;
  int saved_ = -1;
  off_t offset_ = 0;
  std::string pending_;
};
#endif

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

  const std::vector<LogLine>& lines() const {
#if defined(VELTO_ANDROID_LIBLOG)
    stderr_.ReadInto(&lines_);
#endif
    return lines_;
  }
  const std::vector<CheckReport>& checks() const { return checks_; }
  void clear() {
    lines();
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

#if defined(VELTO_ANDROID_LIBLOG)
  mutable StderrLogReader stderr_;
#endif
  mutable std::vector<LogLine> lines_;
  std::vector<CheckReport> checks_;
};

}  // namespace testing
}  // namespace velto

#endif  // VELTO_TESTS_LOG_CAPTURE_H_

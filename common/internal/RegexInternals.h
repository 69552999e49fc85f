// What the library's own regex code reaches inside a vRegex: its engine and
// limits, whether it keeps subjects, and the walk behind vRegexMatches.
// Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_REGEX_INTERNALS_H_
#define VELTO_COMMON_REGEX_INTERNALS_H_

#include <cstdint>
#include <memory>
#include <string>

#include "common/RegularExpression.h"
#include "common/internal/RegexEngine.h"
#include "common/internal/SearchedText.h"

namespace velto {
namespace internal {

// The UTF-8 subject kept by find() and matches() for the next call.
struct Utf8FindCache {
  std::string bytes;
  SearchedText text;
};

struct RegexInternals {
  static Engine EngineOf(const vRegex& regex) { return Engine{regex.regex_, regex.limits_}; }
  // Keeps `status` as the last status of `regex` and of the thread, as the
  // object's own searches do; true for a match.
  static bool Finish(const vRegex& regex, vRegex::Status status) { return regex.finish(status); }
  // For objects that outlive their callers' subjects (the one-shot cache,
  // the shared pattern's clones): no UTF-8 subject is kept between calls.
  static void KeepNoSubjects(vRegex* regex) {
    regex->keepsSubjects_ = false;
    regex->utf8Cache_.reset();
  }
};

// The state of one walk over every match of a subject.
class MatchWalk {
 public:
  // Searches a clone of `engine`'s expression (none: no matches).
  MatchWalk(const Engine& engine, uint32_t startIndex);
  ~MatchWalk();
  MatchWalk(const MatchWalk&) = delete;
  MatchWalk& operator=(const MatchWalk&) = delete;

  SearchedText& text() { return text_; }
  // Makes the subject searched: a start at or beyond the caller's size
  // (`callerSize`) finds nothing.
  void ready(uint64_t callerSize);

  // Ends the walk before it starts, with `status`.
  void refuse(vRegex::Status status) {
    if (!done_) stop(status);
  }

  // Moves to the next match; false at the end.
  bool next();
  bool atEnd() const { return done_; }
  const vRegexMatch& match() const { return match_; }
  vRegex::Status status() const { return status_; }

  uint32_t groupCount() const;
  // Group `group`'s start and end in the caller's units, or false (also for
  // a group that does not fit the answer).
  bool group(uint32_t group, uint64_t* start, uint64_t* end) const;

 private:
  bool stop(vRegex::Status status);
  // Searches again from where the last findNext started, after it ran out
  // of steps, with the whole step budget.
  bool retryWithWholeBudget(UErrorCode* status);

  Engine engine_;
  SearchedText text_;
  uint64_t callerStart_;
  uint32_t unitStart_ = 0;
  bool started_ = false;
  bool done_ = false;
  vRegex::Status status_ = vRegex::Status::kMatched;
  // The last match in units, which the next one must lie beyond.
  uint32_t lastStart_ = 0;
  uint32_t lastEnd_ = 0;
  vRegexMatch match_;
};

}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_REGEX_INTERNALS_H_

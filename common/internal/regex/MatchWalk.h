// The walk behind vRegexMatches: a clone of the expression bound once to
// the subject, stepped match by match. Internal: not installed, and may
// change at any time.
#ifndef VELTO_COMMON_INTERNAL_REGEX_MATCH_WALK_H_
#define VELTO_COMMON_INTERNAL_REGEX_MATCH_WALK_H_

#include <unicode/utypes.h>

#include <cstdint>

#include "common/RegularExpression.h"
#include "common/internal/regex/Engine.h"
#include "common/internal/strings/SearchedText.h"

namespace velto {
namespace internal {
namespace regex {

// The state of one walk over every match of a subject.
class MatchWalk {
 public:
  // Searches a clone of `engine`'s expression (none: no matches).
  MatchWalk(const Engine& engine, uint32_t startIndex);
  ~MatchWalk();
  MatchWalk(const MatchWalk&) = delete;
  MatchWalk& operator=(const MatchWalk&) = delete;

  strings::SearchedText& text() { return text_; }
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
  strings::SearchedText text_;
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

}  // namespace regex
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_REGEX_MATCH_WALK_H_

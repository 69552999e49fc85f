// vRegexMatch and vRegexMatches: the public face of the walk over every
// match of one subject (internal/regex/MatchWalk).
#include <memory>
#include <utility>

#include "common/RegularExpression.h"
#include "common/internal/regex/MatchWalk.h"

namespace velto {

// ---- vRegexMatch ------------------------------------------------------------------

uint32_t vRegexMatch::groupCount() const { return walk_ == nullptr ? 0 : walk_->groupCount(); }

// A null walk and a group the walk reports no span for both give -1, so 0 stays a real position at
// the subject's start.
int32_t vRegexMatch::groupStart(uint32_t group) const {
  uint64_t start = 0;
  uint64_t end = 0;
  if (walk_ == nullptr || !walk_->group(group, &start, &end)) return -1;
  return static_cast<int32_t>(start);
}

// Zero also stands for a group that matched empty text; only groupStart() tells the two apart. A
// span from 4 to 7 gives 3.
uint32_t vRegexMatch::groupLength(uint32_t group) const {
  uint64_t start = 0;
  uint64_t end = 0;
  if (walk_ == nullptr || !walk_->group(group, &start, &end)) return 0;
  return static_cast<uint32_t>(end - start);
}

// ---- vRegexMatches ----------------------------------------------------------------

vRegexMatches::vRegexMatches(std::unique_ptr<internal::regex::MatchWalk> walk)
    : walk_(std::move(walk)) {}
vRegexMatches::vRegexMatches(vRegexMatches&&) noexcept = default;
vRegexMatches& vRegexMatches::operator=(vRegexMatches&&) noexcept = default;
// Defaulted where MatchWalk is a complete type, which deleting the walk requires.
vRegexMatches::~vRegexMatches() = default;

vRegexMatches::iterator vRegexMatches::begin() {
  // Only the first call searches; a later begin() resumes at the walk's current match instead of
  // starting over.
  if (walk_ && !walk_->atEnd() && !primed_) {
    primed_ = true;
    walk_->next();
  }
  return iterator(walk_.get());
}

vRegex::Status vRegexMatches::status() const {
  return walk_ ? walk_->status() : vRegex::Status::kNoMatch;
}

// Needs atEnd() to be false first, since a null walk is not checked here.
const vRegexMatch& vRegexMatches::iterator::operator*() const { return walk_->match(); }

// Iterators share one walk, so advancing one advances them all.
vRegexMatches::iterator& vRegexMatches::iterator::operator++() {
  if (walk_ != nullptr) walk_->next();
  return *this;
}

bool vRegexMatches::iterator::atEnd() const { return walk_ == nullptr || walk_->atEnd(); }

}  // namespace velto

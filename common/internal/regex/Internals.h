// What the library's own regex code reaches inside a vRegex: its engine and
// limits, its status, and whether it keeps subjects.
// Internal: not installed, and may change at any time.
#ifndef VELTO_COMMON_INTERNAL_REGEX_INTERNALS_H_
#define VELTO_COMMON_INTERNAL_REGEX_INTERNALS_H_

#include <cstdint>
#include <memory>
#include <string>

#include "common/RegularExpression.h"
#include "common/internal/regex/Engine.h"
#include "common/internal/strings/SearchedText.h"

namespace velto {
namespace internal {
namespace regex {

// The UTF-8 subject kept by find() and matches() for the next call.
struct Utf8FindCache {
  std::string bytes;
  strings::SearchedText text;
};

struct RegexInternals {
  static Engine EngineOf(const vRegex& regex) { return Engine{regex.regex_, regex.limits_}; }
  // Keeps `status` as the last status of `regex` and of the thread, as the
  // object's own searches do; true for a match.
  static bool KeepStatus(const vRegex& regex, vRegex::Status status) {
    return regex.keepStatus(status);
  }
  // For objects that outlive their callers' subjects (the one-shot cache,
  // the shared pattern's clones): no UTF-8 subject is kept between calls.
  static void KeepNoSubjects(vRegex* regex) {
    regex->keepsSubjects_ = false;
    regex->utf8Cache_.reset();
  }
};

}  // namespace regex
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_REGEX_INTERNALS_H_

// vStringIterator: an owned copy of the text walked by the rules of
// internal::strings::CodePointCursor, with a log line for each unit it cannot decode.
#include "common/StringIterator.h"

#include <string>
#include <utility>

#include "common/internal/strings/CodePointCursor.h"
#include "common/internal/strings/LogQuote.h"
#include "platform/AndroidLog.h"

namespace velto {

namespace {

constexpr char kForwardTag[] = "common/StringIterator (56) ";
constexpr char kBackwardTag[] = "common/StringIterator (85) ";

void ReportUndecodable(const char* tag, uint32_t position, const vString& text) {
  // The priority names live in velto::platform here and globally on Android.
  using namespace platform;
  // Quoted up to a fixed cut: a text of n lone surrogates writes n lines,
  // which must not grow with n each.
  const std::string utf8 = internal::strings::QuoteForLog(text);
  AndroidLogPrint(ANDROID_LOG_ERROR, tag, "This should never happen. Index:%d \tString:%s",
                  static_cast<int>(position), utf8.c_str());
}

// Runs `step` on a cursor over an iterator's fields and keeps where it ends.
template <typename Stepper>
auto Step(const vString& text, uint32_t* position, bool* steppedForward, Stepper step) {
  internal::strings::CodePointCursor cursor(text, *position, *steppedForward);
  const auto result = step(&cursor);
  *position = cursor.position();
  *steppedForward = cursor.steppedForward();
  return result;
}

}  // namespace

vStringIterator vString::iterator() const { return vStringIterator(*this, 0); }

vStringIterator::vStringIterator(const vString& text, uint32_t start)
    : text_(text),
      position_(start < text.length() ? start : text.length()),
      steppedForward_(false) {}

vStringIterator::vStringIterator(vStringIterator&& other) noexcept
    : text_(std::move(other.text_)),
      position_(other.position_),
      steppedForward_(other.steppedForward_) {
  // The text is gone from `other`; its position must not outlive it.
  other.position_ = 0;
  other.steppedForward_ = false;
}

vStringIterator& vStringIterator::operator=(vStringIterator&& other) noexcept {
  if (this != &other) {
    text_ = std::move(other.text_);
    position_ = other.position_;
    steppedForward_ = other.steppedForward_;
    other.position_ = 0;
    other.steppedForward_ = false;
  }
  return *this;
}

unsigned short vStringIterator::next() {
  return Step(text_, &position_, &steppedForward_,
              [](internal::strings::CodePointCursor* cursor) { return cursor->next(); });
}

unsigned short vStringIterator::previous() {
  return Step(text_, &position_, &steppedForward_,
              [](internal::strings::CodePointCursor* cursor) { return cursor->previous(); });
}

bool vStringIterator::hasNext() const {
  return internal::strings::CodePointCursor(text_, position_, steppedForward_).hasNext();
}

bool vStringIterator::hasPrevious() const {
  return internal::strings::CodePointCursor(text_, position_, steppedForward_).hasPrevious();
}

uint32_t vStringIterator::index() const {
  return internal::strings::CodePointCursor(text_, position_, steppedForward_).index();
}

uint32_t vStringIterator::nextIndex() const {
  return internal::strings::CodePointCursor(text_, position_, steppedForward_).nextIndex();
}

uint32_t vStringIterator::previousIndex() const {
  return internal::strings::CodePointCursor(text_, position_, steppedForward_).previousIndex();
}

uint32_t vStringIterator::nextChar32() {
  uint32_t undecodableAt = vString::npos;
  const uint32_t codePoint = Step(text_, &position_, &steppedForward_,
                                  [&undecodableAt](internal::strings::CodePointCursor* cursor) {
                                    return cursor->nextChar32(&undecodableAt);
                                  });
  if (undecodableAt != vString::npos) ReportUndecodable(kForwardTag, undecodableAt, text_);
  return codePoint;
}

uint32_t vStringIterator::previousChar32() {
  uint32_t undecodableAt = vString::npos;
  const uint32_t codePoint = Step(text_, &position_, &steppedForward_,
                                  [&undecodableAt](internal::strings::CodePointCursor* cursor) {
                                    return cursor->previousChar32(&undecodableAt);
                                  });
  if (undecodableAt != vString::npos) ReportUndecodable(kBackwardTag, undecodableAt, text_);
  return codePoint;
}

}  // namespace velto

// The stepping rules of vStringIterator over a text that is borrowed, not
// copied, so that the searches and the hash that walk a string by code points
// share the iterator's rules without copying the text or logging each step.
// Internal: not installed, and may change at any time.
//
//   internal::strings::CodePointCursor cursor(text, 0, false);
//   while (cursor.hasNext()) Use(cursor.nextChar32(nullptr), cursor.index());
#ifndef VELTO_COMMON_INTERNAL_STRINGS_CODE_POINT_CURSOR_H_
#define VELTO_COMMON_INTERNAL_STRINGS_CODE_POINT_CURSOR_H_

#include <cstdint>

#include "common/String.h"
#include "common/unicode/Utf16.h"

namespace velto {
namespace internal {
namespace strings {

// A position between the code units of `text` (0 to its length) and whether
// the last step went forward. Every operation takes constant time and
// allocates nothing. An index at or beyond the length, npos included, lies
// outside the text and is never read.
class CodePointCursor {
 public:
  // Borrows `text`, which must outlive the cursor and stay unchanged while it
  // is used. `start` must not exceed the text's length.
  CodePointCursor(const vString& text, uint32_t start, bool steppedForward)
      : text_(&text), length_(text.length()), position_(start), steppedForward_(steppedForward) {}

  uint32_t position() const { return position_; }
  bool steppedForward() const { return steppedForward_; }

  // The unit at the position, then one unit forward; 0 at the end.
  unicode::Unit next() {
    if (position_ >= length_) return 0;
    steppedForward_ = true;
    return (*text_)[position_++];
  }

  // One unit back, then the unit there; 0 at the start.
  unicode::Unit previous() {
    if (position_ == 0) return 0;
    steppedForward_ = false;
    return (*text_)[--position_];
  }

  // Whether a code point lies ahead. A low surrogate at the position (the
  // second half of a pair that next() split, or a lone one) is none.
  bool hasNext() const {
    const uint32_t ahead = IsLowSurrogateAt(position_) ? position_ + 1 : position_;
    return ahead < length_;
  }

  bool hasPrevious() const { return position_ != 0; }

  // The first unit of the code point last stepped over (before any step, of
  // the one at the position). A low surrogate at index 0 gives npos.
  uint32_t index() const {
    uint32_t i = steppedForward_ ? position_ - 1 : position_;
    if (IsLowSurrogateAt(i)) --i;  // name the high half of the pair
    return i;
  }

  uint32_t nextIndex() const {
    const uint32_t i = index();
    return IsLowSurrogateAt(i + 1) ? i + 2 : i + 1;
  }

  // npos when index() is 0.
  uint32_t previousIndex() const {
    const uint32_t i = index();
    return IsLowSurrogateAt(i - 1) ? i - 2 : i - 1;
  }

  // The next code point, then past it. A low surrogate at the position is
  // passed over first. Answers 0 at the end, and 0 for a unit that cannot be
  // decoded, whose position is then stored in `*undecodableAt` (when not
  // null) and which is stepped over.
  uint32_t nextChar32(uint32_t* undecodableAt) {
    if (position_ >= length_) return 0;
    if (IsLowSurrogateAt(position_)) ++position_;
    steppedForward_ = true;
    if (position_ == length_) return 0;
    uint32_t last = position_;
    uint32_t codePoint = 0;
    if (text_->char32At(&last, &codePoint)) {
      position_ = last + 1;
      return codePoint;
    }
    if (undecodableAt != nullptr) *undecodableAt = position_;
    ++position_;
    return 0;
  }

  // The code point that ends before the position, then onto its first unit.
  // Answers 0 at the start, and 0 when the unit reached cannot be decoded,
  // whose position is then stored in `*undecodableAt` (when not null); the
  // cursor stays on that unit.
  uint32_t previousChar32(uint32_t* undecodableAt) {
    if (position_ == 0) return 0;
    --position_;
    steppedForward_ = false;
    // Onto the unit before a low surrogate; decoding decides what that is.
    if (position_ > 0 && IsLowSurrogateAt(position_)) --position_;
    uint32_t last = position_;
    uint32_t codePoint = 0;
    if (text_->char32At(&last, &codePoint)) return codePoint;
    if (undecodableAt != nullptr) *undecodableAt = position_;
    return 0;
  }

 private:
  bool IsLowSurrogateAt(uint32_t i) const {
    return i < length_ && unicode::IsLowSurrogate((*text_)[i]);
  }

  const vString* text_;
  uint32_t length_;
  uint32_t position_;
  bool steppedForward_;
};

}  // namespace strings
}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_STRINGS_CODE_POINT_CURSOR_H_

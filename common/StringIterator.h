// velto::vStringIterator: walks a vString by code units or by code points,
// in either direction, over its own copy of the text.
//
//   velto::vStringIterator it = text.iterator();
//   while (it.hasNext()) {
//     uint32_t codePoint = it.nextChar32();
//     uint32_t at = it.index();  // the code point's first unit
//   }
#ifndef VELTO_COMMON_STRING_ITERATOR_H_
#define VELTO_COMMON_STRING_ITERATOR_H_

#include <cstdint>

#include "Export.h"
#include "String.h"

namespace velto {

// A cursor between the code units of a copy of a text: position 0 is before
// the first unit, the length after the last. Positions count UTF-16 code
// units. No step or query throws or has a precondition (making or copying
// an iterator copies the text, where the standard string may throw
// std::bad_alloc when memory runs out): at either end the steps answer 0
// and change nothing, and a unit that cannot be decoded as a code point (a
// high surrogate without its low half, a low surrogate reached backwards at
// index 0) answers 0 and writes one ERROR line to the log.
// Making an iterator copies the text; steps and queries take constant time
// and allocate nothing (except a failed decode, whose line quotes the text's
// UTF-8 form, cut after its first 256 units and marked "... (N units)").
// A plain value: copies copy the text; a moved-from iterator is empty.
class VELTO_EXPORT vStringIterator {
 public:
  // Copies `text` and stands at `start`, with no step taken. A start beyond
  // the text's length is taken as the length.
  vStringIterator(const vString& text, uint32_t start);

  // Copies the text, position and last step of `other`.
  vStringIterator(const vStringIterator& other) = default;
  // Replaces all three with a copy of `other`'s.
  vStringIterator& operator=(const vStringIterator& other) = default;
  // Leave `other` empty, at position 0.
  vStringIterator(vStringIterator&& other) noexcept;
  // Takes the text and position of `other`, leaving it empty at position 0.
  vStringIterator& operator=(vStringIterator&& other) noexcept;
  // Releases the iterator's copy of the text.
  ~vStringIterator() = default;

  // The code unit at the position, then one unit forward; 0 at the end.
  // Surrogates come one unit at a time.
  unsigned short next();
  // One unit back, then the unit there; 0 at the start.
  unsigned short previous();

  // Whether a code point lies ahead. A low surrogate at the position (the
  // second half of a pair that next() split, or a lone one) does not count.
  bool hasNext() const;
  // Whether the position is above 0.
  bool hasPrevious() const;

  // The index of the first unit of the code point last stepped over; before
  // any step, of the one at the position. npos when that is a low surrogate
  // at index 0.
  uint32_t index() const;
  // The index of the code point after index()'s; at the end of the text the
  // length or beyond, whether or not a code point is there.
  uint32_t nextIndex() const;
  // The index of the code point before index()'s; npos when index() is 0.
  uint32_t previousIndex() const;

  // The next code point (a pair as one value), then past it; a low
  // surrogate at the position is passed over first. 0 at the end; 0 and one
  // log line for a high surrogate without its low half, which is then
  // stepped over. A NUL unit also gives 0: hasNext() tells them apart.
  uint32_t nextChar32();
  // The code point that ends before the position, then onto its first unit.
  // 0 at the start; 0 and one log line when the unit reached cannot be
  // decoded (the iterator then stays on that unit). A lone low surrogate is
  // passed over, except at index 0.
  uint32_t previousChar32();

 private:
  vString text_;
  uint32_t position_;
  bool steppedForward_;
};

}  // namespace velto

#endif  // VELTO_COMMON_STRING_ITERATOR_H_

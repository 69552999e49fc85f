// vString: substring and code point search, presence and counting.
//
// Every search here is linear in the text's length plus the needle's: the
// standard string's find and rfind compare the needle at every position and
// become quadratic on texts such as "aaa...a" with the needle "aa...ab".
// A Knuth-Morris-Pratt scan gives exactly their answers in linear time, and
// the backward search is the same scan over both sequences read in reverse.
#include <array>
#include <cstdint>
#include <vector>

#include "../platform/string16.h"
#include "String.h"
#include "Utf16.h"

namespace velto {

namespace {

constexpr uint32_t npos = vString::npos;

// Units read front to back.
class ForwardUnits {
 public:
  explicit ForwardUnits(const unsigned short* begin) : begin_(begin) {}
  unsigned short operator[](uint32_t i) const { return begin_[i]; }

 private:
  const unsigned short* begin_;
};

// The `length` units at `begin` read back to front: [0] is the last one.
class BackwardUnits {
 public:
  BackwardUnits(const unsigned short* begin, uint32_t length) : last_(begin + length - 1) {}
  unsigned short operator[](uint32_t i) const { return *(last_ - i); }

 private:
  const unsigned short* last_;
};

// Finds a needle of at least one unit by Knuth-Morris-Pratt: the table of
// borders is built once, so that counting reuses it for every occurrence.
template <typename Units>
class NeedleSearch {
 public:
  NeedleSearch(Units needle, uint32_t needleLength) : needle_(needle), needleLength_(needleLength) {
    if (needleLength_ > kInlineBorders) {
      heapBorders_.resize(needleLength_);
      borders_ = heapBorders_.data();
    }
    BuildBorders();
  }
  NeedleSearch(const NeedleSearch&) = delete;
  NeedleSearch& operator=(const NeedleSearch&) = delete;

  // The smallest i >= `from` where the needle lies in the `length` units of
  // `text`, or npos. Reads no unit at or beyond `length`.
  uint32_t FindIn(Units text, uint32_t length, uint32_t from) const {
    uint32_t matched = 0;
    for (uint32_t i = from; i < length; ++i) {
      if (matched == 0) {
        // Cheap scan for a first unit: no partial match is pending.
        while (i < length && text[i] != needle_[0]) ++i;
        if (i == length) break;
      }
      if (length - i < needleLength_ - matched) break;  // too few units left
      while (matched > 0 && text[i] != needle_[matched]) matched = borders_[matched - 1];
      if (text[i] == needle_[matched]) ++matched;
      if (matched == needleLength_) return i + 1 - needleLength_;
    }
    return npos;
  }

 private:
  // Short needles keep their table on the stack.
  static constexpr uint32_t kInlineBorders = 32;

  // borders_[q]: the length of the longest proper prefix of the needle's
  // first q + 1 units that is also their suffix.
  void BuildBorders() {
    borders_[0] = 0;
    uint32_t border = 0;
    for (uint32_t q = 1; q < needleLength_; ++q) {
      while (border > 0 && needle_[q] != needle_[border]) border = borders_[border - 1];
      if (needle_[q] == needle_[border]) ++border;
      borders_[q] = border;
    }
  }

  Units needle_;
  uint32_t needleLength_;
  std::array<uint32_t, kInlineBorders> inlineBorders_{};
  std::vector<uint32_t> heapBorders_;
  uint32_t* borders_ = inlineBorders_.data();
};

uint32_t FindUnit(const unsigned short* text, uint32_t length, unsigned short unit, uint32_t from) {
  for (uint32_t i = from; i < length; ++i) {
    if (text[i] == unit) return i;
  }
  return npos;
}

// string16::find: the first index at or after `from` where the needle lies.
uint32_t FindUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                   uint32_t needleLength, uint32_t from) {
  if (from > length) return npos;
  if (needleLength == 0) return from;
  if (needleLength > length - from) return npos;
  if (needleLength == 1) return FindUnit(text, length, needle[0], from);
  const NeedleSearch<ForwardUnits> search(ForwardUnits(needle), needleLength);
  return search.FindIn(ForwardUnits(text), length, from);
}

// string16::rfind: the last index at or before `start` where the needle
// begins; a start at or beyond the end covers the whole text.
uint32_t FindLastUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                       uint32_t needleLength, uint32_t start) {
  if (needleLength > length) return npos;
  const uint32_t lastStart = length - needleLength;
  const uint32_t latest = start < lastStart ? start : lastStart;
  if (needleLength == 0) return latest;
  // A match at i forwards is one at lastStart - i in the reversed text.
  const NeedleSearch<BackwardUnits> search(BackwardUnits(needle, needleLength), needleLength);
  const uint32_t reversed = search.FindIn(BackwardUnits(text, length), length, lastStart - latest);
  return reversed == npos ? npos : lastStart - reversed;
}

// Occurrences that do not overlap: each search resumes after a match.
uint32_t CountUnits(const unsigned short* text, uint32_t length, const unsigned short* needle,
                    uint32_t needleLength) {
  if (needleLength == 0 || needleLength > length) return 0;
  uint32_t count = 0;
  if (needleLength == 1) {
    for (uint32_t i = 0; i < length; ++i) count += text[i] == needle[0] ? 1 : 0;
    return count;
  }
  const NeedleSearch<ForwardUnits> search(ForwardUnits(needle), needleLength);
  for (uint32_t i = search.FindIn(ForwardUnits(text), length, 0); i != npos;
       i = search.FindIn(ForwardUnits(text), length, i + needleLength)) {
    ++count;
  }
  return count;
}

// The code units a code point is searched as: one below U+10000 (surrogate
// values included), its pair from there up to U+10FFFF, none beyond.
class CodePointUnits {
 public:
  explicit CodePointUnits(uint32_t codePoint) {
    if (!internal::IsSupplementary(codePoint)) {
      units_[0] = static_cast<unsigned short>(codePoint);
      length_ = 1;
    } else if (codePoint <= internal::kMaxCodePoint) {
      units_[0] = internal::HighSurrogateOf(codePoint);
      units_[1] = internal::LowSurrogateOf(codePoint);
      length_ = 2;
    }
  }

  // False beyond U+10FFFF: no text holds such a value, although the pair
  // formulas, cut to 16 bits, would give units that a text can hold.
  bool searchable() const { return length_ != 0; }
  const unsigned short* data() const { return units_.data(); }
  uint32_t length() const { return length_; }

 private:
  std::array<unsigned short, 2> units_{};
  uint32_t length_ = 0;
};

uint32_t UnitCount(const unsigned short* utf16) {
  return static_cast<uint32_t>(platform::c16len(utf16));
}

}  // namespace

uint32_t vString::indexOf(const vString& needle, uint32_t start) const {
  return FindUnits(data(), length(), needle.data(), needle.length(), start);
}

uint32_t vString::indexOf(const unsigned short* needle, uint32_t start) const {
  return FindUnits(data(), length(), needle, UnitCount(needle), start);
}

uint32_t vString::indexOf(const uint32_t& codePoint, uint32_t start) const {
  const CodePointUnits units(codePoint);
  if (!units.searchable()) return npos;
  return FindUnits(data(), length(), units.data(), units.length(), start);
}

uint32_t vString::lastIndexOf(const vString& needle, uint32_t start) const {
  return FindLastUnits(data(), length(), needle.data(), needle.length(), start);
}

uint32_t vString::lastIndexOf(const unsigned short* needle, uint32_t start) const {
  return FindLastUnits(data(), length(), needle, UnitCount(needle), start);
}

uint32_t vString::lastIndexOf(const uint32_t& codePoint, uint32_t start) const {
  const CodePointUnits units(codePoint);
  if (!units.searchable()) return npos;
  // A pair counts when its high unit lies at or before the start.
  return FindLastUnits(data(), length(), units.data(), units.length(), start);
}

bool vString::contains(const uint32_t& codePoint) const { return indexOf(codePoint, 0) != npos; }

uint32_t vString::count(const uint32_t& codePoint) const {
  const CodePointUnits units(codePoint);
  if (!units.searchable()) return 0;
  return CountUnits(data(), length(), units.data(), units.length());
}

uint32_t vString::count(const vString& needle) const {
  return CountUnits(data(), length(), needle.data(), needle.length());
}

uint32_t vString::count(const unsigned short* needle) const {
  return CountUnits(data(), length(), needle, UnitCount(needle));
}

}  // namespace velto

#include "common/kernels/SearchSteps.h"

#include <array>
#include <vector>

namespace velto {
namespace kernels {
namespace search {

namespace {

// Units read front to back.
class ForwardUnits {
 public:
  explicit ForwardUnits(const Unit* begin) : begin_(begin) {}
  Unit operator[](uint32_t i) const { return begin_[i]; }

 private:
  const Unit* begin_;
};

// The `length` units at `begin` read back to front: [0] is the last one.
class BackwardUnits {
 public:
  BackwardUnits(const Unit* begin, uint32_t length) : last_(begin + length - 1) {}
  Unit operator[](uint32_t i) const { return *(last_ - i); }

 private:
  const Unit* last_;
};

// Knuth-Morris-Pratt for a needle of at least one unit; the backward search
// is the same scan over both sequences read in reverse.
template <typename Units>
class KmpSearch {
 public:
  KmpSearch(Units needle, uint32_t needleLength) : needle_(needle), needleLength_(needleLength) {
    if (needleLength_ > kInlineBorders) {
      heapBorders_.resize(needleLength_);
      borders_ = heapBorders_.data();
    }
    BuildBorders();
  }
  KmpSearch(const KmpSearch&) = delete;
  KmpSearch& operator=(const KmpSearch&) = delete;

  // The smallest i >= `from` where the needle lies in the `length` units of
  // `text`, or kNotFound. Reads no unit at or beyond `length`.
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
    return kNotFound;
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
  std::array<uint32_t, kInlineBorders> inlineBorders_;
  std::vector<uint32_t> heapBorders_;
  uint32_t* borders_ = inlineBorders_.data();
};

}  // namespace

uint32_t KmpFind(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                 uint32_t from) {
  const KmpSearch<ForwardUnits> kmp(ForwardUnits(needle), needleLength);
  return kmp.FindIn(ForwardUnits(text), length, from);
}

uint32_t KmpFindLast(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                     uint32_t latest) {
  // A match at i forwards is one at lastStart - i in the reversed text.
  const uint32_t lastStart = length - needleLength;
  const KmpSearch<BackwardUnits> kmp(BackwardUnits(needle, needleLength), needleLength);
  const uint32_t reversed = kmp.FindIn(BackwardUnits(text, length), length, lastStart - latest);
  return reversed == kNotFound ? kNotFound : lastStart - reversed;
}

uint32_t KmpCount(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                  uint32_t from) {
  const KmpSearch<ForwardUnits> kmp(ForwardUnits(needle), needleLength);
  uint32_t count = 0;
  for (uint32_t i = kmp.FindIn(ForwardUnits(text), length, from); i != kNotFound;
       i = kmp.FindIn(ForwardUnits(text), length, i + needleLength)) {
    ++count;
  }
  return count;
}

}  // namespace search
}  // namespace kernels
}  // namespace velto

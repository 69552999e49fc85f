// Plain models of vString's unit-level rules and of vStringIterator, for the
// fuzzers to hold the library against. Each operation is its own direct,
// slow loop over a vector of units, written from the rules and sharing
// nothing with the library's code: clarity over speed.
//
//   velto_fuzz::Units text = {'a', 0xD83D, 0xDE00};
//   uint32_t at = velto_fuzz::model::IndexOfCodePoint(text, 0x1F600, 0);  // 1
#ifndef VELTO_FUZZ_REFERENCE_MODEL_H_
#define VELTO_FUZZ_REFERENCE_MODEL_H_

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace velto_fuzz {
namespace model {

inline bool IsSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
inline bool IsHigh(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLow(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline bool IsScalar(uint32_t value) {
  return value < 0xD800 || (value >= 0xE000 && value <= 0x10FFFF);
}
inline uint32_t Length(const Units& s) { return static_cast<uint32_t>(s.size()); }

// ---- Decoding one code point ------------------------------------------------

struct Decoded {
  bool ok;
  uint32_t codePoint;
  uint32_t last;  // index of the code point's last unit
};

// The decoding rule at `i`; an index outside the text fails.
inline Decoded DecodeAt(const Units& s, uint32_t i) {
  if (i >= s.size()) return {false, 0, kNpos};
  const uint32_t u = s[i];
  if (!IsSurrogate(u)) return {true, u, i};
  if (IsLow(u)) return {false, 0, kNpos};
  if (static_cast<uint64_t>(i) + 1 >= s.size()) return {false, 0, kNpos};
  const uint32_t w = s[i + 1];
  if (!IsLow(w)) return {false, 0, kNpos};
  return {true, ((u - 0xD800) << 10) + (w - 0xDC00) + 0x10000, i + 1};
}

// ---- Substring and code point search ---------------------------------------

inline bool MatchesAt(const Units& s, uint64_t i, const Units& needle) {
  if (i + needle.size() > s.size()) return false;
  for (std::size_t k = 0; k < needle.size(); ++k) {
    if (s[i + k] != needle[k]) return false;
  }
  return true;
}

inline uint32_t IndexOf(const Units& s, const Units& needle, uint32_t start) {
  for (uint64_t i = start; i + needle.size() <= s.size(); ++i) {
    if (MatchesAt(s, i, needle)) return static_cast<uint32_t>(i);
  }
  return kNpos;
}

inline uint32_t LastIndexOf(const Units& s, const Units& needle, uint32_t start) {
  if (needle.size() > s.size()) return kNpos;
  const uint64_t last = std::min<uint64_t>(start, s.size() - needle.size());
  for (uint64_t i = last + 1; i-- > 0;) {
    if (MatchesAt(s, i, needle)) return static_cast<uint32_t>(i);
  }
  return kNpos;
}

// The units a code point is searched as: itself below U+10000 (surrogate
// values too), else its pair by the formulas. Beyond U+10FFFF no text holds
// the value: the library finds it nowhere (the formulas, cut to 16 bits,
// would otherwise give units that texts can hold, such as DC00 DC00 for
// 0x110000).
inline bool IsFindable(uint32_t c) { return c <= 0x10FFFF; }

inline Units SearchUnitsOf(uint32_t c) {
  if (c < 0x10000) return {static_cast<unsigned short>(c)};
  return {static_cast<unsigned short>((0xD7C0u + (c >> 10)) & 0xFFFF),
          static_cast<unsigned short>(0xDC00u | (c & 0x3FF))};
}

inline uint32_t IndexOfCodePoint(const Units& s, uint32_t c, uint32_t start) {
  if (!IsFindable(c)) return kNpos;
  const Units pattern = SearchUnitsOf(c);
  for (uint64_t i = start; i < s.size(); ++i) {
    if (MatchesAt(s, i, pattern)) return static_cast<uint32_t>(i);
  }
  return kNpos;
}

inline uint32_t LastIndexOfCodePoint(const Units& s, uint32_t c, uint32_t start) {
  if (s.empty() || !IsFindable(c)) return kNpos;
  const Units pattern = SearchUnitsOf(c);
  const uint64_t last = std::min<uint64_t>(start, s.size() - 1);
  for (uint64_t i = last + 1; i-- > 0;) {
    // A pair counts when its high unit is at or before the start.
    if (MatchesAt(s, i, pattern)) return static_cast<uint32_t>(i);
  }
  return kNpos;
}

inline uint32_t CountCodePoint(const Units& s, uint32_t c) {
  if (!IsFindable(c)) return 0;
  const Units pattern = SearchUnitsOf(c);
  uint32_t n = 0;
  for (uint64_t i = 0; i < s.size();) {
    if (MatchesAt(s, i, pattern)) {
      ++n;
      i += pattern.size();
    } else {
      ++i;
    }
  }
  return n;
}

// Non-overlapping; an empty needle counts 0 (the library's documented
// choice where the rule has no finite answer).
inline uint32_t CountNeedle(const Units& s, const Units& needle) {
  if (needle.empty()) return 0;
  uint32_t n = 0;
  for (uint64_t i = 0; i + needle.size() <= s.size();) {
    if (MatchesAt(s, i, needle)) {
      ++n;
      i += needle.size();
    } else {
      ++i;
    }
  }
  return n;
}

// ---- The iterator -------------------------------------------------------------

// vStringIterator's rules over a borrowed text, with the log lines that
// the library's iterator writes counted rather than written.
class Iterator {
 public:
  Iterator(const Units& text, uint32_t start)
      : s_(&text), position_(std::min<uint32_t>(start, Length(text))) {}

  uint32_t position() const { return position_; }
  int logLines() const { return logLines_; }
  const char* lastTag() const { return lastTag_; }
  uint32_t lastLoggedIndex() const { return lastLoggedIndex_; }

  unsigned short next() {
    if (position_ >= L()) return 0;
    const unsigned short unit = (*s_)[position_];
    ++position_;
    forward_ = true;
    return unit;
  }

  unsigned short previous() {
    if (position_ == 0) return 0;
    --position_;
    forward_ = false;
    return (*s_)[position_];
  }

  bool hasNext() const {
    uint32_t p = position_;
    if (LowAt(p)) p = p + 1;
    return p < L();
  }

  bool hasPrevious() const { return position_ != 0; }

  uint32_t index() const {
    uint32_t i = forward_ ? position_ - 1 : position_;
    if (LowAt(i)) i = i - 1;  // 0 - 1 wraps to npos
    return i;
  }

  uint32_t nextIndex() const {
    const uint32_t i = index();
    return LowAt(i + 1) ? i + 2 : i + 1;
  }

  uint32_t previousIndex() const {
    const uint32_t i = index();
    return LowAt(i - 1) ? i - 2 : i - 1;
  }

  uint32_t nextChar32() {
    if (position_ >= L()) return 0;
    if (LowAt(position_)) position_ = position_ + 1;
    if (position_ == L()) {
      forward_ = true;
      return 0;
    }
    const Decoded d = DecodeAt(*s_, position_);
    forward_ = true;
    if (d.ok) {
      position_ = d.last + 1;
      return d.codePoint;
    }
    Logged("common/StringIterator (56) ", position_);
    position_ = position_ + 1;
    return 0;
  }

  uint32_t previousChar32() {
    if (position_ == 0) return 0;
    position_ = position_ - 1;
    forward_ = false;
    if (LowAt(position_) && position_ > 0) position_ = position_ - 1;
    const Decoded d = DecodeAt(*s_, position_);
    if (d.ok) return d.codePoint;
    Logged("common/StringIterator (85) ", position_);
    return 0;
  }

 private:
  uint32_t L() const { return Length(*s_); }
  bool LowAt(uint32_t i) const { return i < s_->size() && IsLow((*s_)[i]); }
  void Logged(const char* tag, uint32_t at) {
    ++logLines_;
    lastTag_ = tag;
    lastLoggedIndex_ = at;
  }

  const Units* s_;
  uint32_t position_;
  bool forward_ = false;
  int logLines_ = 0;
  const char* lastTag_ = "";
  uint32_t lastLoggedIndex_ = kNpos;
};

inline uint32_t HashCode(const Units& s) {
  uint32_t h = 0;
  Iterator it(s, 0);
  while (it.hasNext()) h = h * 131u + it.nextChar32();
  return h;
}

// ---- Character-set search ----------------------------------------------------

inline bool IsMember(const Units& set, uint32_t c) { return IndexOfCodePoint(set, c, 0) != kNpos; }

// Whether the code point that begins at `i` decodes and is a member; a lone
// surrogate begins no code point.
inline bool MemberStartsAt(const Units& s, uint32_t i, const Units& set) {
  const Decoded d = DecodeAt(s, i);
  return d.ok && IsMember(set, d.codePoint);
}

// The first code point from the start that is a member, walking code point
// by code point; a start on a low unit does not reach back into its pair.
inline uint32_t FindFirstOf(const Units& s, const Units& set, uint32_t start) {
  if (start >= s.size()) return kNpos;
  uint64_t i = IsLow(s[start]) ? uint64_t{start} + 1 : start;
  while (i < s.size()) {
    const uint32_t at = static_cast<uint32_t>(i);
    if (MemberStartsAt(s, at, set)) return at;
    const Decoded d = DecodeAt(s, at);
    i = d.ok ? uint64_t{d.last} + 1 : i + 1;
  }
  return kNpos;
}

// The last code point that begins at or before the start (npos or beyond
// the length: the whole text) and is a member; a pair whose high unit is at
// the start counts.
inline uint32_t FindLastOf(const Units& s, const Units& set, uint32_t start) {
  if (s.empty()) return kNpos;
  const uint64_t last = std::min<uint64_t>(start, s.size() - 1);
  for (uint64_t i = last + 1; i-- > 0;) {
    if (MemberStartsAt(s, static_cast<uint32_t>(i), set)) return static_cast<uint32_t>(i);
  }
  return kNpos;
}

// Whether the start is the low half of a pair, which a search from there
// does not cut.
inline bool CutsPair(const Units& s, uint32_t at) {
  return at > 0 && at < s.size() && IsLow(s[at]) && IsHigh(s[at - 1]);
}

// The first code point from the start that is not a member; an unpaired
// surrogate decodes to nothing and so is in no set.
inline uint32_t FindFirstNotOf(const Units& s, const Units& set, uint32_t start) {
  if (start >= s.size()) return kNpos;
  for (uint64_t i = CutsPair(s, start) ? uint64_t{start} + 1 : start; i < s.size();) {
    const Decoded d = DecodeAt(s, static_cast<uint32_t>(i));
    if (!d.ok || !IsMember(set, d.codePoint)) return static_cast<uint32_t>(i);
    i = uint64_t{d.last} + 1;
  }
  return kNpos;
}

// The last code point that ends at or before the start (npos or beyond the
// length: the whole text) and is not a member: the code points are found
// from the front, so pairs are whole however the walk ends.
inline uint32_t FindLastNotOf(const Units& s, const Units& set, uint32_t start) {
  uint32_t from = std::min<uint32_t>(start, Length(s));
  if (CutsPair(s, from)) --from;
  uint32_t found = kNpos;
  for (uint64_t i = 0; i < from;) {
    const Decoded d = DecodeAt(s, static_cast<uint32_t>(i));
    const uint64_t next = d.ok ? uint64_t{d.last} + 1 : i + 1;
    if (next > from) break;
    if (!d.ok || !IsMember(set, d.codePoint)) found = static_cast<uint32_t>(i);
    i = next;
  }
  return found;
}

// ---- Splitting -----------------------------------------------------------------

inline Units Slice(const Units& s, uint32_t from, uint32_t to) {
  return Units(s.begin() + from, s.begin() + to);
}

inline std::vector<Units> SplitAtCodePoint(const Units& s, uint32_t c, bool keepEmpty) {
  const uint32_t m = c >= 0x10000 ? 2 : 1;
  std::vector<Units> pieces;
  auto add = [&](Units piece) {
    if (keepEmpty || !piece.empty()) pieces.push_back(piece);
  };
  uint32_t pieceStart = 0;
  for (uint32_t k = IndexOfCodePoint(s, c, 0); k != kNpos; k = IndexOfCodePoint(s, c, pieceStart)) {
    add(Slice(s, pieceStart, k));
    pieceStart = k + m;
  }
  add(Slice(s, pieceStart, Length(s)));
  return pieces;
}

// `set` is taken up to its first zero unit, as the array overload takes it.
inline std::vector<Units> SplitAtSet(const Units& s, const Units& rawSet, bool keepEmpty) {
  const Units set = UpToZero(rawSet);
  std::vector<Units> pieces;
  auto add = [&](Units piece) {
    if (keepEmpty || !piece.empty()) pieces.push_back(piece);
  };
  uint32_t pieceStart = FindFirstNotOf(s, set, 0);
  while (pieceStart != kNpos) {
    const uint32_t pieceEnd = FindFirstOf(s, set, pieceStart + 1);
    if (pieceEnd == kNpos) {
      add(Slice(s, pieceStart, Length(s)));
      break;
    }
    add(Slice(s, pieceStart, pieceEnd));
    pieceStart = FindFirstNotOf(s, set, pieceEnd + 1);
  }
  return pieces;
}

// ---- Comparison and affix tests -------------------------------------------------

inline uint32_t FoldAscii(uint32_t u) { return (u >= 'A' && u <= 'Z') ? u + 0x20 : u; }

inline bool EqualUnits(const Units& a, const Units& b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (caseSensitive ? a[i] != b[i] : FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

inline bool StartsWithUnits(const Units& s, const Units& prefix, bool caseSensitive) {
  if (prefix.size() > s.size()) return false;
  return EqualUnits(Units(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(prefix.size())),
                    prefix, caseSensitive);
}

inline bool EndsWithUnits(const Units& s, const Units& suffix, bool caseSensitive) {
  if (suffix.size() > s.size()) return false;
  return EqualUnits(Units(s.end() - static_cast<std::ptrdiff_t>(suffix.size()), s.end()), suffix,
                    caseSensitive);
}

// One unit against a BMP value, the ASCII letters folding by 0x20 when
// `caseSensitive` is false.
inline bool UnitMatchesValue(uint32_t u, uint32_t c, bool caseSensitive) {
  if (u == c) return true;
  if (caseSensitive) return false;
  return (c >= 'A' && c <= 'Z' && u == c + 0x20) || (u >= 'A' && u <= 'Z' && u + 0x20 == c);
}

inline bool StartsWithCodePoint(const Units& s, uint32_t c, bool caseSensitive) {
  if (s.empty()) return false;
  if (c < 0x10000) return UnitMatchesValue(s[0], c, caseSensitive);
  if (!IsHigh(s[0])) return false;
  const Decoded d = DecodeAt(s, 0);
  return d.ok && d.codePoint == c;
}

inline bool EndsWithCodePoint(const Units& s, uint32_t c, bool caseSensitive) {
  if (s.empty()) return false;
  if (c < 0x10000) return UnitMatchesValue(s.back(), c, caseSensitive);
  if (!IsLow(s.back()) || s.size() < 2) return false;
  const Decoded d = DecodeAt(s, Length(s) - 2);
  return d.ok && d.codePoint == c;
}

inline bool HasSurrogateBeforeZero(const Units& s) {
  for (unsigned short u : s) {
    if (u == 0) return false;
    if (IsSurrogate(u)) return true;
  }
  return false;
}

}  // namespace model
}  // namespace velto_fuzz

#endif  // VELTO_FUZZ_REFERENCE_MODEL_H_

// vString: character-set search, splitting and the hash code.
//
// A set's members are its code points, tested with the set's own code point
// search, so a pair matches only as a whole and a lone surrogate in the set
// matches nothing. The "of" searches let the standard string find candidate
// units and then check surrogates; the "not of" searches walk the text code
// point by code point, where an unpaired surrogate is a unit of its own that
// no set contains, so it is always "not of" the set and never lost by split.
// They walk the text itself, silently: copying it or logging at every
// unpaired surrogate would make splitting quadratic.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/String.h"
#include "common/String16.h"
#include "common/internal/strings/CodePointHash.h"
#include "common/unicode/Utf16.h"

namespace velto {

namespace {

constexpr uint32_t npos = vString::npos;

uint32_t ToPosition(std::size_t index) {
  return index == string16::npos ? npos : static_cast<uint32_t>(index);
}

// Sets up to this many units are scanned unit by unit; a search's setup
// would cost more than the scan.
constexpr uint32_t kScannedSetUnits = 32;

// Whether the set holds the code point, exactly as set.indexOf(codePoint)
// answers it: a unit below U+10000 anywhere in the set, a pair as two
// adjacent units, nothing beyond U+10FFFF.
bool IsMember(const vString& set, uint32_t codePoint) {
  const uint32_t length = set.length();
  if (length > kScannedSetUnits) return set.indexOf(codePoint, 0) != npos;
  const unicode::Unit* units = set.data();
  if (!unicode::IsSupplementary(codePoint)) {
    for (uint32_t i = 0; i < length; ++i) {
      if (units[i] == codePoint) return true;
    }
    return false;
  }
  if (codePoint > unicode::kMaxCodePoint) return false;
  const unicode::Unit high = unicode::HighSurrogateOf(codePoint);
  const unicode::Unit low = unicode::LowSurrogateOf(codePoint);
  for (uint32_t i = 0; i + 1 < length; ++i) {
    if (units[i] == high && units[i + 1] == low) return true;
  }
  return false;
}

// Whether the code point that begins at `position` decodes and is in `set`.
bool MemberStartsAt(const vString& text, uint32_t position, const vString& set) {
  uint32_t codePoint = 0;
  return text.char32At(&position, &codePoint) && IsMember(set, codePoint);
}

void AppendPiece(vString&& piece, bool keepEmptyPieces, std::vector<vString>* pieces) {
  if (keepEmptyPieces || !piece.isEmpty()) pieces->push_back(std::move(piece));
}

// The pieces of `text` between runs of members of `set`.
std::vector<vString> SplitAtMembers(const vString& text, const vString& set, bool keepEmptyPieces) {
  std::vector<vString> pieces;
  uint32_t pieceStart = text.findFirstNotOf(set, 0);
  while (pieceStart != npos) {
    // From just after the piece's first unit: a pair there is skipped whole.
    const uint32_t pieceEnd = text.findFirstOf(set, pieceStart + 1);
    if (pieceEnd == npos) {
      AppendPiece(text.substring(pieceStart, npos), keepEmptyPieces, &pieces);
      break;
    }
    AppendPiece(text.substring(pieceStart, pieceEnd - pieceStart), keepEmptyPieces, &pieces);
    pieceStart = text.findFirstNotOf(set, pieceEnd + 1);
  }
  return pieces;
}

// Whether `at` is the low half of a pair, which a search from there must not
// cut; an unpaired low surrogate is a unit of its own.
bool CutsPair(const vString& text, uint32_t at) {
  return at > 0 && at < text.length() && unicode::IsLowSurrogate(text[at]) &&
         unicode::IsHighSurrogate(text[at - 1]);
}

// Where a backward search from `start` begins: at most the length, and at
// the high half of a pair that the start cuts.
uint32_t BackwardStart(const vString& text, uint32_t start) {
  const uint32_t textLength = text.length();
  const uint32_t at = start > textLength ? textLength : start;
  return CutsPair(text, at) ? at - 1 : at;
}

}  // namespace

uint32_t vString::findFirstOf(const vString& set, uint32_t start) const {
  const uint32_t textLength = length();
  if (start >= textLength) return npos;
  // A start on the low half of a pair does not reach back into that pair.
  uint32_t from = unicode::IsLowSurrogate(units_[start]) ? start + 1 : start;
  while (from < textLength) {
    const uint32_t found = ToPosition(units_.find_first_of(set.units_, from));
    if (found == npos) return npos;
    const unicode::Unit unit = units_[found];
    if (!unicode::IsSurrogate(unit)) return found;
    if (unicode::IsHighSurrogate(unit)) {
      uint32_t last = found;
      uint32_t codePoint = 0;
      const bool paired = char32At(&last, &codePoint);
      if (paired && IsMember(set, codePoint)) return found;
      // Past the pair; a lone high surrogate is one unit, and the unit after
      // it is a code point of its own that may still be a member.
      from = paired ? found + 2 : found + 1;
    } else {
      // A low surrogate: `from` never stands on one at index 0.
      if (MemberStartsAt(*this, found - 1, set)) return found - 1;
      from = found + 1;
    }
  }
  return npos;
}

uint32_t vString::findFirstOf(const unsigned short* set, uint32_t start) const {
  return findFirstOf(vString(set, npos), start);
}

uint32_t vString::findLastOf(const vString& set, uint32_t start) const {
  uint32_t at = BackwardStart(*this, start);
  for (;;) {
    const uint32_t found = ToPosition(units_.find_last_of(set.units_, at));
    if (found == npos) return npos;
    const unicode::Unit unit = units_[found];
    if (!unicode::IsSurrogate(unit)) return found;
    uint32_t examined = found;
    if (unicode::IsHighSurrogate(unit)) {
      if (MemberStartsAt(*this, found, set)) return found;
    } else if (found > 0) {
      examined = found - 1;
      if (MemberStartsAt(*this, examined, set)) return examined;
    }
    if (examined == 0) return npos;
    at = examined - 1;
  }
}

uint32_t vString::findLastOf(const unsigned short* set, uint32_t start) const {
  return findLastOf(vString(set, npos), start);
}

uint32_t vString::findFirstNotOf(const vString& set, uint32_t start) const {
  const uint32_t textLength = length();
  if (start >= textLength) return npos;
  uint32_t at = CutsPair(*this, start) ? start + 1 : start;
  while (at < textLength) {
    const unicode::Unit unit = units_[at];
    if (!unicode::IsSurrogate(unit)) {
      if (!IsMember(set, unit)) return at;
      ++at;
    } else if (unicode::IsHighSurrogate(unit) && at + 1 < textLength &&
               unicode::IsLowSurrogate(units_[at + 1])) {
      if (!IsMember(set, unicode::CombineSurrogates(unit, units_[at + 1]))) return at;
      at += 2;
    } else {
      return at;  // unpaired: in no set
    }
  }
  return npos;
}

uint32_t vString::findFirstNotOf(const unsigned short* set, uint32_t start) const {
  return findFirstNotOf(vString(set, npos), start);
}

uint32_t vString::findLastNotOf(const vString& set, uint32_t start) const {
  // `end` is always a code point boundary: the start cuts no pair, and each
  // step takes a whole one.
  uint32_t end = BackwardStart(*this, start);
  while (end > 0) {
    const unicode::Unit unit = units_[end - 1];
    if (!unicode::IsSurrogate(unit)) {
      if (!IsMember(set, unit)) return end - 1;
      --end;
    } else if (unicode::IsLowSurrogate(unit) && end >= 2 &&
               unicode::IsHighSurrogate(units_[end - 2])) {
      if (!IsMember(set, unicode::CombineSurrogates(units_[end - 2], unit))) return end - 2;
      end -= 2;
    } else {
      return end - 1;  // unpaired: in no set
    }
  }
  return npos;
}

uint32_t vString::findLastNotOf(const unsigned short* set, uint32_t start) const {
  return findLastNotOf(vString(set, npos), start);
}

std::vector<vString> vString::split(const uint32_t& separator, bool keepEmptyPieces) const {
  const uint32_t separatorLength = unicode::IsSupplementary(separator) ? 2 : 1;
  std::vector<vString> pieces;
  // Counting first (a fast scan) lets the vector be sized once instead of
  // growing and moving its pieces. Without empty pieces, each kept one holds
  // a unit that is no separator, which bounds them by the remaining units.
  const uint32_t separators = count(separator);
  const uint64_t separatorUnits = uint64_t{separators} * separatorLength;
  const uint64_t nonSeparatorUnits = length() - separatorUnits;
  pieces.reserve(static_cast<std::size_t>(
      keepEmptyPieces ? separators + uint64_t{1}
                      : std::min<uint64_t>(separators + uint64_t{1}, nonSeparatorUnits)));
  uint32_t pieceStart = 0;
  for (uint32_t found = indexOf(separator, 0); found != npos;
       found = indexOf(separator, pieceStart)) {
    AppendPiece(substring(pieceStart, found - pieceStart), keepEmptyPieces, &pieces);
    pieceStart = found + separatorLength;
  }
  AppendPiece(substring(pieceStart, npos), keepEmptyPieces, &pieces);
  return pieces;
}

std::vector<vString> vString::split(const unsigned short* separators, bool keepEmptyPieces) const {
  return SplitAtMembers(*this, vString(separators, npos), keepEmptyPieces);
}

std::vector<vString> vString::split(const vString& separators, bool keepEmptyPieces) const {
  // The set ends at its first zero unit, as an array does.
  const uint32_t zero = 0;
  return SplitAtMembers(*this, separators.substring(0, separators.indexOf(zero, 0)),
                        keepEmptyPieces);
}

uint32_t vString::hashCode() const { return internal::strings::HashCodePoints(data(), length()); }

}  // namespace velto

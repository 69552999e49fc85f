// The subject map: checkpoints every kBlock units, and from a checkpoint (or
// the last conversion, when it lies just behind) a walk of at most a block.
//
// Decoded UTF-8 that was well-formed needs no bytes to map: each unit says
// how many bytes it came from (1, 2 or 3, 2 for each half of a pair). The
// sum of those counts equals the byte size exactly when every U+FFFD of the
// text stood for three bytes, which is then also what the formula gives it;
// otherwise the map walks the bytes' own sequences.
#include "common/internal/strings/SearchedText.h"

#include <algorithm>

#include "common/internal/strings/UnitSearch.h"
#include "common/kernels/Kernels.h"
#include "common/unicode/Utf16.h"
#include "common/unicode/Utf8Sequence.h"

namespace velto {
namespace internal {
namespace strings {

namespace {

constexpr uint32_t kBlock = 256;

}  // namespace

uint32_t SearchedText::singleWeight(unicode::Unit unit) const {
  if (map_ == Map::kUtf32Formula) return 1;
  return unicode::Utf8BytesOfUnit(unicode::IsSurrogate(unit) ? unicode::kReplacementCharacter
                                                             : unit);
}

uint32_t SearchedText::pairWeight() const { return map_ == Map::kUtf32Formula ? 1 : 4; }

uint32_t SearchedText::highHalfWeight() const { return map_ == Map::kUtf32Formula ? 1 : 2; }

uint64_t SearchedText::sum(uint32_t from, uint32_t to) const {
  if (from >= to) return 0;
  // The kernels measure the units as a text of their own, in which a pair
  // cut at either end is an unpaired half, counted as U+FFFD; the weights
  // give each half of a pair its share instead.
  const kernels::KernelTable& table = kernels::Active();
  const unicode::Unit* units = units_ + from;
  const std::size_t count = to - from;
  const uint64_t cutLow = insidePair(from) ? 1 : 0;
  if (map_ == Map::kUtf32Formula) return table.utf32SizeOfUtf16(units, count) - cutLow;
  const uint64_t cutHigh = insidePair(to) ? 1 : 0;
  return table.utf8SizeOfUtf16(units, count) - cutLow - cutHigh;
}

bool SearchedText::insidePair(uint32_t unit) const {
  return unit > 0 && unit < length_ && unicode::IsLowSurrogate(units_[unit]) &&
         unicode::IsHighSurrogate(units_[unit - 1]);
}

void SearchedText::SetUtf16(const unicode::Unit* units, uint32_t length, Counted counted) {
  units_ = units;
  length_ = length;
  switch (counted) {
    case Counted::kUnits: map_ = Map::kIdentity; return;
    case Counted::kUtf8Bytes: map_ = Map::kUtf8Formula; break;
    case Counted::kCodePoints: map_ = Map::kUtf32Formula; break;
  }
  resetCheckpoints();
}

void SearchedText::SetUtf8(const char* bytes, std::size_t size) {
  decoded_ = vString(bytes, static_cast<uint32_t>(size));
  units_ = decoded_.data();
  length_ = decoded_.length();
  map_ = Map::kUtf8Formula;
  resetCheckpoints();
  // Without a U+FFFD the text was well-formed, and the formula is exact: the
  // checkpoints are then filled in as conversions pass them. Otherwise the
  // whole sum tells whether every U+FFFD stood for three bytes.
  const unicode::Unit replacement = unicode::kReplacementCharacter;
  if (strings::FindUnits(units_, length_, &replacement, 1, 0) == strings::kNotFound) return;
  if (toCaller(length_) == size) return;
  map_ = Map::kUtf8Walk;
  bytes_.assign(bytes, size);
  buildWalkCheckpoints();
}

void SearchedText::SetUtf32(const unsigned int* codePoints, uint32_t length) {
  decoded_ = vString(codePoints, length);
  units_ = decoded_.data();
  length_ = decoded_.length();
  map_ = Map::kUtf32Formula;
  resetCheckpoints();
}

void SearchedText::resetCheckpoints() {
  callerAt_.assign(1, 0);
  unitAt_.clear();
  cursorUnit_ = 0;
  cursorCaller_ = 0;
}

void SearchedText::buildWalkCheckpoints() {
  const uint32_t blocks = length_ / kBlock;
  callerAt_.assign(blocks + 1, 0);
  unitAt_.assign(blocks + 1, 0);
  unicode::Utf8UnitCursor walk(bytes_.data(), bytes_.size());
  for (uint32_t k = 1; k <= blocks; ++k) {
    walk.toUnit(static_cast<std::size_t>(k) * kBlock);
    unitAt_[k] = static_cast<uint32_t>(walk.unit());
    callerAt_[k] = walk.byte();
  }
  cursorUnit_ = 0;
  cursorCaller_ = 0;
}

uint64_t SearchedText::advance(uint32_t from, uint64_t caller, uint32_t to) const {
  // Block by block, so that each block boundary passed for the first time
  // becomes a checkpoint: the formula runs over each unit about once.
  for (uint32_t boundary = (from / kBlock + 1) * kBlock; boundary <= to; boundary += kBlock) {
    caller += sum(from, boundary);
    from = boundary;
    if (boundary / kBlock == callerAt_.size()) callerAt_.push_back(caller);
  }
  return caller + sum(from, to);
}

uint64_t SearchedText::toCaller(uint32_t unit) const {
  if (map_ == Map::kIdentity) return unit;
  if (unit > length_) unit = length_;
  if (insidePair(unit)) ++unit;
  uint32_t fromUnit = 0;
  uint64_t fromCaller = 0;
  if (map_ == Map::kUtf8Walk) {
    uint32_t k = unit / kBlock;
    if (unitAt_[k] > unit) --k;  // that boundary lies past a pair
    fromUnit = unitAt_[k];
    fromCaller = callerAt_[k];
  } else {
    const uint32_t k =
        std::min<uint32_t>(unit / kBlock, static_cast<uint32_t>(callerAt_.size() - 1));
    fromUnit = k * kBlock;
    fromCaller = callerAt_[k];
  }
  if (cursorUnit_ <= unit && cursorUnit_ > fromUnit) {
    fromUnit = cursorUnit_;
    fromCaller = cursorCaller_;
  }
  uint64_t caller = fromCaller;
  if (map_ == Map::kUtf8Walk) {
    unicode::Utf8UnitCursor walk(bytes_.data(), bytes_.size(), static_cast<std::size_t>(fromCaller),
                                 fromUnit);
    walk.toUnit(unit);
    caller = walk.byte();
    unit = static_cast<uint32_t>(walk.unit());
  } else {
    caller = advance(fromUnit, fromCaller, unit);
  }
  cursorUnit_ = unit;
  cursorCaller_ = caller;
  return caller;
}

uint32_t SearchedText::fromCaller(uint64_t offset) const {
  if (map_ == Map::kIdentity) return static_cast<uint32_t>(offset);
  if (map_ != Map::kUtf8Walk) {
    // Checkpoints up to the offset (or the end) first.
    while (callerAt_.back() < offset && (callerAt_.size() - 1) * kBlock + kBlock <= length_) {
      const uint32_t from = static_cast<uint32_t>(callerAt_.size() - 1) * kBlock;
      callerAt_.push_back(callerAt_.back() + sum(from, from + kBlock));
    }
  }
  // The last checkpoint at or before `offset`; the first is always 0.
  const std::size_t k = static_cast<std::size_t>(
      std::upper_bound(callerAt_.begin(), callerAt_.end(), offset) - callerAt_.begin() - 1);
  if (map_ == Map::kUtf8Walk) {
    unicode::Utf8UnitCursor walk(bytes_.data(), bytes_.size(),
                                 static_cast<std::size_t>(callerAt_[k]), unitAt_[k]);
    walk.toByte(static_cast<std::size_t>(offset));
    return static_cast<uint32_t>(walk.unit());
  }
  uint32_t unit = static_cast<uint32_t>(k) * kBlock;
  uint64_t caller = callerAt_[k];
  if (insidePair(unit)) {
    caller -= highHalfWeight();
    --unit;
  }
  while (caller < offset && unit < length_) {
    const bool pair = insidePair(unit + 1);
    caller += pair ? pairWeight() : singleWeight(units_[unit]);
    unit += pair ? 2 : 1;
  }
  return unit;
}

}  // namespace strings
}  // namespace internal
}  // namespace velto

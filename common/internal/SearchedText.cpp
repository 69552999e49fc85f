// The subject map: checkpoints every kBlock units, and from a checkpoint (or
// the last conversion, when it lies just behind) a walk of at most a block.
//
// Decoded UTF-8 that was well-formed needs no bytes to map: each unit says
// how many bytes it came from (1, 2 or 3, 2 for each half of a pair). The
// sum of those counts equals the byte size exactly when every U+FFFD of the
// text stood for three bytes, which is then also what the formula gives it;
// otherwise the map walks the bytes' own sequences.
#include "SearchedText.h"

#include <algorithm>

#include "Utf16.h"
#include "Utf8Sequence.h"

namespace velto {
namespace internal {

namespace {

constexpr uint32_t kBlock = 256;

// Bytes of UTF-8 that one decoded unit stands for, when the text was
// well-formed: a lone surrogate never comes out of the decoder.
inline uint32_t Utf8Weight(unsigned short unit) {
  return 1u + (unit >= 0x80u) + (unit >= 0x800u) - (IsSurrogate(unit) ? 1u : 0u);
}

// Code points that one unit stands for: the low half of a pair adds none.
inline uint32_t Utf32Weight(unsigned short unit) { return IsLowSurrogate(unit) ? 0u : 1u; }

template <uint32_t (*Weight)(unsigned short)>
uint64_t SumOfWeights(const unsigned short* units, uint32_t from, uint32_t to) {
  uint32_t sum = 0;  // at most 3 per unit of one block, or of a walk below 2^30 units
  uint64_t total = 0;
  while (from < to) {
    const uint32_t end = to - from > kBlock ? from + kBlock : to;
    sum = 0;
    for (uint32_t i = from; i < end; ++i) sum += Weight(units[i]);
    total += sum;
    from = end;
  }
  return total;
}

}  // namespace

uint32_t SearchedText::weight(unsigned short unit) const {
  return map_ == Map::kUtf32Formula ? Utf32Weight(unit) : Utf8Weight(unit);
}

bool SearchedText::insidePair(uint32_t unit) const {
  return unit > 0 && unit < length_ && IsLowSurrogate(units_[unit]) &&
         IsHighSurrogate(units_[unit - 1]);
}

void SearchedText::SetUtf16(const unsigned short* units, uint32_t length) {
  map_ = Map::kIdentity;
  units_ = units;
  length_ = length;
}

void SearchedText::SetUtf8(const char* bytes, std::size_t size) {
  decoded_ = vString(bytes, static_cast<uint32_t>(size));
  units_ = decoded_.data();
  length_ = decoded_.length();
  map_ = Map::kUtf8Formula;
  buildCheckpoints();
  const uint32_t last = length_ / kBlock;
  const uint64_t total =
      callerAt_[last] + SumOfWeights<Utf8Weight>(units_, last * kBlock, length_);
  if (total == size) return;
  map_ = Map::kUtf8Walk;
  bytes_.assign(bytes, size);
  buildWalkCheckpoints();
}

void SearchedText::SetUtf32(const unsigned int* codePoints, uint32_t length) {
  decoded_ = vString(codePoints, length);
  units_ = decoded_.data();
  length_ = decoded_.length();
  map_ = Map::kUtf32Formula;
  buildCheckpoints();
}

void SearchedText::buildCheckpoints() {
  const uint32_t blocks = length_ / kBlock;
  callerAt_.assign(blocks + 1, 0);
  unitAt_.clear();
  uint64_t total = 0;
  for (uint32_t k = 0; k < blocks; ++k) {
    const uint32_t from = k * kBlock;
    total += map_ == Map::kUtf32Formula ? SumOfWeights<Utf32Weight>(units_, from, from + kBlock)
                                        : SumOfWeights<Utf8Weight>(units_, from, from + kBlock);
    callerAt_[k + 1] = total;
  }
  cursorUnit_ = 0;
  cursorCaller_ = 0;
}

void SearchedText::buildWalkCheckpoints() {
  const uint32_t blocks = length_ / kBlock;
  callerAt_.assign(blocks + 1, 0);
  unitAt_.assign(blocks + 1, 0);
  Utf8Walk walk(bytes_.data(), bytes_.size());
  for (uint32_t k = 1; k <= blocks; ++k) {
    walk.toUnit(static_cast<std::size_t>(k) * kBlock);
    unitAt_[k] = static_cast<uint32_t>(walk.unit());
    callerAt_[k] = walk.byte();
  }
  cursorUnit_ = 0;
  cursorCaller_ = 0;
}

uint64_t SearchedText::toCaller(uint32_t unit) const {
  if (map_ == Map::kIdentity) return unit;
  if (unit > length_) unit = length_;
  if (insidePair(unit)) ++unit;
  uint32_t fromUnit = cursorUnit_;
  uint64_t fromCaller = cursorCaller_;
  if (unit < cursorUnit_ || unit - cursorUnit_ >= kBlock) {
    uint32_t k = unit / kBlock;
    if (map_ == Map::kUtf8Walk) {
      if (unitAt_[k] > unit) --k;  // that boundary lies past a pair
      fromUnit = unitAt_[k];
    } else {
      fromUnit = k * kBlock;
    }
    fromCaller = callerAt_[k];
  }
  uint64_t caller = fromCaller;
  if (map_ == Map::kUtf8Walk) {
    Utf8Walk walk(bytes_.data(), bytes_.size(), static_cast<std::size_t>(fromCaller), fromUnit);
    walk.toUnit(unit);
    caller = walk.byte();
    unit = static_cast<uint32_t>(walk.unit());
  } else if (map_ == Map::kUtf32Formula) {
    caller += SumOfWeights<Utf32Weight>(units_, fromUnit, unit);
  } else {
    caller += SumOfWeights<Utf8Weight>(units_, fromUnit, unit);
  }
  cursorUnit_ = unit;
  cursorCaller_ = caller;
  return caller;
}

uint32_t SearchedText::fromCaller(uint64_t offset) const {
  if (map_ == Map::kIdentity) return static_cast<uint32_t>(offset);
  // The last checkpoint at or before `offset`; the first is always 0.
  const std::size_t k = static_cast<std::size_t>(
      std::upper_bound(callerAt_.begin(), callerAt_.end(), offset) - callerAt_.begin() - 1);
  if (map_ == Map::kUtf8Walk) {
    Utf8Walk walk(bytes_.data(), bytes_.size(), static_cast<std::size_t>(callerAt_[k]),
                  unitAt_[k]);
    walk.toByte(static_cast<std::size_t>(offset));
    return static_cast<uint32_t>(walk.unit());
  }
  uint32_t unit = static_cast<uint32_t>(k) * kBlock;
  uint64_t caller = callerAt_[k];
  if (insidePair(unit)) caller -= weight(units_[--unit]);
  while (caller < offset && unit < length_) {
    const bool pair = IsHighSurrogate(units_[unit]) && unit + 1 < length_ &&
                      IsLowSurrogate(units_[unit + 1]);
    caller += weight(units_[unit]);
    if (pair) caller += weight(units_[unit + 1]);
    unit += pair ? 2 : 1;
  }
  return unit;
}

}  // namespace internal
}  // namespace velto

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
#include <cstring>

#include "UnitSearch.h"
#include "Utf16.h"
#include "Utf8Sequence.h"

namespace velto {
namespace internal {

namespace {

constexpr uint32_t kBlock = 256;
constexpr unsigned short kReplacement = 0xFFFD;
constexpr uint32_t kNotFound = 0xFFFFFFFF;

// Bytes of UTF-8 that one decoded unit stands for, when the text was
// well-formed: a lone surrogate never comes out of the decoder.
inline uint32_t Utf8Weight(unsigned short unit) {
  const uint32_t u = unit;
  return 1u + (u >= 0x80u ? 1u : 0u) + (u >= 0x800u ? 1u : 0u) - ((u & 0xF800u) == 0xD800u ? 1u : 0u);
}

// Code points that one unit stands for: the low half of a pair adds none.
inline uint32_t Utf32Weight(unsigned short unit) {
  return (static_cast<uint32_t>(unit) & 0xFC00u) == 0xDC00u ? 0u : 1u;
}

// Eight units at a time in the compilers' portable vectors (SSE2 and NEON
// registers where there are some, plain words elsewhere), without a branch:
// texts mix ASCII and other letters at random, which a branch per unit
// mispredicts. A comparison gives 0xFFFF (-1) per lane where it holds.
// On 32-bit x86 without SSE the compiler warns that passing one to a call
// would not match an SSE build; none leaves this file's inline functions.
#if defined(__i386__) && !defined(__SSE2__) && defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
using Lanes = uint16_t __attribute__((vector_size(16)));
constexpr uint32_t kLanes = sizeof(Lanes) / sizeof(uint16_t);
// Lane sums stay below 2^16: at most 3 a lane per vector, and one more
// vector for the tail.
constexpr uint32_t kVectorsPerFold = 4096;

inline Lanes LoadLanes(const unsigned short* units) {
  Lanes lanes;
  std::memcpy(&lanes, units, sizeof lanes);
  return lanes;
}

inline Lanes Utf8Weights(Lanes u) {
  const Lanes twoOrMore = reinterpret_cast<Lanes>(u >= 0x80);
  const Lanes threeOrMore = reinterpret_cast<Lanes>(u >= 0x800);
  const Lanes surrogate = reinterpret_cast<Lanes>((u & 0xF800) == 0xD800);
  return 1 - twoOrMore - threeOrMore + surrogate;
}

inline Lanes Utf32Weights(Lanes u) {
  return 1 + reinterpret_cast<Lanes>((u & 0xFC00) == 0xDC00);
}

inline uint64_t SumOfLanes(Lanes lanes) {
  uint64_t sum = 0;
  for (uint32_t i = 0; i < kLanes; ++i) sum += lanes[i];
  return sum;
}

// The weights of units [from, to) of a text of `length` units. A last run
// shorter than a vector is read as a whole vector (from a copy at the very
// end of the text), with the lanes past `to` masked off.
template <Lanes (*Weights)(Lanes)>
uint64_t SumOfWeights(const unsigned short* units, uint32_t from, uint32_t to, uint32_t length) {
  uint64_t total = 0;
  Lanes sums = {};
  for (uint32_t n = 0; to - from >= kLanes; from += kLanes) {
    sums += Weights(LoadLanes(units + from));
    if (++n == kVectorsPerFold) {
      total += SumOfLanes(sums);
      sums = Lanes{};
      n = 0;
    }
  }
  if (from < to) {
    Lanes last = {};
    if (length - from >= kLanes) {
      last = LoadLanes(units + from);
    } else {
      for (uint32_t i = 0; from + i < to; ++i) last[i] = units[from + i];
    }
    const Lanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
    sums += Weights(last) & reinterpret_cast<Lanes>(lane < static_cast<uint16_t>(to - from));
  }
  return total + SumOfLanes(sums);
}

uint64_t Utf8Bytes(const unsigned short* units, uint32_t from, uint32_t to, uint32_t length) {
  return SumOfWeights<Utf8Weights>(units, from, to, length);
}

uint64_t CodePoints(const unsigned short* units, uint32_t from, uint32_t to, uint32_t length) {
  return SumOfWeights<Utf32Weights>(units, from, to, length);
}

}  // namespace

uint32_t SearchedText::weight(unsigned short unit) const {
  return map_ == Map::kUtf32Formula ? Utf32Weight(unit) : Utf8Weight(unit);
}

uint64_t SearchedText::sum(uint32_t from, uint32_t to) const {
  return map_ == Map::kUtf32Formula ? CodePoints(units_, from, to, length_)
                                     : Utf8Bytes(units_, from, to, length_);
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
  resetCheckpoints();
  // Without a U+FFFD the text was well-formed, and the formula is exact: the
  // checkpoints are then filled in as conversions pass them. Otherwise the
  // whole sum tells whether every U+FFFD stood for three bytes.
  const unsigned short replacement = kReplacement;
  if (FindUnits(units_, length_, &replacement, 1, 0) == kNotFound) return;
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
  Utf8Walk walk(bytes_.data(), bytes_.size());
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
    const uint32_t k = std::min<uint32_t>(unit / kBlock, static_cast<uint32_t>(callerAt_.size() - 1));
    fromUnit = k * kBlock;
    fromCaller = callerAt_[k];
  }
  if (cursorUnit_ <= unit && cursorUnit_ > fromUnit) {
    fromUnit = cursorUnit_;
    fromCaller = cursorCaller_;
  }
  uint64_t caller = fromCaller;
  if (map_ == Map::kUtf8Walk) {
    Utf8Walk walk(bytes_.data(), bytes_.size(), static_cast<std::size_t>(fromCaller), fromUnit);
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

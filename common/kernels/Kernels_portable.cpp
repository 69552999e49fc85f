// The portable kernels: plain C++ over 64-bit words, for every machine and
// the definition that the vector levels are held to.
#include <cstring>

#include "../internal/LowerCaseTable.h"
#include "HashBlocks.h"
#include "Loads.h"
#include "Portable.h"

namespace velto {
namespace kernels {
namespace portable {

namespace {

constexpr uint64_t kHighBitsOfEachByte = 0x8080808080808080ull;

bool IsLeadSurrogate(unsigned unit) { return (unit & 0xFC00u) == 0xD800u; }
bool IsTrailSurrogate(unsigned unit) { return (unit & 0xFC00u) == 0xDC00u; }

// Search blocks: four units in one 64-bit word. The word of lanes that
// differ from the first unit, or-ed with that of the second, has a zero lane
// exactly where a candidate starts.
constexpr uint32_t kWordUnits = 4;
constexpr uint64_t kEveryLane = 0x0001000100010001u;
constexpr uint64_t kLaneLowBits = 0x7FFF7FFF7FFF7FFFu;
constexpr uint64_t kLaneTopBits = 0x8000800080008000u;

uint64_t LoadWord(const Unit* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof(word));
  return word;
}

// Non-zero when a 16-bit lane of `word` is zero. Adding 0x7FFF to the low 15
// bits of a lane sets its top bit unless they are all zero, and cannot carry
// into the next lane.
uint64_t ZeroLanes(uint64_t word) {
  return ~(((word & kLaneLowBits) + kLaneLowBits) | word) & kLaneTopBits;
}

bool WordHasCandidate(const Unit* at, const SearchFilter& filter, uint64_t firsts,
                      uint64_t seconds) {
  uint64_t differs = LoadWord(at) ^ firsts;
  if (filter.offset != 0) differs |= LoadWord(at + filter.offset) ^ seconds;
  return ZeroLanes(differs) != 0;
}

bool IsCandidate(const Unit* at, const SearchFilter& filter) {
  return at[0] == filter.first && at[filter.offset] == filter.second;
}

// Bit i set when position base + i, of the word's four, is a candidate.
uint32_t WordMask(const Unit* text, uint32_t base, const SearchFilter& filter) {
  uint32_t mask = 0;
  for (uint32_t i = 0; i < kWordUnits; ++i) {
    if (IsCandidate(text + base + i, filter)) mask |= 1u << i;
  }
  return mask;
}

}  // namespace

// ASCII eight bytes at a time, then byte by byte.
std::size_t WidenAscii(const uint8_t* src, std::size_t count, Unit* dst) {
  constexpr std::size_t kBlock = 8;
  std::size_t k = 0;
  for (; count - k >= kBlock; k += kBlock) {
    const uint64_t block = Load64(src + k);
    for (std::size_t j = 0; j < kBlock; ++j) dst[k + j] = src[k + j];
    const uint64_t high = block & kHighBitsOfEachByte;
    if (high != 0) return k + LowestBit(high) / 8;
  }
  for (; k < count && src[k] < 0x80; ++k) dst[k] = src[k];
  return k;
}

std::size_t NarrowAscii(const Unit* src, std::size_t count, char* dst) {
  constexpr std::size_t kBlock = 8;
  std::size_t k = 0;
  for (; count - k >= kBlock; k += kBlock) {
    unsigned any = 0;
    for (std::size_t j = 0; j < kBlock; ++j) {
      any |= src[k + j];
      dst[k + j] = static_cast<char>(src[k + j]);
    }
    if ((any & 0xFF80u) != 0) {
      while (src[k] < 0x80) ++k;
      return k;
    }
  }
  for (; k < count && src[k] < 0x80; ++k) dst[k] = static_cast<char>(src[k]);
  return k;
}

// 1, 2 or 3 bytes per unit, and a lead surrogate directly followed by a
// trail one is a pair of 4 bytes, not 3 + 3. (A unit can be in one such
// adjacent pair at most.)
std::size_t Utf8Size(const Unit* src, std::size_t count) {
  if (count == 0) return 0;
  std::size_t size = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const unsigned unit = src[i];
    size += 1u + (unit >= 0x80u) + (unit >= 0x800u) -
            2u * (static_cast<unsigned>(IsLeadSurrogate(unit)) & IsTrailSurrogate(src[i + 1]));
  }
  const unsigned last = src[count - 1];
  return size + 1u + (last >= 0x80u) + (last >= 0x800u);
}

// No block step for three-byte characters: the caller's loop of two per
// 8-byte store does them.
std::size_t EncodeThreeByteRun(const Unit*, std::size_t, char*, std::size_t) { return 0; }

namespace {
// The number of bytes in each of a word's eight lanes whose top bit is set.
unsigned LanesWithTopBit(uint64_t topBits) {
  return static_cast<unsigned>(((topBits >> 7) * 0x0101010101010101ull) >> 56);
}
}  // namespace

std::size_t Utf16SizeOfUtf8(const uint8_t* src, std::size_t count) {
  std::size_t units = 0;
  std::size_t i = 0;
  for (; count - i >= 8; i += 8) {
    const uint64_t word = Load64(src + i);
    if ((word & kHighBitsOfEachByte) == 0) {
      units += 8;
      continue;
    }
    const uint64_t continuation = word & ~(word << 1) & kHighBitsOfEachByte;
    const uint64_t fourByteLead =
        word & (word << 1) & (word << 2) & (word << 3) & kHighBitsOfEachByte;
    units += 8 - LanesWithTopBit(continuation) + LanesWithTopBit(fourByteLead);
  }
  for (; i < count; ++i) {
    units += (src[i] & 0xC0u) != 0x80u ? 1 : 0;
    units += src[i] >= 0xF0u ? 1 : 0;
  }
  return units;
}

std::size_t FirstDifference(const Unit* a, const Unit* b, std::size_t count) {
  std::size_t k = 0;
  while (count - k >= kWordUnits && LoadWord(a + k) == LoadWord(b + k)) k += kWordUnits;
  while (k < count && a[k] == b[k]) ++k;
  return k;
}

// The table is the definition of the fold; words of four units that are
// equal as they stand skip it.
bool AsciiFoldEqual(const Unit* a, const Unit* b, std::size_t count) {
  const unsigned char* lower = internal::LowerCaseTable();
  const auto fold = [lower](Unit unit) -> Unit {
    return unit < internal::kLowerCaseTableSize ? lower[unit] : unit;
  };
  std::size_t k = 0;
  for (; count - k >= kWordUnits; k += kWordUnits) {
    if (LoadWord(a + k) == LoadWord(b + k)) continue;
    for (std::size_t j = k; j < k + kWordUnits; ++j) {
      if (fold(a[j]) != fold(b[j])) return false;
    }
  }
  for (; k < count; ++k) {
    if (fold(a[k]) != fold(b[k])) return false;
  }
  return true;
}

uint32_t HashCodePoints(const Unit* units, uint32_t length) {
  HashState state;
  while (length - state.index >= kBlockUnits) {
    uint32_t sum = 0;
    if (SumBlock(units + state.index, &sum)) {
      state.hash = state.hash * kBlockPower + sum;
      state.index += kBlockUnits;
    } else {
      state.StepTo(units, length, state.index + kBlockUnits);
    }
  }
  state.StepTo(units, length, length);
  return state.hash;
}

CandidateBlock NextCandidates(const Unit* text, uint32_t from, uint32_t end,
                              const SearchFilter& filter) {
  const uint64_t firsts = filter.first * kEveryLane;
  const uint64_t seconds = filter.second * kEveryLane;
  uint32_t p = from;
  for (; end - p >= kWordUnits; p += kWordUnits) {
    if (!WordHasCandidate(text + p, filter, firsts, seconds)) continue;
    return CandidateBlock{p, WordMask(text, p, filter), p + kWordUnits};
  }
  for (; p < end; ++p) {
    if (IsCandidate(text + p, filter)) return CandidateBlock{p, 1, p + 1};
  }
  return CandidateBlock{end, 0, end};
}

CandidateBlock PreviousCandidates(const Unit* text, uint32_t end, const SearchFilter& filter) {
  const uint64_t firsts = filter.first * kEveryLane;
  const uint64_t seconds = filter.second * kEveryLane;
  uint32_t e = end;  // positions [0, e) remain
  for (; e >= kWordUnits; e -= kWordUnits) {
    const uint32_t base = e - kWordUnits;
    if (!WordHasCandidate(text + base, filter, firsts, seconds)) continue;
    return CandidateBlock{base, WordMask(text, base, filter), base};
  }
  while (e > 0) {
    --e;
    if (IsCandidate(text + e, filter)) return CandidateBlock{e, 1, e};
  }
  return CandidateBlock{0, 0, 0};
}

}  // namespace portable

const KernelTable& Portable() {
  static constexpr KernelTable kTable = {
      "portable",
      portable::WidenAscii,
      nullptr,
      0,
      portable::NarrowAscii,
      nullptr,
      portable::Utf8Size,
      portable::EncodeThreeByteRun,
      portable::Utf16SizeOfUtf8,
      portable::FirstDifference,
      portable::AsciiFoldEqual,
      portable::HashCodePoints,
      portable::NextCandidates,
      portable::PreviousCandidates,
  };
  return kTable;
}

}  // namespace kernels
}  // namespace velto

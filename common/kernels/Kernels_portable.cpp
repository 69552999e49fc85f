// The portable search, comparison and hash kernels: plain C++ over 64-bit
// words, for every machine, the definition that the vector levels are held
// to, and the tails of their blocks (the transcoders are built from generic/
// in Level_portable.cpp).
#include <cstring>

#include "../internal/LowerCaseTable.h"
#include "HashBlocks.h"
#include "Loads.h"
#include "Portable.h"

namespace velto {
namespace kernels {
namespace portable {

namespace {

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

void AddPortableSearches(KernelTable* table) {
  table->firstDifference = portable::FirstDifference;
  table->asciiFoldEqual = portable::AsciiFoldEqual;
  table->hashCodePoints = portable::HashCodePoints;
  table->nextCandidates = portable::NextCandidates;
  table->previousCandidates = portable::PreviousCandidates;
}

}  // namespace kernels
}  // namespace velto

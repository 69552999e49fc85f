// The portable kernels: plain C++ over 64-bit words, for every machine and
// the definition that the vector levels are held to.
#include <cstring>

#include "generic/Compare.h"
#include "generic/Hash.h"
#include "generic/Search.h"
#include "ops/Proto16.h"
#include "Loads.h"
#include "Portable.h"

namespace velto {
namespace kernels {
namespace portable {

namespace {

constexpr uint64_t kHighBitsOfEachByte = 0x8080808080808080ull;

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
            2u * (static_cast<unsigned>(internal::IsHighSurrogate(unit)) & internal::IsLowSurrogate(src[i + 1]));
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

using Ops = ScalarOps;

std::size_t FirstDifference(const Unit* a, const Unit* b, std::size_t count) {
  return generic::Compare<Ops>::FirstDifference(a, b, count);
}
bool AsciiFoldEqual(const Unit* a, const Unit* b, std::size_t count) {
  return generic::Compare<Ops>::AsciiFoldEqual(a, b, count);
}
uint32_t HashCodePoints(const Unit* units, uint32_t length) {
  return generic::Hash<Ops>::HashCodePoints(units, length);
}
uint32_t FindUnits(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                   uint32_t from, SearchBudget budget) {
  return generic::UnitSearch<Ops>::Find(text, length, needle, needleLength, from, budget);
}
uint32_t FindLastUnits(const Unit* text, uint32_t length, const Unit* needle,
                       uint32_t needleLength, uint32_t start, SearchBudget budget) {
  return generic::UnitSearch<Ops>::FindLast(text, length, needle, needleLength, start, budget);
}
uint32_t CountUnits(const Unit* text, uint32_t length, const Unit* needle, uint32_t needleLength,
                    SearchBudget budget) {
  return generic::UnitSearch<Ops>::Count(text, length, needle, needleLength, budget);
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
      portable::FindUnits,
      portable::FindLastUnits,
      portable::CountUnits,
  };
  return kTable;
}

}  // namespace kernels
}  // namespace velto

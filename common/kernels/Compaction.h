// The shuffle tables of the block transcoders, shared by the vector levels
// that have a byte shuffle (AVX2's pshufb, NEON's table lookup). Internal:
// not installed, and may change at any time.
//
//   shuffle(values, kLaneCompaction.shuffle[keep])  // kept 16-bit lanes first
//
// An index of 0x80 selects zero on both machines.
#ifndef VELTO_COMMON_KERNELS_COMPACTION_H_
#define VELTO_COMMON_KERNELS_COMPACTION_H_

#include <cstdint>

namespace velto {
namespace kernels {

// shuffle[mask]: moves the 16-bit lanes named by `mask` (of 8) to the front.
struct LaneCompaction {
  uint8_t shuffle[256][16];
};

constexpr LaneCompaction MakeLaneCompaction() {
  LaneCompaction table{};
  for (uint32_t mask = 0; mask < 256; ++mask) {
    uint32_t out = 0;
    for (uint32_t lane = 0; lane < 8; ++lane) {
      if (((mask >> lane) & 1) == 0) continue;
      table.shuffle[mask][2 * out] = static_cast<uint8_t>(2 * lane);
      table.shuffle[mask][2 * out + 1] = static_cast<uint8_t>(2 * lane + 1);
      ++out;
    }
    for (; out < 8; ++out) {
      table.shuffle[mask][2 * out] = 0x80;  // zero: scratch past the units
      table.shuffle[mask][2 * out + 1] = 0x80;
    }
  }
  return table;
}

constexpr LaneCompaction kLaneCompaction = MakeLaneCompaction();

// For the length codes (0, 1, 2: one to three bytes) of four lanes, two bits
// each: the shuffle that keeps each lane's bytes, and how many it keeps.
struct ByteCompaction {
  uint8_t shuffle[256][16];
  uint8_t size[256];
};

constexpr ByteCompaction MakeByteCompaction() {
  ByteCompaction table{};
  for (uint32_t codes = 0; codes < 256; ++codes) {
    uint32_t out = 0;
    for (uint32_t lane = 0; lane < 4; ++lane) {
      const uint32_t bytes = 1 + ((codes >> (2 * lane)) & 3);
      for (uint32_t k = 0; k < bytes && k < 4; ++k) {
        table.shuffle[codes][out++] = static_cast<uint8_t>(4 * lane + k);
      }
    }
    table.size[codes] = static_cast<uint8_t>(out);
    for (; out < 16; ++out) table.shuffle[codes][out] = 0x80;
  }
  return table;
}

constexpr ByteCompaction kByteCompaction = MakeByteCompaction();

// For 8 16-bit lanes that each hold a character's first byte low and its
// second high, `mask` naming those of two bytes: the shuffle that keeps
// each lane's bytes, and how many it keeps.
struct PairCompaction {
  uint8_t shuffle[256][16];
  uint8_t size[256];
};

constexpr PairCompaction MakePairCompaction() {
  PairCompaction table{};
  for (uint32_t mask = 0; mask < 256; ++mask) {
    uint32_t out = 0;
    for (uint32_t lane = 0; lane < 8; ++lane) {
      table.shuffle[mask][out++] = static_cast<uint8_t>(2 * lane);
      if (((mask >> lane) & 1) != 0)
        table.shuffle[mask][out++] = static_cast<uint8_t>(2 * lane + 1);
    }
    table.size[mask] = static_cast<uint8_t>(out);
    for (; out < 16; ++out) table.shuffle[mask][out] = 0x80;
  }
  return table;
}

constexpr PairCompaction kPairCompaction = MakePairCompaction();

// Bit i of a 4-bit value moved to bit 2i.
constexpr uint8_t kSpread[16] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15,
                                 0x40, 0x41, 0x44, 0x45, 0x50, 0x51, 0x54, 0x55};

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_COMPACTION_H_

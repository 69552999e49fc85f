// Little-endian loads of 32 and 64 bits through memcpy: no alignment or
// aliasing assumptions, and one plain load where the machine allows it; and
// the bit counts that go with word-sized masks, the only ones the kernels
// use on 64-bit values.
// Shared by the portable kernels and the UTF-8 loops. Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_LOADS_H_
#define VELTO_COMMON_KERNELS_LOADS_H_

#include <cstdint>
#include <cstring>

namespace velto {
namespace kernels {

inline uint64_t Load64(const uint8_t* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof(value));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  value = __builtin_bswap64(value);
#endif
  return value;
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof(value));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  value = __builtin_bswap32(value);
#endif
  return value;
}

// Index of the lowest set bit of a non-zero value. 32-bit ARM has no 64-bit
// count, and the compiler's is a library call: two 32-bit counts instead.
inline unsigned TrailingZeros64(uint64_t value) {
#if defined(__x86_64__) || defined(__aarch64__)
  return static_cast<unsigned>(__builtin_ctzll(value));
#else
  const auto low = static_cast<uint32_t>(value);
  return low != 0 ? static_cast<unsigned>(__builtin_ctz(low))
                  : 32u + static_cast<unsigned>(__builtin_ctz(static_cast<uint32_t>(value >> 32)));
#endif
}

// Leading zero bits of a non-zero value, by the same rule.
inline unsigned LeadingZeros64(uint64_t value) {
#if defined(__x86_64__) || defined(__aarch64__)
  return static_cast<unsigned>(__builtin_clzll(value));
#else
  const auto high = static_cast<uint32_t>(value >> 32);
  return high != 0 ? static_cast<unsigned>(__builtin_clz(high))
                   : 32u + static_cast<unsigned>(__builtin_clz(static_cast<uint32_t>(value)));
#endif
}

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_LOADS_H_

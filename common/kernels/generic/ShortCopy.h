// Copies of a few bytes, for the transcoders' last steps, without a library
// call: a template over the level's ops, as everything in generic/, so that
// each level compiles its own. Internal: not installed, and may change at
// any time.
#ifndef VELTO_COMMON_KERNELS_GENERIC_SHORT_COPY_H_
#define VELTO_COMMON_KERNELS_GENERIC_SHORT_COPY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velto {
namespace kernels {
namespace generic {

// Copies `n` bytes between buffers that do not overlap, by moves of fixed
// size that overlap one another: 16 bytes at a time, the last 16 ending at
// `n`, or for fewer two of 8, of 4 or single bytes.
template <class Ops>
__attribute__((always_inline)) inline void CopyShort(void* to, const void* from, std::size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (n >= 16) {
    for (std::size_t k = 0; k + 16 < n; k += 16) std::memcpy(d + k, s + k, 16);
    std::memcpy(d + n - 16, s + n - 16, 16);
  } else if (n >= 8) {
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + n - 8, 8);
    std::memcpy(d, &head, 8);
    std::memcpy(d + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head;
    uint32_t tail;
    std::memcpy(&head, s, 4);
    std::memcpy(&tail, s + n - 4, 4);
    std::memcpy(d, &head, 4);
    std::memcpy(d + n - 4, &tail, 4);
  } else if (n != 0) {
    d[0] = s[0];
    d[n / 2] = s[n / 2];
    d[n - 1] = s[n - 1];
  }
}

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_SHORT_COPY_H_

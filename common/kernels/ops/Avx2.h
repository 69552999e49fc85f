// AVX2: the SSSE3 operations (VEX-encoded, three operands), with the ASCII
// steps, which run at memory speed, twice as wide. Include it only between
// VELTO_TARGET_BEGIN("avx2,popcnt,...") and VELTO_TARGET_END. Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_OPS_AVX2_H_
#define VELTO_COMMON_KERNELS_OPS_AVX2_H_

#include <immintrin.h>

#include "Ssse3.h"

namespace velto {
namespace kernels {
namespace {

struct Avx2 : Ssse3 {
  static constexpr std::size_t kAsciiBytes = 32;
  static constexpr std::size_t kAsciiUnits = 32;

  static __m256i Load256(const void* at) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
  }
  static void Store256(void* at, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(at), v); }

  static uint64_t WidenAscii(const uint8_t* src, Unit* dst) {
    const __m256i bytes = Load256(src);
    Store256(dst, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    Store256(dst + 16, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    return static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
  }

  static uint64_t NarrowAscii(const Unit* src, char* dst) {
    const __m256i a = Load256(src);
    const __m256i b = Load256(src + 16);
    // The pack works within 128-bit halves; the quarters are put back in order.
    Store256(dst, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), _MM_SHUFFLE(3, 1, 2, 0)));
    const __m256i high = _mm256_and_si256(_mm256_or_si256(a, b),
                                          _mm256_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm256_testz_si256(high, high)) return 0;
    const __m256i nonAscii = _mm256_set1_epi16(static_cast<short>(0xFF80));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i packed = _mm256_permute4x64_epi64(
        _mm256_packs_epi16(_mm256_cmpeq_epi16(_mm256_and_si256(a, nonAscii), zero),
                           _mm256_cmpeq_epi16(_mm256_and_si256(b, nonAscii), zero)),
        _MM_SHUFFLE(3, 1, 2, 0));
    const auto ascii = static_cast<uint32_t>(_mm256_movemask_epi8(packed));
    return ~ascii;
  }

  // ---- 16-bit lane operations for search, comparison and hash ----
  // (The search, comparison and hash algorithms add theirs here.)
};

}  // namespace
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_OPS_AVX2_H_

// The AVX2 kernels: twice the SSE2 width for the loops that run at memory
// speed (ASCII runs, UTF-8 sizing, the search filter, UTF-32 measuring); the
// rest is taken from the SSE2 table. Each function carries its own target
// attribute, so the file builds for any x86-64 and only the dispatch, after
// asking the CPU, ever calls into it.
#include "Compaction.h"
#include "Portable.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && \
    !defined(VELTO_PORTABLE_ONLY) && defined(__GNUC__)
#include <immintrin.h>

#define VELTO_AVX2 __attribute__((target("avx2")))

namespace velto {
namespace kernels {
namespace avx2 {

namespace {

VELTO_AVX2 __m256i Load(const void* at) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

// 16-bit lane masks of two vectors as one bit per lane, `a`'s lanes first:
// the pack works within 128-bit halves, so the quarters are put back in
// order before the bytes' top bits are gathered.
VELTO_AVX2 uint32_t LaneMask(__m256i a, __m256i b) {
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), _MM_SHUFFLE(3, 1, 2, 0));
  return static_cast<uint32_t>(_mm256_movemask_epi8(packed));
}

// ---- Comparison ----

VELTO_AVX2 std::size_t FirstDifference(const Unit* a, const Unit* b, std::size_t count) {
  std::size_t k = 0;
  for (; count - k >= 16; k += 16) {
    const auto same =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(Load(a + k), Load(b + k))));
    if (same != 0xFFFFFFFFu) return k + LowestBit(~same) / 2;
  }
  return k + portable::FirstDifference(a + k, b + k, count - k);
}

// ---- Case ----

// As the SSE2 fold: 'A'-'Z' at the bottom of the signed range.
VELTO_AVX2 __m256i FoldAscii(__m256i units) {
  const __m256i biased =
      _mm256_add_epi16(units, _mm256_set1_epi16(static_cast<short>(0x8000 - 'A')));
  const __m256i upper = _mm256_cmpgt_epi16(
      _mm256_set1_epi16(static_cast<short>(0x8000 + 26)), biased);
  return _mm256_add_epi16(units, _mm256_and_si256(upper, _mm256_set1_epi16('a' - 'A')));
}

VELTO_AVX2 bool AsciiFoldEqual(const Unit* a, const Unit* b, std::size_t count) {
  std::size_t k = 0;
  for (; count - k >= 16; k += 16) {
    const __m256i same = _mm256_cmpeq_epi16(FoldAscii(Load(a + k)), FoldAscii(Load(b + k)));
    if (static_cast<uint32_t>(_mm256_movemask_epi8(same)) != 0xFFFFFFFFu) return false;
  }
  return portable::AsciiFoldEqual(a + k, b + k, count - k);
}

// ---- Substring search filter ----

constexpr uint32_t kVectorUnits = 32;

// Bit i set when position i of the 32 at `at` is a candidate.
template <bool kSingle>
VELTO_AVX2 uint32_t VectorCandidates(const Unit* at, uint32_t offset, __m256i first,
                                     __m256i second) {
  __m256i low = _mm256_cmpeq_epi16(Load(at), first);
  __m256i high = _mm256_cmpeq_epi16(Load(at + 16), first);
  if (!kSingle) {
    low = _mm256_and_si256(low, _mm256_cmpeq_epi16(Load(at + offset), second));
    high = _mm256_and_si256(high, _mm256_cmpeq_epi16(Load(at + offset + 16), second));
  }
  return LaneMask(low, high);
}

template <bool kSingle>
VELTO_AVX2 CandidateBlock NextCandidatesOf(const Unit* text, uint32_t from, uint32_t end,
                                           const SearchFilter& filter) {
  const __m256i first = _mm256_set1_epi16(static_cast<short>(filter.first));
  const __m256i second = _mm256_set1_epi16(static_cast<short>(filter.second));
  uint32_t p = from;
  for (; end - p >= kVectorUnits; p += kVectorUnits) {
    const uint32_t mask = VectorCandidates<kSingle>(text + p, filter.offset, first, second);
    if (mask != 0) return CandidateBlock{p, mask, p + kVectorUnits};
  }
  // The last positions as one block ending at `end`, without those done.
  if (p < end && end >= kVectorUnits) {
    const uint32_t base = end - kVectorUnits;
    const uint32_t mask = VectorCandidates<kSingle>(text + base, filter.offset, first, second);
    return CandidateBlock{base, mask & (~0u << (p - base)), end};
  }
  // Fewer than 32 positions in all: short texts, where SSE2's blocks of 16
  // take fewer calls than the words of the portable scan.
  return Sse2Table()->nextCandidates(text, p, end, filter);
}

template <bool kSingle>
VELTO_AVX2 CandidateBlock PreviousCandidatesOf(const Unit* text, uint32_t end,
                                               const SearchFilter& filter) {
  const __m256i first = _mm256_set1_epi16(static_cast<short>(filter.first));
  const __m256i second = _mm256_set1_epi16(static_cast<short>(filter.second));
  uint32_t e = end;  // positions [0, e) remain
  for (; e >= kVectorUnits; e -= kVectorUnits) {
    const uint32_t base = e - kVectorUnits;
    const uint32_t mask = VectorCandidates<kSingle>(text + base, filter.offset, first, second);
    if (mask != 0) return CandidateBlock{base, mask, base};
  }
  // The first positions as one block starting at 0, without those done.
  if (e > 0 && end >= kVectorUnits) {
    const uint32_t mask = VectorCandidates<kSingle>(text, filter.offset, first, second);
    return CandidateBlock{0, mask & ((1u << e) - 1), 0};
  }
  return Sse2Table()->previousCandidates(text, e, filter);
}

VELTO_AVX2 CandidateBlock NextCandidates(const Unit* text, uint32_t from, uint32_t end,
                                         const SearchFilter& filter) {
  return filter.offset == 0 ? NextCandidatesOf<true>(text, from, end, filter)
                            : NextCandidatesOf<false>(text, from, end, filter);
}

VELTO_AVX2 CandidateBlock PreviousCandidates(const Unit* text, uint32_t end,
                                             const SearchFilter& filter) {
  return filter.offset == 0 ? PreviousCandidatesOf<true>(text, end, filter)
                            : PreviousCandidatesOf<false>(text, end, filter);
}

}  // namespace

}  // namespace avx2

void AddAvx2Searches(KernelTable* table) {
  table->firstDifference = avx2::FirstDifference;
  table->asciiFoldEqual = avx2::AsciiFoldEqual;
  table->nextCandidates = avx2::NextCandidates;
  table->previousCandidates = avx2::PreviousCandidates;
}

}  // namespace kernels
}  // namespace velto

#else

#endif

// The machine-specific loops of the library, one table of them per
// instruction set: the value code calls through Active() and never asks
// which machine it runs on. Internal: not installed, and may change at any
// time.
//
//   const velto::kernels::KernelTable& k = velto::kernels::Active();
//   std::size_t units = k.utf8ToUtf16(bytes, count, out, &wellFormed);
//
// Each level is built from the same algorithms (common/kernels/generic/),
// instantiated over that level's vector operations (common/kernels/ops/);
// a table holds whole operations, so a conversion or a search makes one
// indirect call and none inside its loops.
//
// Every table gives the answers of the portable one, bit for bit; the
// differential tests hold each level the machine runs to that.
#ifndef VELTO_COMMON_KERNELS_KERNELS_H_
#define VELTO_COMMON_KERNELS_KERNELS_H_

#include <cstddef>
#include <cstdint>

namespace velto {
namespace kernels {

using Unit = unsigned short;

// What makes a position a substring-search candidate: `first` there and
// `second` at `offset` units further on; offset 0 for a needle of one unit.
struct SearchFilter {
  Unit first;
  Unit second;
  uint32_t offset;
};

// A block of candidate positions found by a scan: bit i of `mask` stands for
// position base + i. `next` is where the scan resumes after this block.
struct CandidateBlock {
  uint32_t base;
  uint32_t mask;
  uint32_t next;
};

struct KernelTable {
  // "portable", "sse2", "ssse3", "avx2", "neon".
  const char* name;

  // ---- UTF-8 and UTF-16 (common/internal/Transcode.cpp) ----
  // Each converts or measures a whole span in one call; the caller cuts long
  // texts into pieces only where a character begins.
  //
  // Decodes src[0, length) into dst, each maximal ill-formed subsequence as
  // one U+FFFD, and returns the units written; `*wellFormed` becomes false
  // when anything was replaced (it is never set to true). dst has room for
  // `length` units (no sequence gives more units than bytes), and nothing
  // outside src[0, length) or dst[0, length) is touched.
  std::size_t (*utf8ToUtf16)(const uint8_t* src, std::size_t length, Unit* dst,
                             bool* wellFormed);
  // Encodes src[0, count) into dst, each unpaired surrogate as U+FFFD, and
  // returns the bytes written. dst has room for 3 * count bytes.
  std::size_t (*utf16ToUtf8)(const Unit* src, std::size_t count, char* dst);
  // The UTF-16 units that src[0, count) decodes to when it is well-formed:
  // one per byte that starts a character (not 10xxxxxx), one more per
  // four-byte lead (F0 and up). Ill-formed text may decode to more or fewer;
  // the decoder reserves this much and trims.
  std::size_t (*utf16SizeOfUtf8)(const uint8_t* src, std::size_t count);
  // Exact size of the UTF-8 form of src[0, count), an unpaired surrogate
  // counted as the 3 bytes of U+FFFD.
  std::size_t (*utf8SizeOfUtf16)(const Unit* src, std::size_t count);

  // ---- Comparison (common/internal/String16Util.cpp) ----
  // The first index below `count` at which a and b differ, or `count`.
  std::size_t (*firstDifference)(const Unit* a, const Unit* b, std::size_t count);

  // ---- Case (common/String_compare.cpp, common/internal/StringUtil.cpp) ----
  // Whether a[0, count) and b[0, count) are equal once 'A'-'Z' are folded
  // to 'a'-'z' through the library's lower-case table; nothing else folds.
  bool (*asciiFoldEqual)(const Unit* a, const Unit* b, std::size_t count);

  // ---- Hash (common/internal/CodePointHash.cpp) ----
  // The base-131 hash of the code points of units[0, length).
  uint32_t (*hashCodePoints)(const Unit* units, uint32_t length);

  // ---- Substring search filter (common/internal/UnitSearch.cpp) ----
  // The first block at or after `from` holding a candidate before `end`
  // (mask 0 and next == end when none), reading units up to
  // end - 1 + filter.offset. Bits for positions outside [from, end) are
  // clear.
  CandidateBlock (*nextCandidates)(const Unit* text, uint32_t from, uint32_t end,
                                   const SearchFilter& filter);
  // The last block below `end` holding a candidate (mask 0 when none);
  // `next` is the block's base, where the backward scan resumes.
  CandidateBlock (*previousCandidates)(const Unit* text, uint32_t end,
                                       const SearchFilter& filter);
};

// The table chosen for this machine: at load time from the CPU on x86,
// at compile time elsewhere; the portable one under VELTO_PORTABLE_ONLY.
// The environment variable VELTO_KERNELS may name a lower level the machine
// runs ("portable", "sse2", "ssse3"), read once, for measurements; any other
// value is reported once to the log and the best level is used.
const KernelTable& Active();

// The plain C++ table, the definition every other one is held to.
const KernelTable& Portable();

// Every table this build holds that this machine can run, portable first,
// `*count` of them.
const KernelTable* const* Available(std::size_t* count);

// Tests only: makes `table` (one of Available()) the active one, or the
// machine's choice again for nullptr.
void SetActiveForTesting(const KernelTable* table);

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_KERNELS_H_

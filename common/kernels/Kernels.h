// The machine-specific loops of the library, one table of them per
// instruction set: the value code calls through Active() and never asks
// which machine it runs on. Internal: not installed, and may change at any
// time.
//
//   const velto::kernels::KernelTable& k = velto::kernels::Active();
//   std::size_t ascii = k.widenAscii(bytes, count, units);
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

// How much checking candidates one by one a substring search may do before
// it turns linear: `slack` units plus `perPosition` for each position passed
// (tests shrink it to reach that switch at every point).
struct SearchBudget {
  uint32_t slack;
  uint32_t perPosition;
};
constexpr SearchBudget kDefaultBudget = {256, 4};

struct KernelTable {
  // "portable", "sse2", "avx2", "neon".
  const char* name;

  // ---- UTF-8 and UTF-16 (common/internal/Transcode.cpp) ----
  // Widens the leading ASCII bytes of src[0, count) into dst and returns how
  // many there were. Writes only inside dst[0, count); units past the
  // returned count are scratch.
  std::size_t (*widenAscii)(const uint8_t* src, std::size_t count, Unit* dst);
  // Decodes whole blocks of well-formed one-, two- and three-byte characters
  // at src, reading at most `available` bytes, while at least 16 of `span`
  // remain; returns the bytes taken (stopping at the first block holding
  // anything else: a four-byte character, an ill-formed or a cut sequence,
  // or at a block of ASCII only, which widenAscii does faster) and sets
  // `*units` to the units written. dst has room for span + 1 units. Null
  // where the level has no such step.
  std::size_t (*decodeBlocks)(const uint8_t* src, std::size_t available, std::size_t span,
                              Unit* dst, std::size_t* units);
  // The bytes or units that must remain for the block steps (decodeBlocks,
  // encodeBlocks) to be worth a call: on shorter texts the plain loops finish
  // first, so the caller does not call them there.
  std::size_t blockMinimum;
  // Narrows the leading ASCII units of src[0, count) into dst and returns
  // how many there were; writes only inside dst[0, count).
  std::size_t (*narrowAscii)(const Unit* src, std::size_t count, char* dst);
  // Encodes blocks of units below U+D800 or from U+E000 up (1, 2 or 3 bytes
  // each) while `room` bytes at dst allow its stores; returns the units
  // taken (stopping at the first block holding a surrogate, or of ASCII
  // only) and sets `*bytes` to the bytes written. Null where the level has
  // no such step.
  std::size_t (*encodeBlocks)(const Unit* src, std::size_t count, char* dst, std::size_t room,
                              std::size_t* bytes);
  // Exact size of the UTF-8 form of src[0, count), an unpaired surrogate
  // counted as the 3 bytes of U+FFFD.
  std::size_t (*utf8Size)(const Unit* src, std::size_t count);
  // Encodes leading units from U+0800 up that are no surrogates, as 3 bytes
  // each, while `room` bytes at dst allow its stores; returns the units
  // encoded (0 where the level leaves this to the caller's plain loop).
  std::size_t (*encodeThreeByteRun)(const Unit* src, std::size_t count, char* dst,
                                    std::size_t room);
  // The UTF-16 units that src[0, count) decodes to when it is well-formed:
  // one per byte that starts a character (not 10xxxxxx), one more per
  // four-byte lead (F0 and up). Ill-formed text may decode to more or fewer;
  // the decoder reserves this much and trims.
  std::size_t (*utf16SizeOfUtf8)(const uint8_t* src, std::size_t count);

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

  // ---- Substring search (common/internal/UnitSearch.cpp) ----
  // The standard string's find: the smallest index at or after `from` at
  // which the `needleLength` units at `needle` lie in text[0, length), or
  // 0xFFFFFFFF; an empty needle lies at `from` when that is at most
  // `length`. A needle of one unit or two (a code point) is found by the
  // scan alone.
  uint32_t (*findUnits)(const Unit* text, uint32_t length, const Unit* needle,
                        uint32_t needleLength, uint32_t from, SearchBudget budget);
  // The standard string's rfind: the largest index at or before `start`.
  uint32_t (*findLastUnits)(const Unit* text, uint32_t length, const Unit* needle,
                            uint32_t needleLength, uint32_t start, SearchBudget budget);
  // Matches that do not overlap, each search resuming just after the last
  // match; 0 for an empty needle.
  uint32_t (*countUnits)(const Unit* text, uint32_t length, const Unit* needle,
                         uint32_t needleLength, SearchBudget budget);
};

// The table chosen for this machine: at load time from the CPU on x86,
// at compile time elsewhere; the portable one under VELTO_PORTABLE_ONLY.
// The environment variable VELTO_KERNELS may name a lower level the machine
// runs ("portable", "sse2"), read once, for measurements.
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

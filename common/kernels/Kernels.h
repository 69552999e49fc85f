// The machine-specific loops of the library, one table of them per
// instruction set: the value code calls through Active() and never asks
// which machine it runs on. Internal: not installed, and may change at any
// time.
//
//   const velto::kernels::KernelTable& k = velto::kernels::Active();
//   std::size_t units = k.utf8ToUtf16(bytes, length, out, &wellFormed);
//
// The number of bytes or units at a pointer is its `length` throughout.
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

#include <atomic>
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
  // "portable", "sse2", "ssse3", "avx2", "neon".
  const char* name;

  // ---- UTF-8 and UTF-16 (common/internal/strings/Transcode.cpp) ----
  // Each converts or measures a whole span in one call; the caller cuts long
  // texts into pieces only where a character begins.
  //
  // Decodes src[0, length) into dst, each maximal ill-formed subsequence as
  // one U+FFFD, and returns the units written; `*wellFormed` becomes false
  // when anything was replaced (it is never set to true). dst has room for
  // `length` units (no sequence gives more units than bytes), and nothing
  // outside src[0, length) or dst[0, length) is touched.
  std::size_t (*utf8ToUtf16)(const uint8_t* src, std::size_t length, Unit* dst, bool* wellFormed);
  // Encodes src[0, length) into dst, each unpaired surrogate as U+FFFD, and
  // returns the bytes written. dst has room for 3 * length bytes.
  std::size_t (*utf16ToUtf8)(const Unit* src, std::size_t length, char* dst);
  // The UTF-16 units that src[0, length) decodes to when it is well-formed:
  // one per byte that starts a character (not 10xxxxxx), one more per
  // four-byte lead (F0 and up). Ill-formed text may decode to more or fewer;
  // the decoder reserves this much and trims.
  std::size_t (*utf16SizeOfUtf8)(const uint8_t* src, std::size_t length);
  // Exact size of the UTF-8 form of src[0, length), an unpaired surrogate
  // counted as the 3 bytes of U+FFFD.
  std::size_t (*utf8SizeOfUtf16)(const Unit* src, std::size_t length);
  // The code points of src[0, length): one per unit, less one per high
  // surrogate that a low one follows; an unpaired surrogate counts as one,
  // as the U+FFFD it becomes.
  std::size_t (*utf32SizeOfUtf16)(const Unit* src, std::size_t length);

  // ---- Comparison (common/internal/strings/String16Util.cpp) ----
  // The first index below `length` at which a and b differ, or `length`.
  std::size_t (*firstDifference)(const Unit* a, const Unit* b, std::size_t length);

  // ---- Case (common/internal/strings/String16Util.cpp) ----
  // Whether a[0, length) and b[0, length) are equal once 'A'-'Z' are folded
  // to 'a'-'z' through the library's lower-case table; nothing else folds.
  bool (*asciiFoldEqual)(const Unit* a, const Unit* b, std::size_t length);

  // ---- Hash (common/internal/strings/CodePointHash.cpp) ----
  // The base-131 hash of the code points of units[0, length).
  uint32_t (*hashCodePoints)(const Unit* units, uint32_t length);

  // ---- Substring search (common/internal/strings/UnitSearch.cpp) ----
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
  // Texts of at most this many units the caller searches with
  // findShortUnits instead: so few positions cost less in the narrower blocks
  // of the architecture's baseline than in the setup of wider ones. 0 for the
  // portable level.
  uint32_t shortSearchUnits;
  // findUnits, with the same answers, for a text of at most shortSearchUnits
  // units.
  uint32_t (*findShortUnits)(const Unit* text, uint32_t length, const Unit* needle,
                             uint32_t needleLength, uint32_t from, SearchBudget budget);
  // Matches that do not overlap, each search resuming just after the last
  // match; 0 for an empty needle.
  uint32_t (*countUnits)(const Unit* text, uint32_t length, const Unit* needle,
                         uint32_t needleLength, SearchBudget budget);
};

// The table chosen for this machine: at load time from the CPU on x86,
// at compile time elsewhere; the portable one under VELTO_PORTABLE_ONLY.
// The environment variable VELTO_KERNELS may name any level the machine runs
// ("portable", "sse2", "ssse3", "avx2", "neon"), read once, for
// measurements; an empty value is ignored, any other is reported once to the
// log and the best level is used.
const KernelTable& Active();

namespace dispatch {
// Active()'s state, inline at every call: one load once resolved.
extern std::atomic<const KernelTable*> g_active;
const KernelTable& ResolveActive();
}  // namespace dispatch

inline const KernelTable& Active() {
  const KernelTable* table = dispatch::g_active.load(std::memory_order_acquire);
  return table != nullptr ? *table : dispatch::ResolveActive();
}

// The plain C++ table, the definition every other one is held to.
const KernelTable& Portable();

// Every table this build holds that this machine can run, portable first,
// `*count` of them.
const KernelTable* const* Available(std::size_t* count);

// Tests only: makes `table` (one of Available()) the active one, or the
// machine's choice again for nullptr.
void SetActiveForTesting(const KernelTable* table);

// Tests only: makes `table` the active one for the scope, then the one that
// was active before it. The one way tests run value code on a chosen level.
class ScopedActiveForTesting {
 public:
  explicit ScopedActiveForTesting(const KernelTable& table) : before_(&Active()) {
    SetActiveForTesting(&table);
  }
  ~ScopedActiveForTesting() { SetActiveForTesting(before_); }
  ScopedActiveForTesting(const ScopedActiveForTesting&) = delete;
  ScopedActiveForTesting& operator=(const ScopedActiveForTesting&) = delete;

 private:
  const KernelTable* before_;
};

}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_KERNELS_H_

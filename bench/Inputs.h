// Deterministic benchmark inputs: generated text of four kinds, cut to the
// sizes the suite measures, in the forms the operations and baselines take.
//
//   const velto_bench::Text& t = velto_bench::GetText(velto_bench::Kind::kCjk, 65536);
//   velto::vString s(t.utf8.data(), static_cast<uint32_t>(t.utf8.size()));
//
// Nothing is downloaded: every text comes from a fixed-seed generator, so
// two runs (and two machines) measure the same bytes. Texts are made on
// first use and kept for the life of the process.
#ifndef VELTO_BENCH_INPUTS_H_
#define VELTO_BENCH_INPUTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/String.h"

namespace velto_bench {

// The four kinds of text. Latin is prose with about 15 % of its letters
// accented (two UTF-8 bytes each); CJK is ideographs with full-width
// punctuation (three bytes each); Emoji is ASCII words with emoji between
// them (four bytes, a surrogate pair each).
enum class Kind { kAscii, kLatin, kCjk, kEmoji };

const std::vector<Kind>& AllKinds();
const char* KindName(Kind kind);

// A size the linear operations are measured at, in UTF-8 bytes of the text.
struct Size {
  const char* label;
  std::size_t bytes;
};

// 100 bytes (per-call overhead), then 1 KiB, 64 KiB and 1 MiB (scaling).
const std::vector<Size>& AllSizes();

// One text in every form the benchmarks need.
struct Text {
  std::string utf8;
  std::u16string utf16;
  std::vector<unsigned int> utf32;  // Followed by a zero element.
  velto::vString value;
};

// The first `bytes` bytes of the kind's text, cut back to a code point
// boundary.
const Text& GetText(Kind kind, std::size_t bytes);

// The same text with its last units replaced by `tail`, so that `tail`
// occurs once, at the very end. `tail` must not occur in the text; the
// process stops with a message when it does, since the measurement would
// then not be the one its name says.
const Text& GetTextEndingWith(Kind kind, std::size_t bytes, const std::u16string& tail);

// `bytes` units of 'a' whose last units are `tail`.
const Text& GetRepeatedTextEndingWith(char16_t fill, std::size_t bytes, const std::u16string& tail);

// A text of `bytes` units drawn at random from `members` (their UTF-16
// forms), followed by `last`.
const Text& GetTextOfMembers(const std::u32string& members, std::size_t bytes, char32_t last);

// Well-formed conversions for building inputs and checking results.
std::u16string Utf16FromUtf8(const std::string& utf8);
std::string Utf8FromUtf16(const std::u16string& utf16);
std::u16string Utf16FromCodePoints(const std::u32string& codePoints);

// The vString holding exactly the units of `utf16`.
velto::vString ValueOf(const std::u16string& utf16);

// Benchmark names are "Operation/implementation/input[/size]", so that the
// rows of one operation and input pair up across implementations.
std::string BenchName(const std::string& operation, const std::string& implementation,
                      const std::string& input, const std::string& size = std::string());

// Deterministic 64-bit generator (splitmix64): fast, and the same everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A value in [0, bound).
  uint32_t Below(uint32_t bound);
  // A value in [0, bound) skewed towards 0, roughly like word frequencies.
  uint32_t Skewed(uint32_t bound);

 private:
  uint64_t state_;
};

}  // namespace velto_bench

#endif  // VELTO_BENCH_INPUTS_H_

// hashCode against the loop the hash is defined by: h = h * 131 + c over the
// code points, modulo 2^32.
#include "bench/Suites.h"

namespace velto_bench {

namespace {

constexpr uint32_t kHashBase = 131;

// Reference value for hashCode and also the body of the timed "loop" row. Arithmetic is in
// uint32_t, so overflow wraps and gives the modulo 2^32 for free. For "ab" it computes 97 * 131 +
// 98 = 12805, and an empty text hashes to 0.
uint32_t HashLoop(const std::u16string& text) {
  uint32_t h = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // A lead surrogate joins the next unit only if that is a trail surrogate. An unpaired one is
    // hashed as its own value.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = ((c - 0xD800u) << 10) + (text[i + 1] - 0xDC00u) + 0x10000u;
      ++i;
    }
    h = h * kHashBase + c;
  }
  return h;
}

void RegisterHash(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  Register(BenchName("HashCode", kOurs, input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    // This check ties both rows to one result, so the "loop" row needs none.
    if (!Verified(state, t.value.hashCode() == HashLoop(t.utf16),
                  "hashCode differs from the per-code-point loop")) {
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(t.value.hashCode());
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
  Register(BenchName("HashCode", "loop", input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    for (auto _ : state) benchmark::DoNotOptimize(HashLoop(t.utf16));
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
}

}  // namespace

void RegisterHashBenchmarks() {
  for (Kind kind : AllKinds()) {
    for (const Size& size : AllSizes()) RegisterHash(kind, size);
  }
}

}  // namespace velto_bench

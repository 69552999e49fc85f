// Value semantics: copying, substring and growing a vector of values,
// against the same with std::u16string. These are the costs every other
// operation that returns a new value pays on top of its own work.
#include "bench/Suites.h"

#include <vector>

namespace velto_bench {

namespace {

// The middle half of the text.
struct Slice {
  uint32_t start;
  uint32_t count;
};
Slice MiddleHalf(std::size_t length) { return Slice{Length32(length / 4), Length32(length / 2)}; }

void RegisterCopy(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  Register(BenchName("Copy", kOurs, input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    for (auto _ : state) {
      velto::vString copy(t.value);
      benchmark::DoNotOptimize(copy);
    }
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
  Register(BenchName("Copy", "std", input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    for (auto _ : state) {
      std::u16string copy(t.utf16);
      benchmark::DoNotOptimize(copy);
    }
    SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
  });
}

void RegisterSubstring(Kind kind, const Size& size) {
  const std::string input = KindName(kind);
  Register(BenchName("Substring", kOurs, input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    const Slice slice = MiddleHalf(t.utf16.size());
    if (!Verified(state,
                  SameUnits(t.value.substring(slice.start, slice.count),
                            std::u16string_view(t.utf16).substr(slice.start, slice.count)),
                  "substring differs from std::u16string::substr")) {
      return;
    }
    for (auto _ : state) {
      velto::vString piece = t.value.substring(slice.start, slice.count);
      benchmark::DoNotOptimize(piece);
    }
    SetInputBytes(state, slice.count * sizeof(char16_t));
  });
  Register(BenchName("Substring", "std", input, size.label), [kind, size](benchmark::State& state) {
    const Text& t = GetText(kind, size.bytes);
    const Slice slice = MiddleHalf(t.utf16.size());
    for (auto _ : state) {
      std::u16string piece = t.utf16.substr(slice.start, slice.count);
      benchmark::DoNotOptimize(piece);
    }
    SetInputBytes(state, slice.count * sizeof(char16_t));
  });
}

// push_back of `count` new values into a vector that is not reserved, so
// that it reallocates and moves (or copies) what it holds as it grows.
// Pieces of 4 units fit the strings' inline buffer; 32 units do not.
void RegisterVectorGrowth(std::size_t pieceUnits, std::size_t count, const char* countLabel) {
  const std::string input = std::to_string(pieceUnits) + "units";
  const std::u16string piece(pieceUnits, u'x');
  Register(BenchName("VectorGrowth", kOurs, input, countLabel),
           [piece, count](benchmark::State& state) {
             const velto::vString value = ValueOf(piece);
             for (auto _ : state) {
               std::vector<velto::vString> values;
               for (std::size_t i = 0; i < count; ++i) values.push_back(velto::vString(value));
               benchmark::DoNotOptimize(values.data());
               benchmark::ClobberMemory();
             }
             state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
           });
  Register(BenchName("VectorGrowth", "std", input, countLabel),
           [piece, count](benchmark::State& state) {
             for (auto _ : state) {
               std::vector<std::u16string> values;
               for (std::size_t i = 0; i < count; ++i) values.push_back(std::u16string(piece));
               benchmark::DoNotOptimize(values.data());
               benchmark::ClobberMemory();
             }
             state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
           });
}

}  // namespace

void RegisterCopyBenchmarks() {
  for (Kind kind : {Kind::kAscii, Kind::kCjk}) {
    for (const Size& size : AllSizes()) RegisterCopy(kind, size);
  }
  for (Kind kind : {Kind::kAscii, Kind::kCjk}) {
    for (const Size& size : AllSizes()) RegisterSubstring(kind, size);
  }
  for (std::size_t units : {std::size_t{4}, std::size_t{32}}) {
    RegisterVectorGrowth(units, 1024, "1K");
    RegisterVectorGrowth(units, 64 * 1024, "64K");
  }
}

}  // namespace velto_bench

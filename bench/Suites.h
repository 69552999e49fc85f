// The benchmark suites of velto_bench and the helpers they share.
//
//   velto_bench::Register("Hash/ours/ascii/1M", [](benchmark::State& state) { ... });
//
// Each suite registers, for every input, the library's operation and the
// baselines a user would call instead, named so that the rows pair up
// ("Operation/implementation/input/size"; scripts/bench builds its ratio
// table from those names). Before timing, every benchmark checks that its
// implementation gives the same answer as the others on that input, so
// that a faster row never hides a different result.
#ifndef VELTO_BENCH_SUITES_H_
#define VELTO_BENCH_SUITES_H_

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "bench/Inputs.h"
#include "common/String.h"

namespace velto_bench {

void RegisterConversionBenchmarks();
void RegisterCopyBenchmarks();
void RegisterSearchBenchmarks();
void RegisterSetBenchmarks();
void RegisterHashBenchmarks();
void RegisterNumberBenchmarks();
void RegisterRegexBenchmarks();
void RegisterRegexWalkBenchmarks();
// Only in a build with a JDK (VELTO_BENCH_JNI).
void RegisterJniBenchmarks();
void RegisterRealTextBenchmarks();

// Implementation names used in the benchmark names.
constexpr const char* kOurs = "ours";

template <typename Function>
void Register(const std::string& name, Function&& function) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Function>(function));
}

inline bool SameUnits(const velto::vString& value, std::u16string_view expected) {
  return value.view() == expected;
}

// Marks the benchmark failed (it then runs no iteration) when `ok` is false.
inline bool Verified(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

// Bytes of the input per iteration, so that the console shows a throughput.
inline void SetInputBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

inline uint32_t Length32(std::size_t size) { return static_cast<uint32_t>(size); }

}  // namespace velto_bench

#endif  // VELTO_BENCH_SUITES_H_

// velto_bench: the library's operations side by side with the baselines a
// user would call instead, in one binary and one run.
//
//   velto_bench --benchmark_filter='FromUTF8/.*/ascii/1M'
//
// scripts/bench runs it with repetitions and prints the ratio table.
#include <benchmark/benchmark.h>

#include <locale>
#include <string>

#include "bench/Suites.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // The number rows compare against streams under the global locale, and
  // the library's fast paths (if any) depend on it being the classic one.
  benchmark::AddCustomContext("global_locale", std::locale().name());
  benchmark::AddCustomContext("sizeof_vString", std::to_string(sizeof(velto::vString)));
  benchmark::AddCustomContext("sizeof_string16", std::to_string(sizeof(velto::string16)));

  velto_bench::RegisterConversionBenchmarks();
  velto_bench::RegisterCopyBenchmarks();
  velto_bench::RegisterSearchBenchmarks();
  velto_bench::RegisterSetBenchmarks();
  velto_bench::RegisterHashBenchmarks();
  velto_bench::RegisterNumberBenchmarks();
  velto_bench::RegisterRegexBenchmarks();
  velto_bench::RegisterRegexWalkBenchmarks();
#ifdef VELTO_BENCH_JNI
  velto_bench::RegisterJniBenchmarks();
#endif
  velto_bench::RegisterRealTextBenchmarks();

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

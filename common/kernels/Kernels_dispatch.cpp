// The one place that chooses the kernels. On x86 the CPU is asked once, when
// the first kernel is called (32-bit x86 promises no vector level at all, a
// plain x86-64 CPU gets SSE2); on ARM the build decides, since NEON is
// either part of the target or not allowed. Elsewhere (riscv64, ...) the
// portable kernels run.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "common/kernels/Levels.h"
#include "platform/AndroidLog.h"

namespace velto {
namespace kernels {

namespace {

constexpr const char* kLogTag = "common/Kernels ";

// Whether the CPU runs each x86 level's instructions: every extension that
// the level's file is compiled for (Level_*.cpp's target region) and every
// one that those imply, so that a CPU lacking any of them gets the level
// below. SSSE3, SSE4.1 and POPCNT together are most of x86-64-v2; Android's
// 32-bit x86 promises SSSE3 but neither SSE4.1 nor POPCNT, so such a device
// may get SSE2 only.
struct CpuFeatures {
  bool sse2 = false;
  bool ssse3 = false;
  bool avx2 = false;

  CpuFeatures() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    sse2 = __builtin_cpu_supports("sse") && __builtin_cpu_supports("sse2");
    ssse3 = sse2 && __builtin_cpu_supports("sse3") && __builtin_cpu_supports("ssse3") &&
            __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("popcnt");
    // AVX as the compiler's runtime reports it includes the operating
    // system's saving of the wide registers.
    avx2 = ssse3 && __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("avx") &&
           __builtin_cpu_supports("avx2");
#endif
  }
};

// Best last; every entry is one this machine runs. A level's table is asked
// for only once the CPU is known to run it: building it may run its code.
struct Levels {
  const KernelTable* tables[5];
  std::size_t count = 0;

  Levels() {
    const CpuFeatures cpu;
    tables[count++] = &Portable();
    if (cpu.sse2) {
      if (const KernelTable* sse2 = Sse2Table()) tables[count++] = sse2;
    }
    if (cpu.ssse3) {
      if (const KernelTable* ssse3 = Ssse3Table()) tables[count++] = ssse3;
    }
    if (cpu.avx2) {
      if (const KernelTable* avx2 = Avx2Table()) tables[count++] = avx2;
    }
    if (const KernelTable* neon = NeonTable()) tables[count++] = neon;
  }
};

const Levels& MachineLevels() {
  static const Levels levels;
  return levels;
}

// The best level, or the one VELTO_KERNELS names ("portable", "sse2", ...)
// when this machine runs it: for measuring and testing each level through
// the shared library. Any other value is reported once (the variable is read
// once) and the best level used.
const KernelTable* Resolve() {
  const Levels& levels = MachineLevels();
  const KernelTable* best = levels.tables[levels.count - 1];
  static const KernelTable* const chosen = [&levels, best] {
    const char* wanted = std::getenv("VELTO_KERNELS");
    if (wanted == nullptr || *wanted == '\0') return best;
    for (std::size_t k = 0; k < levels.count; ++k) {
      if (std::strcmp(levels.tables[k]->name, wanted) == 0) return levels.tables[k];
    }
    platform::AndroidLogPrint(platform::ANDROID_LOG_WARN, kLogTag,
                              "VELTO_KERNELS=%.40s names no level this machine runs; using %s",
                              wanted, best->name);
    return best;
  }();
  // Release/acquire: a thread that sees the pointer also sees the table,
  // which is filled in at run time.
  dispatch::g_active.store(chosen, std::memory_order_release);
  return chosen;
}

}  // namespace

namespace dispatch {

// Null until the first call resolves it (constant-initialised): a value
// constructed before this file's static initialisers ran still finds its
// kernels.
std::atomic<const KernelTable*> g_active{nullptr};

const KernelTable& ResolveActive() { return *Resolve(); }

}  // namespace dispatch

const KernelTable* const* Available(std::size_t* count) {
  const Levels& levels = MachineLevels();
  *count = levels.count;
  return levels.tables;
}

void SetActiveForTesting(const KernelTable* table) {
  if (table == nullptr) {
    Resolve();
  } else {
    dispatch::g_active.store(table, std::memory_order_release);
  }
}

}  // namespace kernels
}  // namespace velto

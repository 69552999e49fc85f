// The one place that chooses the kernels. On x86 the CPU is asked once, when
// the first kernel is called (a plain x86-64 CPU gets SSE2); on ARM the
// build decides, since NEON is either part of the target or not allowed.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Portable.h"

namespace velto {
namespace kernels {

namespace {

bool CpuRunsAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

// Best last; every entry is one this machine runs.
struct Levels {
  const KernelTable* tables[4];
  std::size_t count = 0;

  Levels() {
    tables[count++] = &Portable();
    if (const KernelTable* sse2 = Sse2Table()) tables[count++] = sse2;
    if (const KernelTable* avx2 = Avx2Table(); avx2 != nullptr && CpuRunsAvx2()) {
      tables[count++] = avx2;
    }
    if (const KernelTable* neon = NeonTable()) tables[count++] = neon;
  }
};

const Levels& MachineLevels() {
  static const Levels levels;
  return levels;
}

// Null until the first call resolves it: a value constructed before this
// file's static initialisers ran still finds its kernels.
std::atomic<const KernelTable*> g_active{nullptr};

// The best level, or the one VELTO_KERNELS names ("portable", "sse2", ...)
// when this machine runs it: for measuring and testing each level through
// the shared library. A name it does not run is ignored.
const KernelTable* Resolve() {
  const Levels& levels = MachineLevels();
  const KernelTable* best = levels.tables[levels.count - 1];
  if (const char* wanted = std::getenv("VELTO_KERNELS")) {
    for (std::size_t k = 0; k < levels.count; ++k) {
      if (std::strcmp(levels.tables[k]->name, wanted) == 0) best = levels.tables[k];
    }
  }
  // Release/acquire: a thread that sees the pointer also sees the table,
  // which for AVX2 is filled in at run time.
  g_active.store(best, std::memory_order_release);
  return best;
}

}  // namespace

const KernelTable& Active() {
  const KernelTable* table = g_active.load(std::memory_order_acquire);
  return table != nullptr ? *table : *Resolve();
}

const KernelTable* const* Available(std::size_t* count) {
  const Levels& levels = MachineLevels();
  *count = levels.count;
  return levels.tables;
}

void SetActiveForTesting(const KernelTable* table) {
  if (table == nullptr) {
    Resolve();
  } else {
    g_active.store(table, std::memory_order_release);
  }
}

}  // namespace kernels
}  // namespace velto

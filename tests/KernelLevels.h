// Tests run once per kernel level this machine runs: the levels as test
// parameters, named and printed by the level's name.
//
//   class EveryLevel : public velto::testing::KernelLevelTest {};
//   INSTANTIATE_TEST_SUITE_P(Kernels, EveryLevel, velto::testing::KernelLevels(),
//                            velto::testing::KernelLevelName);
#ifndef VELTO_TESTS_KERNEL_LEVELS_H_
#define VELTO_TESTS_KERNEL_LEVELS_H_

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/kernels/Kernels.h"

namespace velto {
namespace kernels {

// The parameter as test runners list it: "avx2", not an address.
inline void PrintTo(const KernelTable* table, std::ostream* out) { *out << table->name; }

}  // namespace kernels

namespace testing {

inline std::vector<const kernels::KernelTable*> AvailableLevels() {
  std::size_t count = 0;
  const kernels::KernelTable* const* tables = kernels::Available(&count);
  return std::vector<const kernels::KernelTable*>(tables, tables + count);
}

inline auto KernelLevels() { return ::testing::ValuesIn(AvailableLevels()); }

inline std::string KernelLevelName(
    const ::testing::TestParamInfo<const kernels::KernelTable*>& info) {
  return info.param->name;
}

// What `run` returns with the portable level active: the plain C++ answer
// that the machine's own level is held to.
template <typename Run>
auto OnPortable(Run&& run) {
  kernels::ScopedActiveForTesting portable(kernels::Portable());
  return run();
}

// Makes the level active for one test and puts the machine's choice back.
class KernelLevelTest : public ::testing::TestWithParam<const kernels::KernelTable*> {
 protected:
  void SetUp() override { kernels::SetActiveForTesting(GetParam()); }
  void TearDown() override { kernels::SetActiveForTesting(nullptr); }
  const kernels::KernelTable& Level() const { return *GetParam(); }
};

}  // namespace testing
}  // namespace velto

#endif  // VELTO_TESTS_KERNEL_LEVELS_H_

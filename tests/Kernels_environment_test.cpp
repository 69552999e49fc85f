// VELTO_KERNELS, read once by the first conversion: a level the machine runs
// is used, any other name is reported once and the best level used. ctest
// runs this program with a level's name and with a bogus one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/String.h"
#include "common/kernels/Kernels.h"
#include "tests/LogCapture.h"

namespace velto {
namespace {

TEST(KernelEnvironment, ANamedLevelIsUsedAndAnyOtherNameIsReportedOnce) {
  const char* wanted = std::getenv("VELTO_KERNELS");
  if (wanted == nullptr) {
    GTEST_SKIP() << "ctest runs this with VELTO_KERNELS set to a level's name and to a bogus one";
  }
  testing::LogCapture log;
  // The process's first conversions: the first resolves the level.
  for (int k = 0; k < 3; ++k) {
    const vString value("caf\xC3\xA9 \xE4\xB8\xAD", vString::npos);
    EXPECT_EQ(value.toUTF8(), "caf\xC3\xA9 \xE4\xB8\xAD");
  }
  std::size_t count = 0;
  const kernels::KernelTable* const* levels = kernels::Available(&count);
  const kernels::KernelTable* named = nullptr;
  for (std::size_t k = 0; k < count; ++k) {
    if (std::strcmp(levels[k]->name, wanted) == 0) named = levels[k];
  }
  if (named != nullptr) {
    EXPECT_EQ(&kernels::Active(), named);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().message;
    return;
  }
  EXPECT_EQ(&kernels::Active(), levels[count - 1]) << "not the best level";
  ASSERT_EQ(log.lines().size(), 1u) << "one report, however often the kernels are used";
  const testing::LogLine& line = log.lines().front();
  EXPECT_EQ(line.priority, platform::ANDROID_LOG_WARN);
  EXPECT_EQ(line.tag, "common/Kernels ");
  EXPECT_NE(line.message.find(std::string("VELTO_KERNELS=") + wanted), std::string::npos)
      << line.message;
  EXPECT_NE(line.message.find(levels[count - 1]->name), std::string::npos) << line.message;
}

}  // namespace
}  // namespace velto

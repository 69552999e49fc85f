#include <gtest/gtest.h>
#include "TestUtil.h"
TEST(Placeholder, Builds) { EXPECT_EQ(velto::testing::Utf8("ab").length(), 2u); }

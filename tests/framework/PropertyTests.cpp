#include <gtest/gtest.h>
#include "TestCommands.h"
TEST(Smoke, Builds) { TavoTest::AllTypesCommand c; EXPECT_EQ(c.GetName(), "AllTypes"); }

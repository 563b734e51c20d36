/*
 * Pins the text of the per-cycle status key: a fixed prefix, then the plain decimal number.
 */
#include "common/PrefKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(PrefKeysTest, CycleStatusKeyHasTheNumberWithoutLeadingZeros) {
    EXPECT_EQ(PrefKeys::CycleStatusKey(1), "CycleStatus1");
    EXPECT_EQ(PrefKeys::CycleStatusKey(5), "CycleStatus5");
    EXPECT_EQ(PrefKeys::CycleStatusKey(10), "CycleStatus10");
}

} // namespace
